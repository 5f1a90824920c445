/*
 * Queues host input and hands it to the running scene when dispatch is called. Each pointer that
 * is down has a Finger in fingers_, holding its Touch, the listeners that claimed it in began, and
 * an ignored flag. Later moves, lifts and cancels go only to those claimants, while keys are
 * offered to the enabled listeners of the scene and text to the focused target. Handlers may
 * change the tree, the listeners or fingers_ itself, so the code holds references, copies
 * callbacks before calling them and looks a finger up again afterwards.
 */
#include "input/input.h"

#include <algorithm>
#include <set>

#include "core/log.h"
#include "scene/director.h"
#include "scene/node.h"
#include "scene/scene.h"

namespace stage {

// --- touch, listeners, text focus ----------------------------------------------------------------------

Touch* Touch::create(int id, Vec2 world) {
    auto* t = new Touch(id, world);
    t->autorelease();
    return t;
}

Vec2 Touch::view_location() const { return director().world_to_view(location_); }

TouchListener* TouchListener::create() {
    auto* l = new TouchListener();
    l->autorelease();
    return l;
}

KeyListener* KeyListener::create() {
    auto* l = new KeyListener();
    l->autorelease();
    return l;
}

namespace {

TextInputTarget*& focus() {
    // Not an owning pointer: a target must be cleared from here before it is destroyed.
    static TextInputTarget* f = nullptr;
    return f;
}

// Every node of the tree in paint order (hidden ones included: plain listeners ignore visibility).
void paint_order(Node* n, std::vector<Node*>& out) {
    const auto& kids = n->children();
    std::size_t i = 0;
    // Children with negative z are painted before their parent, the rest after it. The split works
    // only if the children are sorted by z.
    for (; i < kids.size() && kids[i]->z() < 0; ++i) paint_order(kids[i], out);
    out.push_back(n);
    for (; i < kids.size(); ++i) paint_order(kids[i], out);
}

bool shown(const Node* n) {
    for (; n; n = n->parent())
        if (!n->visible()) return false;
    return true;
}

// A listener's node is still in the running scene.
bool reachable(Node* owner, Scene* running) { return owner && running && owner->scene() == running; }

// Touch listeners of the running scene, front-most first (on one node, the later-added first).
std::vector<Ref<TouchListener>> touch_candidates(Scene* running) {
    std::vector<Node*> nodes;
    paint_order(running, nodes);
    std::vector<Ref<TouchListener>> out;
    // Walking paint order backwards puts what is drawn last first: a child with z 1 hears a touch
    // before its parent, and a child with z -1 after it.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        const auto& ls = (*it)->touch_listeners();
        for (auto l = ls.rbegin(); l != ls.rend(); ++l) out.push_back(*l);
    }
    return out;
}

std::vector<Ref<KeyListener>> key_candidates(Scene* running) {
    std::vector<Node*> nodes;
    paint_order(running, nodes);
    std::vector<Ref<KeyListener>> out;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        const auto& ls = (*it)->key_listeners();
        for (auto l = ls.rbegin(); l != ls.rend(); ++l) out.push_back(*l);
    }
    return out;
}

}  // namespace

TextInputTarget* text_focus() { return focus(); }
void set_text_focus(TextInputTarget* t) { focus() = t; }

// --- queue ---------------------------------------------------------------------------------------------

void Input::touch_down(int64_t pointer, Vec2 world) {
    queue_.push_back({InputEvent::Type::touch_down, pointer, world, 0, {}});
}
void Input::touch_move(int64_t pointer, Vec2 world) {
    queue_.push_back({InputEvent::Type::touch_move, pointer, world, 0, {}});
}
void Input::touch_up(int64_t pointer, Vec2 world) {
    // The final true marks world as a real position; the overload below has none, and its touch
    // ends where it last was.
    queue_.push_back({InputEvent::Type::touch_up, pointer, world, 0, {}, true});
}
void Input::touch_up(int64_t pointer) { queue_.push_back({InputEvent::Type::touch_up, pointer, {}, 0, {}}); }
void Input::touch_cancel(int64_t pointer) {
    queue_.push_back({InputEvent::Type::touch_cancel, pointer, {}, 0, {}});
}
void Input::key_down(int code) { queue_.push_back({InputEvent::Type::key_down, 0, {}, code, {}}); }
void Input::key_up(int code) { queue_.push_back({InputEvent::Type::key_up, 0, {}, code, {}}); }
void Input::text(const std::string& utf8) { queue_.push_back({InputEvent::Type::text, 0, {}, 0, utf8}); }
void Input::backspace() { queue_.push_back({InputEvent::Type::backspace, 0, {}, 0, {}}); }

// --- dispatch ------------------------------------------------------------------------------------------

void Input::dispatch(Scene* running, bool deliver) {
    if (!running) deliver = false;
    std::vector<InputEvent> events;
    // Swapping the queue out lets handlers queue events without changing the list being walked.
    events.swap(queue_);
    // Keeps the scene alive even if a handler drops the last other reference to it.
    Ref<Scene> keep(running);
    detail::ActingScene acting(running);
    for (const InputEvent& e : events) {
        // A scene that has asked for a change hears nothing more this tick.
        if (deliver && director().change_pending()) deliver = false;
        switch (e.type) {
            // A down is recorded even when not delivered, as an ignored finger, so the rest of
            // that gesture stays silent if delivery resumes before the lift.
            case InputEvent::Type::touch_down: began(running, e.pointer, e.world, deliver); break;
            case InputEvent::Type::touch_move:
                if (deliver) moved(running, e.pointer, e.world);
                break;
            case InputEvent::Type::touch_up:
                if (deliver) {
                    ended(running, e.pointer, e.world, e.has_point);
                } else {
                    // The finger must still be forgotten, or its entry and touch id would stay
                    // taken.
                    fingers_.erase(e.pointer);
                }
                break;
            case InputEvent::Type::touch_cancel:
                if (deliver) {
                    cancelled(running, e.pointer);
                } else {
                    fingers_.erase(e.pointer);
                }
                break;
            case InputEvent::Type::key_down:
            case InputEvent::Type::key_up:
                if (deliver) keyed(running, e.key, e.type == InputEvent::Type::key_down);
                break;
            case InputEvent::Type::text:
                if (deliver && focus()) focus()->text_input(e.text);
                break;
            case InputEvent::Type::backspace:
                if (deliver && focus()) focus()->text_backspace();
                break;
        }
    }
    // Events queued by handlers wait for the next tick.
}

int Input::free_touch_id() const {
    std::set<int> used;
    for (const auto& [p, f] : fingers_) used.insert(f.touch->id());
    // Takes the lowest unused id: with 0 and 2 held, the next touch gets 1. Ignored fingers count
    // as holding theirs.
    int id = 0;
    while (used.count(id)) ++id;
    return id;
}

void Input::began(Scene* running, int64_t pointer, Vec2 world, bool deliver) {
    if (auto old = fingers_.find(pointer); old != fingers_.end()) {
        // The host lost the lift: the old touch ends as a cancel, so a drag it held can go home.
        if (!old->second.ignored) log::warn("input", "touch down for pointer %lld while it was down", (long long)pointer);
        if (deliver) {
            cancelled(running, pointer);
        } else {
            fingers_.erase(old);
        }
    }
    Finger f;
    f.touch = Touch::create(free_touch_id(), world);
    f.ignored = !deliver;
    if (!f.ignored) {
        // Second finger: ignored for its whole life while a single-finger claimant holds a touch.
        for (const auto& [p, other] : fingers_)
            for (const auto& l : other.claims)
                if (!l->multi_finger) f.ignored = true;
    }
    // Stored before any handler runs, so that a cancel_all called from one can find this finger.
    auto [it, inserted] = fingers_.emplace(pointer, std::move(f));
    if (it->second.ignored) return;
    Ref<Touch> touch = it->second.touch;

    if (TextInputTarget* t = focus()) t->touch_began_anywhere(world);

    std::vector<Ref<TouchListener>> claims;
    for (auto& l : touch_candidates(running)) {
        Node* owner = l->owner();
        if (!l->enabled || !l->on_began || !reachable(owner, running)) continue;
        if (l->needs_visible && !shown(owner)) continue;
        Ref<Node> keep(owner);
        // Calling a copy keeps the function alive if the handler replaces or clears its own
        // callback.
        auto fn = l->on_began;
        // Returning false declines the touch, and the search goes on to the listener behind; a
        // claim with swallow set ends it.
        if (!fn(touch.get())) continue;
        claims.push_back(l);
        if (l->swallow) break;
    }
    // A handler may have cancelled every touch (stop_animation) or the finger may be gone.
    auto again = fingers_.find(pointer);
    // Comparing the touch, not just the pointer, catches a new touch that took over the same
    // pointer meanwhile.
    if (again == fingers_.end() || again->second.touch != touch || again->second.ignored) return;
    again->second.claims = std::move(claims);
}

void Input::moved(Scene* running, int64_t pointer, Vec2 world) {
    auto it = fingers_.find(pointer);
    if (it == fingers_.end() || it->second.ignored) return;
    Ref<Touch> touch = it->second.touch;
    touch->move_to(world);
    // A copy, because a handler can clear the stored claims through cancel_all or drop_claims.
    auto claims = it->second.claims;
    for (auto& l : claims) {
        Node* owner = l->owner();
        // Unlike in began, enabled is not asked again, so a claimant keeps its touch after being
        // disabled.
        if (!l->on_moved || !reachable(owner, running)) continue;
        Ref<Node> keep(owner);
        auto fn = l->on_moved;
        fn(touch.get());
    }
}

void Input::ended(Scene* running, int64_t pointer, Vec2 world, bool has_point) {
    auto it = fingers_.find(pointer);
    if (it == fingers_.end()) return;
    // The finger leaves the map before the handlers run, so its id is free and a nested cancel_all
    // cannot cancel it as well.
    Finger f = std::move(it->second);
    fingers_.erase(it);
    if (f.ignored) return;
    if (has_point && !(world == f.touch->location())) f.touch->move_to(world);
    for (auto& l : f.claims) {
        Node* owner = l->owner();
        if (!l->on_ended || !reachable(owner, running)) continue;
        Ref<Node> keep(owner);
        auto fn = l->on_ended;
        fn(f.touch.get());
    }
}

void Input::cancelled(Scene* running, int64_t pointer) {
    auto it = fingers_.find(pointer);
    if (it == fingers_.end()) return;
    Finger f = std::move(it->second);
    fingers_.erase(it);
    if (f.ignored) return;
    // Only on_cancelled hears it; a listener without one loses its claim silently.
    for (auto& l : f.claims) {
        Node* owner = l->owner();
        if (!l->on_cancelled || !reachable(owner, running)) continue;
        Ref<Node> keep(owner);
        auto fn = l->on_cancelled;
        fn(f.touch.get());
    }
}

void Input::keyed(Scene* running, int code, bool pressed) {
    for (auto& l : key_candidates(running)) {
        Node* owner = l->owner();
        if (!l->enabled || !reachable(owner, running)) continue;
        // Keys have no claim or swallow: each enabled listener still in the scene gets its turn,
        // and a release goes out whether or not that listener heard the press.
        auto fn = pressed ? l->on_pressed : l->on_released;
        if (!fn) continue;
        Ref<Node> keep(owner);
        fn(code);
    }
}

void Input::cancel_all() {
    Scene* running = director().running_scene();
    Ref<Scene> keep(running);
    detail::ActingScene acting(running);
    std::vector<std::pair<Ref<Touch>, std::vector<Ref<TouchListener>>>> active;
    for (auto& [p, f] : fingers_) {
        // Claims are gathered and every finger is marked ignored before the first callback, so a
        // handler that calls back in finds nothing left to cancel.
        if (!f.ignored) active.emplace_back(f.touch, std::move(f.claims));
        f.claims.clear();
        // The entry stays until the lift, so the remaining moves of a finger still held down do
        // nothing.
        f.ignored = true;
    }
    for (auto& [touch, claims] : active) {
        for (auto& l : claims) {
            Node* owner = l->owner();
            if (!l->on_cancelled || !reachable(owner, running)) continue;
            Ref<Node> keep_owner(owner);
            auto fn = l->on_cancelled;
            fn(touch.get());
        }
    }
}

// Silences the fingers as cancel_all does, but without telling the listeners.
void Input::drop_claims() {
    for (auto& [p, f] : fingers_) {
        f.claims.clear();
        f.ignored = true;
    }
}

// Fingers still down are unknown afterwards, so their later moves and lifts find no entry and are
// dropped.
void Input::reset() {
    queue_.clear();
    fingers_.clear();
}

}  // namespace stage
