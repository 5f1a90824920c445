/*
 * Shows picture buttons and turns touches into presses. The menu's touch listener picks the item
 * under a new touch and holds it in tracked_; moving only switches that item's highlight on or
 * off, never to another item. Lifting the finger over the same item runs its callback through
 * activate(), while lifting elsewhere or a cancel just clears the highlight.
 */
#include "ui/menu.h"

#include "input/touch.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "scene/director.h"

namespace stage {

namespace {
// A node's own flag says nothing about hidden ancestors, so the whole parent chain is checked.
bool visible_chain(const Node* n) {
    for (; n; n = n->parent())
        if (!n->visible()) return false;
    return true;
}
}  // namespace

// --- MenuItem ---------------------------------------------------------------

MenuItem::MenuItem() { anchor_ = {0.5f, 0.5f}; }

MenuItem* MenuItem::create(const std::string& normal, const std::string& selected, Callback fn) {
    auto* m = new MenuItem();
    m->autorelease();
    m->callback_ = std::move(fn);
    m->set_pictures(normal, selected);
    return m;
}

void MenuItem::set_pictures(const std::string& normal, const std::string& selected) {
    normal_ = textures().get(normal);
    selected_picture_ = selected.empty() ? Ref<Texture>() : Ref<Texture>(textures().get(selected));
    // The normal picture alone sets the size, and with it the touch area; a selected picture of
    // another size is drawn at its own size.
    content_size_ = normal_ ? Size(float(normal_->width()), float(normal_->height())) : Size(0, 0);
}

void MenuItem::set_enabled(bool e) {
    enabled_ = e;
    if (!e) selected_ = false;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove this item or replace callback_, so both are held locally during the
    // call.
    Ref<MenuItem> keep(this);
    Callback fn = callback_;
    fn(this);
}

void MenuItem::draw(Renderer& r, const Affine& world) {
    Texture* tex = (selected_ && selected_picture_) ? selected_picture_.get() : normal_.get();
    if (!tex) return;
    r.draw_quad(tex, world, Size(float(tex->width()), float(tex->height())), Rect(0, 0, 1, 1),
                Rgba8{color_.r, color_.g, color_.b, opacity_});
}

// --- Menu -------------------------------------------------------------------

Menu::Menu() {
    const Size win = director().win_size();
    position_ = {win.w / 2, win.h / 2};
}

Menu* Menu::create() {
    auto* m = new Menu();
    m->autorelease();
    auto* l = TouchListener::create();
    l->needs_visible = true;
    l->on_began = [m](Touch* t) {
        // Refuses the touch without setting tracked_, so the other handlers have nothing to undo.
        if (!m->enabled_ || !visible_chain(m)) return false;
        MenuItem* item = m->item_at(t->location());
        if (!item) return false;
        m->tracked_ = item;
        item->set_selected(true);
        return true;
    };
    l->on_moved = [m](Touch* t) {
        if (m->tracked_) m->tracked_->set_selected(m->item_at(t->location()) == m->tracked_.get());
    };
    l->on_ended = [m](Touch* t) {
        Ref<MenuItem> item = m->tracked_;
        // Cleared before activate(), whose callback then sees a menu with no touch in progress;
        // the local reference keeps the item alive.
        m->tracked_.reset();
        if (!item) return;
        item->set_selected(false);
        // item_at() also skips hidden and disabled items, so one disabled during the touch does
        // not fire.
        if (m->item_at(t->location()) == item.get()) item->activate();
    };
    l->on_cancelled = [m](Touch*) {
        if (m->tracked_) m->tracked_->set_selected(false);
        m->tracked_.reset();
    };
    m->add_listener(l);
    return m;
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    Menu* m = create();
    for (MenuItem* it : items)
        if (it) m->add_child(it);
    return m;
}

// Front-most visible, enabled item whose current box holds the point.
MenuItem* Menu::item_at(Vec2 world) const {
    const Vec2 p = to_local(world);
    if (!p.is_finite()) return nullptr;
    const auto& kids = children();
    // Goes backwards because later children are in front; children that are not menu items are
    // passed over.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->visible() && item->enabled() && item->bounds().contains(p)) return item;
    }
    return nullptr;
}

}  // namespace stage
