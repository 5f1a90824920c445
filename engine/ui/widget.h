#pragma once
#include <functional>
#include <string>

#include "core/object.h"
#include "scene/node.h"

namespace stage {

class Texture;
class Touch;

// Base of the touchable widgets (buttons, panels, scroll and list views, edit boxes).
class Widget : public Node {
public:
    enum class TouchEvent { began, moved, ended, cancelled };

    bool enabled() const { return enabled_; }
    virtual void set_enabled(bool e) { enabled_ = e; }
    // Whether a scroll or list view may press this widget.
    bool touch_enabled() const { return touch_enabled_; }
    void set_touch_enabled(bool e) { touch_enabled_ = e; }

    // Dispatcher side: a touch event a scroll view (or the widget's own listener) hands to this widget.
    virtual void touch_event(TouchEvent, Touch*) {}

    // True when the world point lies in the content box (finite conversion, non-empty box).
    bool hit(Vec2 world) const;
    // True when this node and all its ancestors are visible.
    bool visible_chain() const;
    // The nearest enclosing scroll view, or null.
    class ScrollView* enclosing_scroll_view() const;

protected:
    Widget();
    bool enabled_ = true;
    bool touch_enabled_ = true;
};

// An image button: no press zoom, the picture drawn centred over the content box (the hit area).
class Button : public Widget {
public:
    using Callback = std::function<void(Button* sender, TouchEvent)>;
    // A missing picture gives an empty 0 x 0 button.
    static Button* create(const std::string& picture);

    void on_touch(Callback fn) { callback_ = std::move(fn); }
    Texture* texture() const { return texture_.get(); }

    void touch_event(TouchEvent e, Touch* t) override;
    void draw(Renderer& r, const Affine& world) override;

protected:
    Button();

private:
    void listen();
    Ref<Texture> texture_;
    Callback callback_;
};

// A plain box widget (list items that hold pictures). Draws nothing itself.
class Panel : public Widget {
public:
    static Panel* create(float w, float h);

protected:
    Panel();
};

}  // namespace stage
