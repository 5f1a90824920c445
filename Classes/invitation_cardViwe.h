#pragma once
#include "PlaceholderLevel.h"

// Level 3: the baby-shower invitation card.
class invitation_cardViwe : public PlaceholderLevel {
public:
    static stage::Scene* createScene();

private:
    friend class ScreenLayer;
    invitation_cardViwe() = default;
};
