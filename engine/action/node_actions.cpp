/*
 * Forwards a node's run, stop and count calls to the shared action list, which holds all the
 * state.
 */
#include "action/action.h"
#include "action/manager.h"
#include "core/log.h"
#include "scene/node.h"

namespace stage {

Action* Node::run(Action* a) {
    if (!a) {
        log::error("action", "run of a null action; ignored");
        return nullptr;
    }
    if (a->was_run()) {
        log::error("action", "an action object runs once only (run a clone); ignored");
        return a;
    }
    // Marked before the add, because add_action starts and steps the action at once, and a
    // callback in it could pass the same action to run again.
    a->mark_run();
    detail::add_action(this, a);
    return a;
}

// Removal this way skips the stop hook that a natural end calls.
void Node::stop_all() { detail::remove_node_actions(this); }

void Node::stop(Action* a) {
    if (a) detail::remove_action(this, a);
}

void Node::stop_by_tag(int tag) { detail::remove_action_by_tag(this, tag); }

int Node::running_actions() const { return detail::node_action_count(this); }

namespace detail {
void discard_actions(Node* n) { remove_node_actions(n); }
}  // namespace detail

}  // namespace stage
