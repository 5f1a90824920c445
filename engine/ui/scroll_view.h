#pragma once
#include <functional>
#include <vector>

#include "core/object.h"
#include "input/touch.h"
#include "ui/widget.h"

namespace stage {

// A clipped view onto a larger inner area that the finger drags along one axis. Anchor (0, 0).
class ScrollView : public Widget {
public:
    enum class Direction { vertical, horizontal };
    enum class Scroll { decelerate, linear };

    static ScrollView* create(float view_w, float view_h, Direction dir = Direction::vertical);

    Direction direction() const { return direction_; }
    // The container that children are added to; origin at the bottom-left of the inner area.
    Node* inner() const { return inner_; }
    // Never smaller than the view; keeps the distance from the top (vertical) or left edge.
    void set_inner_size(float w, float h);
    Size inner_size() const;

    // Timed scrolls (d = 0 jumps). A new one replaces a running one; a drag cancels it.
    void scroll_to_top(double d, Scroll s = Scroll::decelerate);
    void scroll_to_bottom(double d, Scroll s = Scroll::decelerate);
    void scroll_to_left(double d, Scroll s = Scroll::decelerate);
    void scroll_to_right(double d, Scroll s = Scroll::decelerate);
    void jump_to_top();
    void jump_to_bottom();
    void jump_to_left();
    void jump_to_right();
    bool scrolling() const { return scroll_.active; }

    // Inner position bounds along the scroll axis: top/left and bottom/right.
    float top_y() const;
    float right_x() const;

    // World point where the last claimed touch ended; (0, 0) before any.
    Vec2 last_touch_end() const { return last_end_; }
    // True while the current touch has turned into a drag.
    bool dragging() const { return dragging_; }

    void set_content_size(Size s) override;
    void visit(Renderer& r, const Affine& parent_world) override;
    void step_media(double dt) override;

protected:
    ScrollView(float w, float h, Direction dir);
    // The item a touch pressed, released on it (ended = true) or let go elsewhere / dragged (ended = false).
    virtual void item_pressed(Widget*) {}
    virtual void item_released(Widget*, bool /*ended*/) {}
    void listen();

private:
    bool began(Touch* t);
    void moved(Touch* t);
    void ended(Touch* t);
    void cancelled(Touch* t);
    Widget* widget_at(Node* n, Vec2 world) const;
    void start_scroll(Vec2 target, double d, Scroll s);
    void clamp_inner();
    void set_inner_axis(float v);

    struct Timed {
        bool active = false;
        Vec2 from, to;
        double duration = 0, elapsed = 0;
        Scroll mode = Scroll::decelerate;
        double start_clock = 0;
        bool stamped = false;
    };

    Direction direction_;
    Node* inner_ = nullptr;
    Timed scroll_;
    Ref<Widget> pressed_;
    Ref<Touch> touch_;
    bool dragging_ = false;
    Vec2 last_end_{0, 0};
};

// A scroll view that stacks its items top to bottom (vertical) or left to right (horizontal).
class ListView : public ScrollView {
public:
    enum class Select { start, end };
    using Callback = std::function<void(ListView* sender, Select)>;

    static ListView* create(float view_w, float view_h, Direction dir = Direction::vertical);

    void push_item(Node* item);
    void insert_item(int index, Node* item);
    void remove_item(int index);
    std::vector<Node*> items() const;
    int item_count() const { return int(items_.size()); }
    // Null outside 0 .. count - 1.
    Node* item(int index) const;
    void set_items_margin(float m);
    float items_margin() const { return margin_; }
    // Places every item again (after an item's size changed).
    void do_layout();

    void on_select(Callback fn) { callback_ = std::move(fn); }
    // Index of the item the last selection started on; -1 before any.
    int selected_index() const { return selected_; }

protected:
    ListView(float w, float h, Direction dir);
    void item_pressed(Widget* w) override;
    void item_released(Widget* w, bool ended) override;

private:
    int index_of(Widget* w) const;
    std::vector<Ref<Node>> items_;
    float margin_ = 0;
    Callback callback_;
    int selected_ = -1;
    int pressed_index_ = -1;
};

}  // namespace stage
