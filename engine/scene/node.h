#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/color.h"
#include "core/math.h"
#include "core/object.h"

namespace stage {

class Action;
class Scene;
class Renderer;
class TouchListener;
class KeyListener;

// Tag value meaning "no tag".
constexpr int kNoTag = -1;
// Repeat count for every() that never stops.
constexpr uint32_t forever = 0xFFFFFFFFu;

// Base of everything in the scene graph. Owned by its parent (reference counted).
class Node : public Object {
public:
    static Node* create();
    ~Node() override;

    // --- properties -------------------------------------------------------
    Vec2 position() const { return position_; }
    virtual void set_position(Vec2 p) { position_ = p; }
    void set_position(float x, float y) { set_position(Vec2{x, y}); }
    Vec2 anchor() const { return anchor_; }
    virtual void set_anchor(Vec2 a) { anchor_ = a; }
    Size content_size() const { return content_size_; }
    virtual void set_content_size(Size s) { content_size_ = s; }
    float scale_x() const { return scale_x_; }
    float scale_y() const { return scale_y_; }
    // Uniform scale (scale_x; callers that set both apart read each).
    float scale() const { return scale_x_; }
    void set_scale(float s) { scale_x_ = scale_y_ = s; }
    void set_scale(float sx, float sy) { scale_x_ = sx; scale_y_ = sy; }
    void set_scale_x(float s) { scale_x_ = s; }
    void set_scale_y(float s) { scale_y_ = s; }
    float rotation() const { return rotation_; }
    void set_rotation(float deg) { rotation_ = deg; }
    float skew_x() const { return skew_x_; }
    float skew_y() const { return skew_y_; }
    void set_skew(float kx, float ky) { skew_x_ = kx; skew_y_ = ky; }
    void set_skew_x(float k) { skew_x_ = k; }
    void set_skew_y(float k) { skew_y_ = k; }
    uint8_t opacity() const { return opacity_; }
    virtual void set_opacity(uint8_t o) { opacity_ = o; }
    Rgb color() const { return color_; }
    virtual void set_color(Rgb c) { color_ = c; }
    bool visible() const { return visible_; }
    void set_visible(bool v) { visible_ = v; }
    int z() const { return z_; }
    void set_z(int z);
    int tag() const { return tag_; }
    void set_tag(int t) { tag_ = t; }
    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }

    // Layers and scenes: position names the bottom-left corner, turn/scale about the anchor.
    virtual bool pivot_only() const { return false; }

    // --- tree -------------------------------------------------------------
    // tag = kKeepTag keeps the child's own tag.
    static constexpr int kKeepTag = -2147483647 - 1;
    void add_child(Node* child, int z = 0, int tag = kKeepTag);
    void add_child(Node* child, int z, const std::string& name);
    // Direct children in draw order (z, then arrival).
    const std::vector<Node*>& children() const;
    Node* child_by_tag(int tag) const;
    Node* child_by_name(const std::string& name) const;
    Node* parent() const { return parent_; }
    // The scene this node is in, or null.
    Scene* scene() const;
    void remove_from_parent(bool cleanup = true);
    void remove_child(Node* child, bool cleanup = true);
    void remove_child_by_tag(int tag, bool cleanup = true);
    void remove_all_children(bool cleanup = true);
    // Discards actions, timers and per-frame updates of this node and its subtree (no stop hooks).
    void cleanup();

    // --- geometry ---------------------------------------------------------
    Affine local_transform() const;
    Affine world_transform() const;
    // Axis-aligned hull of the content box under the local transform, in the parent's space.
    Rect bounds() const;
    Vec2 to_world(Vec2 local) const;
    // (NaN, NaN) when the world transform is singular (a scale-0 node or ancestor).
    Vec2 to_local(Vec2 world) const;

    // --- actions (engine/action) ------------------------------------------
    Action* run(Action* a);
    void stop_all();
    void stop(Action* a);
    void stop_by_tag(int tag);
    int running_actions() const;
    bool is_busy() const { return running_actions() > 0; }

    // --- timers (engine/scene/scheduler) ----------------------------------
    void after(const std::string& key, double delay, std::function<void()> fn);
    void every(const std::string& key, double interval, uint32_t repeats, double delay, std::function<void()> fn);
    void cancel(const std::string& key);
    bool timer_pending(const std::string& key) const;
    void cancel_timers();
    void on_frame(std::function<void(float dt)> fn);
    void stop_frame();

    // --- input (engine/input) ---------------------------------------------
    void add_listener(TouchListener* l);
    void add_key_listener(KeyListener* l);
    void remove_listener(TouchListener* l);
    void remove_key_listener(KeyListener* l);
    const std::vector<Ref<TouchListener>>& touch_listeners() const { return touch_listeners_; }
    const std::vector<Ref<KeyListener>>& key_listeners() const { return key_listeners_; }

    // --- drawing and per-tick media ---------------------------------------
    // Walks the subtree in paint order: children z < 0, the node, children z >= 0.
    // Hidden nodes and non-finite transforms draw nothing.
    virtual void visit(Renderer& r, const Affine& parent_world);
    // Draws this node's own content with its world transform.
    virtual void draw(Renderer& r, const Affine& world);
    // Skeleton and particle phase: advances this node's own animation by dt.
    virtual void step_media(double dt);
    // Called on every node of the subtree when its scene becomes the running one, and when it leaves it.
    virtual void on_enter() {}
    virtual void on_exit() {}
    // True between on_enter and on_exit (the node is in the running scene).
    bool entered() const { return entered_; }
    // Director side: calls on_enter / on_exit on the subtree, parents first.
    void enter_tree();
    void exit_tree();

    // Arrival number among siblings (for ordering).
    uint64_t arrival() const { return arrival_; }
    // Director tick in which the node was made (media stepping starts the tick after).
    uint64_t born_tick() const { return born_tick_; }

protected:
    Node();
    void sort_children() const;

    Vec2 position_{0, 0};
    Vec2 anchor_{0, 0};
    Size content_size_{0, 0};
    float scale_x_ = 1, scale_y_ = 1, rotation_ = 0, skew_x_ = 0, skew_y_ = 0;
    uint8_t opacity_ = 255;
    Rgb color_{};
    bool visible_ = true;
    int z_ = 0;
    int tag_ = kNoTag;
    std::string name_;

private:
    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool order_dirty_ = false;
    uint64_t arrival_ = 0;
    uint64_t next_arrival_ = 1;
    uint64_t born_tick_ = 0;
    bool entered_ = false;
    std::vector<Ref<TouchListener>> touch_listeners_;
    std::vector<Ref<KeyListener>> key_listeners_;
};

namespace detail {
// Hooks the action and timer facilities implement; called when a node is cleaned up or destroyed.
void discard_actions(Node* n);
void discard_timers(Node* n);
}  // namespace detail

}  // namespace stage
