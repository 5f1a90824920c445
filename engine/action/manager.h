#pragma once

namespace stage {

class Action;
class Node;

// Steps every running action whose node is in a ticking scene, in the order they were run, by that
// scene's clock change since the action's last step. Called by the director once per tick.
void step_actions();

// Drops every action without stop hooks (harness reset).
void reset_actions();

namespace detail {
// Node side of the action list (engine/action/node_actions.cpp).
void add_action(Node* node, Action* a);
void remove_action(Node* node, Action* a);
void remove_action_by_tag(Node* node, int tag);
void remove_node_actions(Node* node);
int node_action_count(const Node* node);
// True when the action being stepped has been removed meanwhile (its node stopped it, was
// cleaned up, or everything was reset): composites then end the step at once.
bool action_aborted();
}  // namespace detail

}  // namespace stage
