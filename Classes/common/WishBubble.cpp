/*
 * Makes a thought bubble that starts at scale 0 and pops open or shut around a picture. The
 * content is a child of the bubble, so it moves and scales along with it.
 */
#include "common/WishBubble.h"

#include "action/actions.h"
#include "scene/sprite.h"

using namespace stage;

WishBubble MakeWishBubble(Node* parent, const std::string& picture, Vec2 at, bool mirrored,
                          const std::string& content, Vec2 inside, float contentScale) {
    WishBubble wish;
    wish.Bubble = Sprite::create(picture);
    wish.Bubble->set_position(at);
    wish.Bubble->set_anchor({0.1f, 0.1f});
    wish.Bubble->set_flip_x(mirrored);
    wish.Bubble->set_scale(0);
    if (parent) parent->add_child(wish.Bubble);
    wish.Content = Sprite::create(content);
    wish.Content->set_position(inside);
    wish.Content->set_scale(contentScale);
    wish.Bubble->add_child(wish.Content);
    // Kept because OpenWishBubble sets the content to 0 and needs the size to grow back to.
    wish.ContentScale = contentScale;
    return wish;
}

void OpenWishBubble(const WishBubble& wish, const std::string& content) {
    if (!wish.Bubble || !wish.Content) return;
    wish.Content->set_scale(0);
    wish.Content->set_picture(content);
    wish.Bubble->run(act::ease(Ease::back_out, act::scale_to(0.4, 1.0f)));
    // The content is full size at 0.3 s, before the bubble settles at 0.4 s.
    wish.Content->run(act::sequence({act::wait(0.2), act::scale_to(0.1, wish.ContentScale)}));
}

void CloseWishBubble(const WishBubble& wish) {
    if (wish.Bubble) wish.Bubble->run(act::ease(Ease::back_in, act::scale_to(0.25, 0.0f)));
}
