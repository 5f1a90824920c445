/*
 * Arranges nodes in a row or column inside a scroll view's inner node and reports which one was
 * pressed. items_ holds the order, and each change to it or to the margin ends in do_layout(),
 * which resizes the inner node and moves the items. Presses arrive as widgets, are mapped to the
 * item containing them, and reach the callback as a start and possibly an end.
 */
#include <algorithm>

#include "core/log.h"
#include "ui/scroll_view.h"

namespace stage {

ListView::ListView(float w, float h, Direction dir) : ScrollView(w, h, dir) {}

ListView* ListView::create(float view_w, float view_h, Direction dir) {
    auto* v = new ListView(view_w, view_h, dir);
    v->autorelease();
    v->listen();
    return v;
}

std::vector<Node*> ListView::items() const {
    std::vector<Node*> out;
    out.reserve(items_.size());
    for (const auto& r : items_) out.push_back(r.get());
    return out;
}

Node* ListView::item(int index) const {
    if (index < 0 || index >= int(items_.size())) return nullptr;
    return items_[index].get();
}

void ListView::push_item(Node* item) { insert_item(int(items_.size()), item); }

void ListView::insert_item(int index, Node* item) {
    if (!item) return;
    if (item->parent()) {
        log::error("ui", "list view: item already has a parent");
        return;
    }
    index = std::clamp(index, 0, int(items_.size()));
    // Must precede do_layout(), which drops entries whose parent is not the inner node.
    inner()->add_child(item);
    items_.insert(items_.begin() + index, Ref<Node>(item));
    do_layout();
}

void ListView::remove_item(int index) {
    if (index < 0 || index >= int(items_.size())) return;
    // Keeps the node alive between leaving items_ and leaving its parent.
    Ref<Node> n = items_[index];
    items_.erase(items_.begin() + index);
    if (n->parent() == inner()) n->remove_from_parent();
    do_layout();
}

void ListView::set_items_margin(float m) {
    margin_ = m;
    do_layout();
}

void ListView::do_layout() {
    // Items taken out of the list behind its back are forgotten.
    std::erase_if(items_, [this](const Ref<Node>& n) { return n->parent() != inner(); });
    const bool vertical = direction() == Direction::vertical;
    float total = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Rect b = items_[i]->bounds();
        total += (vertical ? b.h : b.w) + (i > 0 ? margin_ : 0);
    }
    const Size view = content_size();
    if (vertical)
        set_inner_size(view.w, total);
    else
        set_inner_size(total, view.h);

    // Vertical lists fill downwards from the top edge. With an inner height of 55, heights 30 and
    // 20 and margin 5, the item tops are at 55 and 20.
    float cursor = vertical ? inner_size().h : 0;
    for (const auto& n : items_) {
        const Rect b = n->bounds();
        Vec2 p = n->position();
        if (vertical) {
            // Moves by the gap between the current bounds and the target, so the item's anchor
            // does not matter.
            p += Vec2(-b.x, cursor - b.max_y());
            cursor -= b.h + margin_;
        } else {
            p += Vec2(cursor - b.x, -b.y);
            cursor += b.w + margin_;
        }
        n->set_position(p);
    }
}

// Climbs from the widget towards the inner node, so a button nested in an item counts as that
// item. Gives -1 when no item holds it.
int ListView::index_of(Widget* w) const {
    for (const Node* n = w; n && n != inner(); n = n->parent())
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].get() == n) return int(i);
    return -1;
}

void ListView::item_pressed(Widget* w) {
    const int i = index_of(w);
    pressed_index_ = i;
    if (i < 0) return;
    selected_ = i;
    if (!callback_) return;
    // The callback may release the list or replace callback_, so both are held locally during the
    // call.
    Ref<ListView> keep(this);
    Callback fn = callback_;
    fn(this, Select::start);
}

void ListView::item_released(Widget* w, bool ended) {
    const int i = pressed_index_;
    pressed_index_ = -1;
    // The end is reported only if the release belongs to the index that was pressed.
    if (!ended || i < 0 || index_of(w) != i || !callback_) return;
    Ref<ListView> keep(this);
    Callback fn = callback_;
    fn(this, Select::end);
}

}  // namespace stage
