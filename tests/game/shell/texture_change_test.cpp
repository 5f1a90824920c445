/*
 * Runs TextureChange in a live scene and compares the sprite's texture with the one textures()
 * returns for the file name. One sprite goes through a direct run, a clone and a missing picture
 * in turn; a plain node comes last.
 */
#include <gtest/gtest.h>

#include "game_harness.h"
#include "render/texture.h"
#include "scene/director.h"
#include "scene/sprite.h"
#include "shell/TextureChange.h"

using namespace stage;

namespace {

TEST(TextureChange, SwapsThePictureAtItsStartAndLastsATenthOfASecond) {
    GameHarness h;
    h.settle();
    Sprite* s = Sprite::create("Main_sound.png");
    h.scene()->add_child(s);
    s->run(TextureChange::create("Main_mute.png"));
    // One tick is enough for the swap, yet the action still counts as running until its 0.1 s is
    // over.
    h.step();
    EXPECT_EQ(s->texture(), textures().get("Main_mute.png"));
    EXPECT_EQ(s->running_actions(), 1u);
    h.advance(0.1);
    EXPECT_EQ(s->running_actions(), 0u);
    EXPECT_EQ(s->texture(), textures().get("Main_mute.png"));

    // A clone swaps to the same picture; a missing picture keeps the current one; a plain node is left alone.
    s->set_texture(textures().get("Main_sound.png"));
    s->run(TextureChange::create("Main_mute.png")->clone());
    h.step();
    EXPECT_EQ(s->texture(), textures().get("Main_mute.png"));
    h.advance(0.2);
    s->run(TextureChange::create("no_such_picture.png"));
    h.advance(0.2);
    EXPECT_EQ(s->texture(), textures().get("Main_mute.png"));
    Node* plain = Node::create();
    h.scene()->add_child(plain);
    plain->run(TextureChange::create("Main_mute.png"));
    h.advance(0.2);
    EXPECT_EQ(plain->running_actions(), 0u);
}

}  // namespace
