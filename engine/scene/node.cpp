/*
 * Implements the scene tree: parents hold their children by retain and release, order them lazily
 * by z, and build world transforms from the root down. Entering, exiting and cleanup run parent
 * first over referenced snapshots of the child list, so hooks may edit the tree while it is
 * walked. Drawing follows the same sorted order, and listeners point back to the one node that
 * owns them.
 */
#include "scene/node.h"

#include <algorithm>

#include "core/log.h"
#include "input/touch.h"
#include "scene/scene.h"
#include "scene/scheduler.h"

namespace stage {

Node::Node() : born_tick_(detail::tick_number()) {}

Node* Node::create() {
    auto* n = new Node();
    n->autorelease();
    return n;
}

Node::~Node() {
    for (Node* c : children_) {
        // A child held elsewhere outlives this node, so its parent pointer is cleared before the
        // reference is given up.
        c->parent_ = nullptr;
        c->release();
    }
    children_.clear();
    detail::discard_actions(this);
    detail::discard_timers(this);
    // Listeners may be held elsewhere too and must not keep a pointer to a destroyed owner.
    for (auto& l : touch_listeners_) l->set_owner(nullptr);
    for (auto& l : key_listeners_) l->set_owner(nullptr);
}

// --- tree --------------------------------------------------------------------------------------------

void Node::set_z(int z) {
    if (z == z_) return;
    z_ = z;
    if (parent_) {
        // A fresh arrival number places the node after siblings that already have the new z, as if
        // it had just been added.
        arrival_ = parent_->next_arrival_++;
        parent_->order_dirty_ = true;
    }
}

void Node::add_child(Node* child, int z, int tag) {
    if (!child) {
        log::error("node", "add_child: null child");
        return;
    }
    if (child->parent_) {
        log::error("node", "add_child: the child already has a parent");
        return;
    }
    // Walks up from this node, so adding a node to itself or to one of its descendants is refused
    // before it can form a cycle.
    for (Node* p = this; p; p = p->parent_) {
        if (p == child) {
            log::error("node", "add_child: a node cannot be added below itself");
            return;
        }
    }
    child->retain();
    child->parent_ = this;
    child->z_ = z;
    if (tag != kKeepTag) child->tag_ = tag;
    child->arrival_ = next_arrival_++;
    children_.push_back(child);
    order_dirty_ = true;
    // A child added to a parent already in the tree enters at once; otherwise it enters along with
    // the parent.
    if (entered_) child->enter_tree();
}

void Node::add_child(Node* child, int z, const std::string& name) {
    if (child) child->set_name(name);
    add_child(child, z);
}

void Node::sort_children() const {
    if (!order_dirty_) return;
    // Arrival breaks ties, since std::sort does not keep equal elements in order. As (z, arrival),
    // the children (0, 5), (-1, 7), (0, 2) become (-1, 7), (0, 2), (0, 5).
    std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->z_ != b->z_) return a->z_ < b->z_;
        return a->arrival_ < b->arrival_;
    });
    order_dirty_ = false;
}

// Returns the live list, not a copy: adding or removing children while iterating over it
// invalidates the iterators.
const std::vector<Node*>& Node::children() const {
    sort_children();
    return children_;
}

Node* Node::child_by_tag(int tag) const {
    // Searches direct children only; if several share the tag, the first in draw order wins.
    for (Node* c : children())
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::child_by_name(const std::string& name) const {
    for (Node* c : children())
        if (c->name_ == name) return c;
    return nullptr;
}

Scene* Node::scene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // Null when the topmost ancestor is not a Scene, as in a detached subtree.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::remove_from_parent(bool cleanup) {
    if (parent_) parent_->remove_child(this, cleanup);
}

void Node::remove_child(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Keep it alive through its exit hooks and cleanup.
    Ref<Node> keep(child);
    if (child->entered_) child->exit_tree();
    if (cleanup) child->cleanup();
    // The hooks above may have changed the list, so the old iterator cannot be reused. If they
    // already removed the child, returning here avoids a second release.
    it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

void Node::remove_child_by_tag(int tag, bool cleanup) {
    if (Node* c = child_by_tag(tag)) remove_child(c, cleanup);
}

void Node::remove_all_children(bool cleanup) {
    std::vector<Ref<Node>> all(children_.begin(), children_.end());
    for (auto& c : all) remove_child(c.get(), cleanup);
}

// Discards actions and timers in the whole subtree; the children stay attached.
void Node::cleanup() {
    detail::discard_actions(this);
    detail::discard_timers(this);
    std::vector<Ref<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids) c->cleanup();
}

void Node::enter_tree() {
    if (entered_) return;
    Ref<Node> keep(this);
    // Set before on_enter(), so a child added in that hook enters through add_child(), and the
    // loop below then finds it already entered.
    entered_ = true;
    on_enter();
    std::vector<Ref<Node>> kids(children_.begin(), children_.end());
    // Skips children that a hook has moved or removed since the snapshot.
    for (auto& c : kids)
        if (c->parent_ == this) c->enter_tree();
}

void Node::exit_tree() {
    if (!entered_) return;
    Ref<Node> keep(this);
    // Cleared before on_exit(), so a child added in that hook does not enter.
    entered_ = false;
    on_exit();
    std::vector<Ref<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids)
        if (c->parent_ == this) c->exit_tree();
}

// --- geometry ----------------------------------------------------------------------------------------

Affine Node::local_transform() const {
    // The anchor in local units, the point that scale, skew and rotation turn about. With size 100
    // x 50, anchor (0.5, 0.5), position (200, 100) and scale 2, local (0, 0) goes to (-50, -25),
    // then (-100, -50), then (100, 50).
    const Vec2 a{anchor_.x * content_size_.w, anchor_.y * content_size_.h};
    // With pivot_only(), the position places the unscaled lower-left corner instead of the anchor,
    // which still serves as the pivot.
    const Vec2 origin = pivot_only() ? position_ + a : position_;
    Affine m = Affine::translate(origin);
    if (rotation_ != 0) m = m * Affine::rotate(rotation_);
    if (skew_x_ != 0 || skew_y_ != 0) m = m * Affine::skew(skew_x_, skew_y_);
    m = m * Affine::scale(scale_x_, scale_y_);
    return m * Affine::translate(-a);
}

Affine Node::world_transform() const {
    Affine m = local_transform();
    for (const Node* p = parent_; p; p = p->parent_) m = p->local_transform() * m;
    return m;
}

Rect Node::bounds() const { return local_transform().apply(Rect{0, 0, content_size_.w, content_size_.h}); }

Vec2 Node::to_world(Vec2 local) const { return world_transform().apply(local); }

Vec2 Node::to_local(Vec2 world) const {
    const Affine m = world_transform();
    // A collapsed transform, such as one with scale 0, has no inverse and gives a NaN point. The
    // negated test catches a NaN determinant as well.
    if (!(std::abs(m.determinant()) > 1e-12)) return Vec2::nan();
    return m.inverse().apply(world);
}

// --- drawing -----------------------------------------------------------------------------------------

void Node::visit(Renderer& r, const Affine& parent_world) {
    if (!visible_) return;
    const Affine world = parent_world * local_transform();
    // Skips the whole subtree, since the children would inherit the broken transform.
    if (!world.is_finite()) return;
    sort_children();
    // Copy: a draw hook must not invalidate the walk.
    std::vector<Node*> kids = children_;
    std::size_t i = 0;
    // Relies on the sort: children with negative z are drawn behind this node, the rest over it.
    // For z values -2, 0, 3 the order is -2, this node, 0, 3.
    for (; i < kids.size() && kids[i]->z_ < 0; ++i) kids[i]->visit(r, world);
    draw(r, world);
    for (; i < kids.size(); ++i) kids[i]->visit(r, world);
}

void Node::draw(Renderer&, const Affine&) {}

void Node::step_media(double) {}

// --- listeners ---------------------------------------------------------------------------------------

void Node::add_listener(TouchListener* l) {
    if (!l) return;
    if (l->owner() && l->owner() != this) {
        log::error("input", "add_listener: the listener belongs to another node");
        return;
    }
    // Adding a listener twice to the same node passes the owner check and ends here without
    // effect.
    if (std::find(touch_listeners_.begin(), touch_listeners_.end(), Ref<TouchListener>(l)) !=
        touch_listeners_.end())
        return;
    l->set_owner(this);
    touch_listeners_.emplace_back(l);
}

void Node::add_key_listener(KeyListener* l) {
    if (!l) return;
    if (l->owner() && l->owner() != this) {
        log::error("input", "add_key_listener: the listener belongs to another node");
        return;
    }
    if (std::find(key_listeners_.begin(), key_listeners_.end(), Ref<KeyListener>(l)) != key_listeners_.end())
        return;
    l->set_owner(this);
    key_listeners_.emplace_back(l);
}

void Node::remove_listener(TouchListener* l) {
    for (auto it = touch_listeners_.begin(); it != touch_listeners_.end(); ++it) {
        if (it->get() == l) {
            // Done before the erase, which may drop the last reference to the listener.
            l->set_owner(nullptr);
            touch_listeners_.erase(it);
            return;
        }
    }
}

void Node::remove_key_listener(KeyListener* l) {
    for (auto it = key_listeners_.begin(); it != key_listeners_.end(); ++it) {
        if (it->get() == l) {
            // Detached before the erase for the same reason as in remove_listener().
            l->set_owner(nullptr);
            key_listeners_.erase(it);
            return;
        }
    }
}

}  // namespace stage
