#pragma once
#include <functional>
#include <string>

#include "core/math.h"
#include "core/object.h"

namespace stage {

// Code of the Back key (Escape and the system Back key).
constexpr int kKeyBack = 6;

class Touch : public Object {
public:
    static Touch* create(int id, Vec2 world);
    int id() const { return id_; }
    Vec2 location() const { return location_; }
    Vec2 previous_location() const { return previous_; }
    Vec2 start_location() const { return start_; }
    // Design units, y down.
    Vec2 view_location() const;

    // Dispatcher side.
    void move_to(Vec2 world) { previous_ = location_; location_ = world; }

private:
    Touch(int id, Vec2 world) : id_(id), location_(world), previous_(world), start_(world) {}
    int id_;
    Vec2 location_, previous_, start_;
};

class Node;

// One-by-one touch listener, tied to a node with Node::add_listener.
class TouchListener : public Object {
public:
    static TouchListener* create();
    std::function<bool(Touch*)> on_began;  // required; true claims the touch
    std::function<void(Touch*)> on_moved;
    std::function<void(Touch*)> on_ended;
    std::function<void(Touch*)> on_cancelled;
    bool swallow = true;
    bool enabled = true;
    bool multi_finger = false;
    // Widgets and menus: only while the node and all its ancestors are visible.
    bool needs_visible = false;
    Node* owner() const { return owner_; }
    void set_owner(Node* n) { owner_ = n; }

private:
    TouchListener() = default;
    Node* owner_ = nullptr;
};

class KeyListener : public Object {
public:
    static KeyListener* create();
    std::function<void(int code)> on_pressed;
    std::function<void(int code)> on_released;
    bool enabled = true;
    Node* owner() const { return owner_; }
    void set_owner(Node* n) { owner_ = n; }

private:
    KeyListener() = default;
    Node* owner_ = nullptr;
};

// Receives text while focused (the edit box).
class TextInputTarget {
public:
    virtual ~TextInputTarget() = default;
    virtual void text_input(const std::string& utf8) = 0;
    virtual void text_backspace() = 0;
    // Every touch-began anywhere reaches the focused target first (world point), before any handler.
    virtual void touch_began_anywhere(Vec2 world) = 0;
};
TextInputTarget* text_focus();
void set_text_focus(TextInputTarget* t);

}  // namespace stage
