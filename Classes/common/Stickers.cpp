/*
 * Finds sticker sprites among a parent's children by tag range, point or close button, and takes
 * them off with a sound and a particle burst. The parent's child list is the only record of which
 * stickers exist.
 */
#include "common/Stickers.h"

#include "shell/ScreenHelpers.h"
#include "audio/audio.h"
#include "particle/particle_system.h"
#include "scene/sprite.h"

using namespace stage;

Sprite* StickerOf(const Node* parent, int tag, int firstTag, int endTag) {
    if (!parent || tag < firstTag || tag >= endTag) return nullptr;
    // A child that has the tag but is no Sprite is passed over, and the search goes on.
    for (Node* c : parent->children())
        if (c->tag() == tag)
            if (auto* s = dynamic_cast<Sprite*>(c)) return s;
    return nullptr;
}

Sprite* StickerAt(const Node* parent, Vec2 p, int firstTag, int endTag) {
    if (!parent) return nullptr;
    Sprite* top = nullptr;
    for (Node* c : parent->children()) {
        if (c->tag() < firstTag || c->tag() >= endTag || !c->visible() || !c->bounds().contains(p)) continue;
        auto* s = dynamic_cast<Sprite*>(c);
        if (s && (!top || s->z() > top->z() || (s->z() == top->z() && s->tag() > top->tag()))) top = s;
    }
    return top;
}

Sprite* StickerCloseAt(const Node* parent, Vec2 world, int firstTag, int endTag, int closeTag) {
    for (int t = firstTag; t < endTag; ++t) {
        Sprite* s = StickerOf(parent, t, firstTag, endTag);
        if (!s) continue;
        Node* close = s->child_by_tag(closeTag);
        // The world point is converted to the sticker's own space, because the button is the
        // sticker's child.
        if (close && close->visible() && close->bounds().contains(s->to_local(world))) return s;
    }
    return nullptr;
}

void DeleteSticker(Node* parent, Sprite* sticker, int z) {
    if (!parent || !sticker) return;
    // Silencing comes first; after the two sounds it would cut them off as well.
    audio().stop_all_effects();
    PlayEffect("tap.mp3");
    PlayEffect("Dustbeen_move.mp3");
    auto* burst = ParticleSystem::create("Delete.plist");
    burst->set_position(sticker->position());
    parent->add_child(burst, z);
    sticker->remove_from_parent();
}

void DropSticker(Node* parent, Sprite* sticker, Vec2 at, int z) {
    if (!parent || !sticker) return;
    PlayEffect("Dustbeen_move.mp3");
    auto* burst = ParticleSystem::create("Delete.plist");
    burst->set_position(at);
    parent->add_child(burst, z);
    // The tag is kept, so StickerOf still finds a dropped sticker.
    sticker->set_scale(0);
    sticker->set_position(StickerPark);
}
