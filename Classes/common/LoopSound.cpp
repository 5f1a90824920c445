/*
 * An id of 0 means no loop is held, so stopping twice is harmless.
 */
#include "common/LoopSound.h"

#include "audio/audio.h"

using namespace stage;

void StartLoopSound(uint32_t& id, const std::string& file) {
    if (id == 0) id = audio().play_effect(file, true);
}

void StopLoopSound(uint32_t& id) {
    if (id) audio().stop_effect(id);
    id = 0;
}
