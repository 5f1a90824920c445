#include "playroom/Instrument_Viwe.h"

stage::Scene* Instrument_Viwe::createScene() { return sceneWith<Instrument_Viwe>(); }
