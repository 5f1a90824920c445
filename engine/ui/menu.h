#pragma once
#include <functional>
#include <initializer_list>
#include <string>

#include "core/object.h"
#include "scene/node.h"

namespace stage {

class Texture;
class Touch;

// A tappable picture inside a Menu. Anchor (0.5, 0.5), content = normal picture size.
class MenuItem : public Node {
public:
    using Callback = std::function<void(MenuItem* sender)>;
    static MenuItem* create(const std::string& normal, const std::string& selected, Callback fn);

    // Replaces both pictures; the content size follows the normal one.
    void set_pictures(const std::string& normal, const std::string& selected);
    bool enabled() const { return enabled_; }
    void set_enabled(bool e);
    // The selected picture shows while a claimed touch is over the item.
    bool selected() const { return selected_; }
    void set_selected(bool s) { selected_ = s; }
    void activate();

    void draw(Renderer& r, const Affine& world) override;

protected:
    MenuItem();

private:
    Ref<Texture> normal_, selected_picture_;
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// Holds menu items and dispatches taps to them. Stands at the window centre, content 0 x 0.
class Menu : public Node {
public:
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);

    bool enabled() const { return enabled_; }
    void set_enabled(bool e) { enabled_ = e; }
    // The item a claimed touch is on, or null.
    MenuItem* tracked_item() const { return tracked_.get(); }

protected:
    Menu();

private:
    MenuItem* item_at(Vec2 world) const;
    Ref<MenuItem> tracked_;
    bool enabled_ = true;
};

}  // namespace stage
