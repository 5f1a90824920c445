#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/math.h"
#include "core/object.h"
#include "input/touch.h"

namespace stage {

class Scene;

// One queued event. `pointer` is the host's key for a finger (the mouse is one pointer).
struct InputEvent {
    enum class Type { touch_down, touch_move, touch_up, touch_cancel, key_down, key_up, text, backspace };
    Type type = Type::touch_down;
    int64_t pointer = 0;
    Vec2 world;
    int key = 0;
    std::string text;
    // A lift that names where the finger left the glass (else it lifts where it last moved).
    bool has_point = false;
};

// The input queue and the dispatcher behind it.
class Input {
public:
    // --- host side: events for the next tick's input phase ------------------------------------------
    void touch_down(int64_t pointer, Vec2 world);
    void touch_move(int64_t pointer, Vec2 world);
    void touch_up(int64_t pointer, Vec2 world);
    void touch_up(int64_t pointer);
    void touch_cancel(int64_t pointer);
    void key_down(int code);
    void key_up(int code);
    void text(const std::string& utf8);
    void backspace();
    std::size_t queued() const { return queue_.size(); }

    // --- director side ---------------------------------------------------------------------------
    // Delivers every queued event to `running` in order. When `deliver` is false (transition, stopped,
    // no scene) the events are dropped, and fingers that go down are ignored until they lift.
    void dispatch(Scene* running, bool deliver);
    // Cancels every active touch now (to on_cancelled only); the fingers are then ignored until lifted.
    void cancel_all();
    // Drops every claim without a callback; the fingers are ignored until they lift.
    void drop_claims();
    // Forgets the queue and every finger.
    void reset();

    // Fingers currently down that the engine tracks.
    std::size_t active_touches() const { return fingers_.size(); }

private:
    struct Finger {
        Ref<Touch> touch;
        bool ignored = false;
        std::vector<Ref<TouchListener>> claims;
    };
    void began(Scene* running, int64_t pointer, Vec2 world, bool deliver);
    void moved(Scene* running, int64_t pointer, Vec2 world);
    void ended(Scene* running, int64_t pointer, Vec2 world, bool has_point);
    void cancelled(Scene* running, int64_t pointer);
    void keyed(Scene* running, int code, bool pressed);
    int free_touch_id() const;

    std::vector<InputEvent> queue_;
    std::map<int64_t, Finger> fingers_;
};

}  // namespace stage
