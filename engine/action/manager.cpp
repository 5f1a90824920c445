#include "action/manager.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "action/action.h"
#include "scene/node.h"
#include "scene/scene.h"

namespace stage {

namespace {

struct Entry {
    Node* node = nullptr;
    Ref<Action> action;
    Scene* scene = nullptr;  // the scene whose clock `last` belongs to; null until stamped
    double last = 0;
    bool removed = false;
};

struct State {
    std::vector<std::shared_ptr<Entry>> entries;  // run order
    std::unordered_map<const Node*, int> counts;  // live entries per node
    std::vector<Entry*> current;                  // entries being stepped, innermost last
    size_t removed = 0;
    int passes = 0;  // step_actions calls in progress
};

State& state() {
    static State s;
    return s;
}

bool busy() { return state().passes > 0 || !state().current.empty(); }

// Marks an entry removed and hands back its action reference, to be released once the caller
// is done touching the list (a released action may free closures that free nodes).
Ref<Action> take(Entry& e) {
    State& st = state();
    e.removed = true;
    ++st.removed;
    auto it = st.counts.find(e.node);
    if (it != st.counts.end() && --it->second <= 0) st.counts.erase(it);
    return std::move(e.action);
}

void compact() {
    State& st = state();
    if (busy() || st.removed == 0) return;
    std::erase_if(st.entries, [](const std::shared_ptr<Entry>& e) { return e->removed; });
    st.removed = 0;
}

void compact_if_sparse() {
    State& st = state();
    if (st.removed > 64 && st.removed * 2 > st.entries.size()) compact();
}

// Natural end of a top-level action: stop hook, then removal (unless the hook removed it).
void finish_if_done(Entry& e, Action* a) {
    if (e.removed || !a->done()) return;
    a->stop();
    if (!e.removed) take(e);
}

}  // namespace

void step_actions() {
    State& st = state();
    ++st.passes;
    // Actions run during this pass are first stepped next tick.
    const size_t n = st.entries.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<Entry> e = st.entries[i];
        if (e->removed) continue;
        Node* node = e->node;
        Scene* scene = node->scene();
        if (!scene) {
            e->scene = nullptr;  // off-scene: stamp afresh when it enters a ticking scene
            continue;
        }
        if (!scene->ticking()) continue;  // covered, paused or not yet running
        if (e->scene != scene) {
            e->scene = scene;
            e->last = scene->previous_clock();
        }
        double dt = scene->clock() - e->last;
        if (dt < 0) dt = 0;
        e->last = scene->clock();

        Ref<Node> keep_node(node);
        Ref<Action> keep_action = e->action;
        detail::ActingScene acting(scene);
        st.current.push_back(e.get());
        keep_action->step(dt);
        finish_if_done(*e, keep_action.get());
        st.current.pop_back();
    }
    --st.passes;
    compact();
}

void reset_actions() {
    State& st = state();
    std::vector<Ref<Action>> dropped;
    dropped.reserve(st.entries.size());
    for (auto& e : st.entries) {
        if (e->removed) continue;
        e->removed = true;
        dropped.push_back(std::move(e->action));
    }
    st.counts.clear();
    st.removed = st.entries.size();
    compact();
    // `dropped` releases the actions here, after the list is consistent again.
}

namespace detail {

void add_action(Node* node, Action* a) {
    State& st = state();
    compact_if_sparse();
    auto e = std::make_shared<Entry>();
    e->node = node;
    e->action = a;
    if (Scene* scene = node->scene(); scene && scene->ticking()) {
        e->scene = scene;
        e->last = scene->clock();
    }
    st.entries.push_back(e);
    ++st.counts[node];

    // Start and step by 0 at once, so leading zero-time steps apply before run returns.
    Ref<Node> keep_node(node);
    Ref<Action> keep_action(a);
    st.current.push_back(e.get());
    a->start(node);
    if (!e->removed) a->step(0);
    finish_if_done(*e, a);
    st.current.pop_back();
}

void remove_action(Node* node, Action* a) {
    Ref<Action> dropped;
    for (auto& e : state().entries) {
        if (!e->removed && e->node == node && e->action.get() == a) {
            dropped = take(*e);
            break;
        }
    }
}

void remove_action_by_tag(Node* node, int tag) {
    Ref<Action> dropped;
    for (auto& e : state().entries) {
        if (!e->removed && e->node == node && e->action->tag() == tag) {
            dropped = take(*e);
            break;
        }
    }
}

void remove_node_actions(Node* node) {
    State& st = state();
    if (st.counts.find(node) == st.counts.end()) return;
    std::vector<Ref<Action>> dropped;
    for (auto& e : st.entries) {
        if (!e->removed && e->node == node) dropped.push_back(take(*e));
    }
}

int node_action_count(const Node* node) {
    const State& st = state();
    auto it = st.counts.find(node);
    return it == st.counts.end() ? 0 : it->second;
}

bool action_aborted() {
    const State& st = state();
    return !st.current.empty() && st.current.back()->removed;
}

}  // namespace detail
}  // namespace stage
