/*
 * Sends a tool back to its thumb and holds the thumb's own actions until the flight is over. Both
 * sides run under one tag, so DropToolReturn can cancel them together.
 */
#include "common/ToolReturn.h"

#include <cmath>
#include <vector>

#include "shell/ScreenHelpers.h"
#include "action/actions.h"
#include "scene/node.h"

using namespace stage;

double FlightTime(Vec2 from, Vec2 to, double factor, double k) {
    const double dx = double(to.x) - from.x, dy = double(to.y) - from.y;
    // With k 100 and factor 0.1, a tool 300 across and 400 up is 500 away and flies for 0.5 s.
    return std::fabs(std::sqrt(dx * dx + dy * dy) * factor / k);
}

double ToolReturn(Node* tool, Node* thumb, double k, ReturnEnd end, std::vector<Action*> tail) {
    if (!tool || !thumb) return 0;
    const Vec2 home = thumb->position();
    return ToolReturn(tool, thumb, home, home, k, end, std::move(tail));
}

double ToolReturn(Node* tool, Node* thumb, Vec2 measureTo, Vec2 flyTo, double k, ReturnEnd end,
                  std::vector<Action*> tail) {
    if (!tool || !thumb) return 0;
    const double t = FlightTime(tool->position(), measureTo, 0.1, k);
    Action* last = end == ReturnEnd::park   ? act::place(ParkPos)
                   : end == ReturnEnd::hide ? act::hide()
                                            : act::scale_to(0, FitScaleX(), FitScaleY());
    Action* flight = act::sequence({act::move_to(t, flyTo), last});
    flight->set_tag(kToolReturnTag);
    tool->run(flight);
    if (tail.empty()) tail.push_back(act::show());
    // The wait goes in front of the whole tail, so nothing in it starts before the tool has
    // landed.
    tail.insert(tail.begin(), act::wait(t));
    Action* wait = act::sequence(std::move(tail));
    wait->set_tag(kToolReturnTag);
    thumb->run(wait);
    return t;
}

namespace {
void dropTagged(Node* node, int tag) {
    if (!node) return;
    // One pass may leave further actions with the tag, so it repeats until the count stops
    // falling; untagged actions keep running.
    for (int before = node->running_actions(); before > 0; before = node->running_actions()) {
        node->stop_by_tag(tag);
        if (node->running_actions() == before) break;
    }
}
}  // namespace

void DropToolReturn(Node* tool, Node* thumb) {
    dropTagged(tool, kToolReturnTag);
    dropTagged(thumb, kToolReturnTag);
}
