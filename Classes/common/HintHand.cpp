/*
 * Drives a hint hand by building one looping action sequence and running it on the node. The two
 * HintHand forms leave older actions running, so a caller switching hints calls StopHintHand
 * first, while HintHandPulse stops them itself. A null hand is ignored throughout.
 */
#include "common/HintHand.h"

#include <vector>

#include "action/actions.h"
#include "scene/node.h"

using namespace stage;

void HintHand(Node* hand, Vec2 from, Vec2 to, double seconds, double pause) {
    if (!hand) return;
    hand->set_position(from);
    hand->set_visible(true);
    // Each lap ends hidden at `to`, so the jump back to `from` is not seen. With `seconds` 1 and
    // `pause` 0.1 a lap lasts 1.2 s.
    hand->run(act::repeat(4294967295u, act::sequence({act::place(from), act::show(), act::wait(pause),
                                                       act::move_to(seconds, to), act::wait(pause), act::hide()})));
}

void HintHand(Node* hand, const std::vector<HintLeg>& path, double delay) {
    if (!hand || path.empty()) return;
    std::vector<Action*> steps;
    for (const HintLeg& leg : path) {
        switch (leg.kind) {
            case HintLeg::Kind::jump: steps.push_back(act::place(leg.at)); break;
            case HintLeg::Kind::move_to: steps.push_back(act::move_to(leg.seconds, leg.at)); break;
            case HintLeg::Kind::move_by: steps.push_back(act::move_by(leg.seconds, leg.at)); break;
            case HintLeg::Kind::wait: steps.push_back(act::wait(leg.seconds)); break;
            case HintLeg::Kind::show: steps.push_back(act::show()); break;
            case HintLeg::Kind::hide: steps.push_back(act::hide()); break;
            case HintLeg::Kind::pulse:
                // Around the hand's own scale, so a FitScaled hand keeps its size.
                for (int i = 0; i < leg.pulses; ++i) {
                    // The scale is read once, while the steps are built. At scale y 0.5 and
                    // squeeze 0.9, each pulse goes to 0.45 and back to 0.5.
                    steps.push_back(act::scale_to(leg.seconds, hand->scale_x(), leg.squeeze * hand->scale_y()));
                    steps.push_back(act::scale_to(leg.seconds, hand->scale_x(), hand->scale_y()));
                }
                break;
        }
    }
    Action* loop = act::forever(act::sequence(std::move(steps)));
    // The wait stays outside the loop, so it delays only the first lap.
    hand->run(delay > 0 ? act::sequence({act::wait(delay), loop}) : loop);
}

void StopHintHand(Node* hand) {
    if (!hand) return;
    hand->stop_all();
    hand->set_visible(false);
}

void HintHandPulse(Node* hand, Vec2 at, double delay, double half) {
    if (!hand) return;
    hand->stop_all();
    hand->set_position(at);
    // These scales are absolute, unlike a path's pulse, so the hand ends each pulse at scale 1.
    hand->run(act::sequence({act::wait(delay), act::show(),
                             act::forever(act::sequence({act::scale_to(half, 1, 0.9f), act::scale_to(half, 1, 1)}))}));
}
