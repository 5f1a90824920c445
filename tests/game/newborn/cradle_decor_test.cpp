// Level 7, decorating the built cradles: colour, seat, stickers, text stickers, reset and Done.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "newborn/Cardle_Decoration.h"
#include "common/Sprites.h"
#include "common/Stickers.h"
#include "shell/LevelScreen.h"
#include "shell/Setting_panel.h"
#include "audio/audio.h"
#include "cradle_steps.h"
#include "game_harness.h"
#include "level_checks.h"
#include "particle/particle_system.h"
#include "render/render_target.h"
#include "scene/sprite.h"
#include "ui/menu.h"
#include "ui/scroll_view.h"

using namespace stage;
using namespace cradle;

namespace {

constexpr Vec2 kBigCradle{614, 367};
constexpr Vec2 kListOpen{230, 150};
constexpr Vec2 kCentre{512, 384};
constexpr Vec2 kNo{462, 284}, kYes{562, 284};
constexpr float kIconY[5] = {576, 479, 382, 285, 188};

Vec2 centreOf(Node* n) {
    const Size s = n->content_size();
    return n->to_world({s.w / 2, s.h / 2});
}

class DecorTest : public ::testing::Test {
protected:
    // Level 7 with both cradles built.
    void SetUp() override {
        h.open_level(7);
        c = h.screen<Cardle_Decoration>();
        ASSERT_NE(c, nullptr);
        buildCradle(h, 1);
        buildCradle(h, 2);
        ASSERT_EQ(c->Cradle2_Front->opacity(), 254);
    }

    void openDecor(int k) {
        h.tap(k == 1 ? kCradle1 : kCradle2);
        h.advance(0.35);
    }

    void icon(int i) {
        h.tap({200, kIconY[i - 1]});
        h.advance(0.2);
    }

    // A list's view (its clipped window) in the world.
    static Rect viewOf(ScrollView* list) {
        const Vec2 a = list->to_world({0, 0});
        const Vec2 b = list->to_world({list->content_size().w, list->content_size().h});
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }

    // Drags the shown list's content by dy (up when positive) with the finger in the middle of its view, in
    // drags the view can hold.
    void scrollList(float dy) {
        const Rect view = viewOf(c->menuList(c->MenuNo));
        while (std::fabs(dy) > 0.5f) {
            const float step = std::clamp(dy, -300.0f, 300.0f);
            h.drag({view.mid_x(), view.mid_y() - step / 2}, {view.mid_x(), view.mid_y() + step / 2}, 0.2);
            dy -= step;
        }
        h.step();
    }

    // Scrolls the shown list, by drags, until button `tag` stands whole in its view.
    void bringIntoView(int tag) {
        ASSERT_EQ(c->MenuNo, tag / 100) << "button " << tag << " is not in the shown list";
        Button* b = c->listButton(tag);
        ASSERT_NE(b, nullptr);
        const Rect view = viewOf(c->menuList(c->MenuNo));
        const float half = b->content_size().h / 2 + 5;
        const float y = centreOf(b).y;
        if (y - half < view.min_y()) {
            scrollList(view.min_y() - (y - half));
        } else if (y + half > view.max_y()) {
            scrollList(view.max_y() - (y + half));
        }
        const float now = centreOf(b).y;
        ASSERT_TRUE(now - half >= view.min_y() - 1 && now + half <= view.max_y() + 1)
            << "button " << tag << " at y " << now << " outside the view";
    }

    // Taps a list button of the shown list, scrolling it into view first.
    void button(int tag) {
        bringIntoView(tag);
        h.tap(centreOf(c->listButton(tag)));
        h.advance(0.3);
    }

    void done() {
        h.tap(kDone);
        h.advance(0.35);
    }

    // The stickers of the popup, newest last.
    std::vector<Sprite*> stickers() {
        std::vector<Sprite*> out;
        for (int t = Cardle_Decoration::kFirstStickerTag; t < c->StickerTag; ++t)
            if (Sprite* s = c->sticker(t)) out.push_back(s);
        return out;
    }

    // The particle effects of a parent at depth z (any depth when z is 0).
    std::vector<ParticleSystem*> bursts(Node* parent, int z = 0) {
        std::vector<ParticleSystem*> out;
        for (Node* n : parent->children())
            if (auto* p = dynamic_cast<ParticleSystem*>(n); p && (z == 0 || p->z() == z)) out.push_back(p);
        return out;
    }

    // The effect added last to a parent.
    ParticleSystem* newest(Node* parent) {
        ParticleSystem* out = nullptr;
        for (ParticleSystem* p : bursts(parent))
            if (!out || p->arrival() > out->arrival()) out = p;
        return out;
    }

    Sprite* baked(int k) {
        return dynamic_cast<Sprite*>((k == 1 ? c->Cradle1_Front : c->Cradle2_Front)->child_by_tag(5));
    }

    GameHarness h;
    Cardle_Decoration* c = nullptr;
};

TEST_F(DecorTest, OpeningShowsTheCradlesOwnBigCradleListOneAndLocksFor0_3Seconds) {
    for (int k : {1, 2}) {
        SCOPED_TRACE(k);
        h.audio().clear_events();
        h.tap(k == 1 ? kCradle1 : kCradle2);
        EXPECT_EQ(h.effect_count("tap.mp3"), 1);
        EXPECT_EQ(c->CradleNo, k);
        EXPECT_EQ((k == 1 ? c->Cradle1_Body : c->Cradle2_Body)->tag(), 5);
        EXPECT_FALSE((k == 1 ? c->Hand1 : c->Hand2)->visible());
        EXPECT_EQ(c->BigCradle1_Body->visible(), k == 1);
        EXPECT_EQ(c->BigCradle1_Front->visible(), k == 1);
        EXPECT_EQ(c->BigCradle2_Sit->visible(), k == 2);
        EXPECT_EQ(c->MenuNo, 1);
        EXPECT_EQ(c->menuList(1)->position(), kListOpen);
        EXPECT_TRUE(shows(c->menuIcon(1), "Cradel_Main_Icon_sel_1.png"));
        // Locked while it grows: an icon tap at 0.25 s is refused.
        h.advance(0.2);
        EXPECT_FLOAT_EQ(c->DecorPopup->scale(), 1);
        h.tap({200, kIconY[1]});
        EXPECT_EQ(c->MenuNo, 1);
        h.advance(0.1);
        icon(2);
        EXPECT_EQ(c->MenuNo, 2);
        done();
        EXPECT_FLOAT_EQ(c->DecorPopup->scale(), 0);
        EXPECT_EQ(c->BlackBg->opacity(), 0);
    }
}

TEST_F(DecorTest, CategoryIconsSwapTheListsAndIconFiveAsksAboutTheReset) {
    openDecor(1);
    struct Step {
        int tap, shown;
        bool sound;
    };
    for (const Step& s : {Step{1, 1, false}, Step{3, 3, true}, Step{3, 3, false}, Step{4, 4, true}, Step{2, 2, true}}) {
        SCOPED_TRACE(s.tap);
        const int before = c->MenuNo;
        h.audio().clear_events();
        icon(s.tap);
        EXPECT_EQ(c->MenuNo, s.shown);
        EXPECT_EQ(h.effect_count("tap.mp3"), s.sound ? 1 : 0);
        for (int i = 1; i <= 4; ++i) {
            EXPECT_TRUE(shows(c->menuIcon(i), NumberedName(i == s.shown ? "Cradel_Main_Icon_sel_%d.png"
                                                                         : "Cradel_Main_Icon_%d.png", i)))
                << i;
        }
        EXPECT_EQ(c->menuList(s.shown)->position(), kListOpen);
        if (before != s.shown) {
            EXPECT_EQ(c->menuList(before)->position(), (Vec2{-510, 290.8f}));
        }
    }

    h.audio().clear_events();
    icon(5);
    EXPECT_EQ(c->MenuNo, 5);
    EXPECT_EQ(c->Last_press, 2);
    EXPECT_TRUE(c->resetOpen());
    EXPECT_TRUE(shows(c->menuIcon(5), "Cradel_Main_Icon_sel_5.png"));
    EXPECT_TRUE(shows(c->menuIcon(2), "Cradel_Main_Icon_2.png"));
    EXPECT_EQ(c->menuList(2)->position(), kListOpen) << "the list shown stays";
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(c->menuList(i)->enabled()) << i;
    h.advance(0.3);
    EXPECT_FLOAT_EQ(c->ResetPopup->scale(), 1);
    EXPECT_EQ(c->ResetPopup->position(), (Vec2{0, 0}));
    // While it is open the icons, the lists and Done do nothing.
    icon(1);
    EXPECT_EQ(c->MenuNo, 5);
    h.tap(kDone);
    EXPECT_FLOAT_EQ(c->DecorPopup->scale(), 1);
}

TEST_F(DecorTest, ColourAndSeatFlyAStarAndChangeTheBigCradle) {
    openDecor(1);
    const Vec2 at = centreOf(c->listButton(103));
    h.audio().clear_events();
    h.tap(at);
    EXPECT_EQ(h.effect_count("tap.mp3"), 1);
    const auto trails = bursts(c->DecorPopup, 100);
    ASSERT_EQ(trails.size(), 1u);
    EXPECT_NEAR(distance(trails[0]->position(), at), 0, 40) << "it starts where the touch ended";
    // It lands on the big cradle after 0.2 s and changes it then.
    EXPECT_TRUE(shows(c->BigCradle1_Front, "Main_Cradle_front_1.png"));
    h.advance(0.2);
    EXPECT_EQ(trails[0]->position(), kBigCradle);
    EXPECT_TRUE(shows(c->BigCradle1_Front, "Main_Cradle_front_3.png"));
    EXPECT_TRUE(shows(c->BigCradle1_Body, "Main_Cradle_3.png"));
    EXPECT_EQ(c->Cradle1_ColorNo, 3);
    EXPECT_EQ(h.effect_count("done.mp3"), 1);
    EXPECT_EQ(newest(c->DecorPopup)->z(), 10);
    EXPECT_EQ(newest(c->DecorPopup)->position(), kBigCradle);
    // Cradle 1's colour tints the first mobile's icon at once; the room cradle waits for Done.
    EXPECT_EQ(c->roomIcon(6)->color(), c->CradleColors[2]);
    EXPECT_TRUE(shows(c->Cradle1_Front, "Main_Cradle_front_1.png"));

    icon(2);
    button(204);
    EXPECT_TRUE(shows(c->BigCradle1_Sit, "Main_Cradle_Sit_4.png"));
    EXPECT_EQ(c->Cradle1_SitNo, 4);
    done();
    EXPECT_TRUE(shows(c->Cradle1_Front, "Main_Cradle_front_3.png"));
    EXPECT_TRUE(shows(c->Cradle1_Sit, "Main_Cradle_Sit_4.png"));

    // Cradle 2: only its big cradle changes, and icon 7 takes the colour at Done.
    openDecor(2);
    button(104);
    EXPECT_TRUE(shows(c->BigCradle2_Front, "Main_Cradle_front_4.png"));
    EXPECT_TRUE(shows(c->BigCradle1_Front, "Main_Cradle_front_3.png"));
    EXPECT_EQ(c->roomIcon(6)->color(), c->CradleColors[2]);
    EXPECT_NE(c->roomIcon(7)->color(), c->CradleColors[3]);
    done();
    EXPECT_EQ(c->roomIcon(7)->color(), c->CradleColors[3]);
    EXPECT_TRUE(shows(c->Cradle2_Body, "Main_Cradle_4.png"));

    // The first buttons give choice 1 back.
    openDecor(1);
    button(101);
    icon(2);
    button(201);
    EXPECT_EQ(c->Cradle1_ColorNo, 1);
    EXPECT_EQ(c->Cradle1_SitNo, 1);
    EXPECT_TRUE(shows(c->BigCradle1_Front, "Main_Cradle_front_1.png"));
    EXPECT_TRUE(shows(c->BigCradle1_Sit, "Main_Cradle_Sit_1.png"));
    EXPECT_EQ(c->Cradle2_ColorNo, 4);
}

TEST_F(DecorTest, AListScrollsUnderTheFingerChoosesNothingAndOpensAgainAtItsTop) {
    openDecor(1);
    ScrollView* list = c->menuList(1);
    const Rect view = viewOf(list);
    const float top = list->inner()->position().y;
    EXPECT_FLOAT_EQ(top, list->top_y()) << "it opens at its top";
    Button* last = c->listButton(106);
    EXPECT_LT(centreOf(last).y, view.min_y()) << "the last colour waits below the window";

    // A drag begun on a button moves the content with the finger and chooses nothing.
    h.audio().clear_events();
    const Vec2 from = centreOf(c->listButton(103));
    h.drag(from, from + Vec2{0, 100}, 0.2);
    h.step();
    EXPECT_NEAR(list->inner()->position().y, top + 100, 0.5f);
    EXPECT_EQ(h.effect_count("tap.mp3"), 0);
    EXPECT_TRUE(bursts(c->DecorPopup, 100).empty()) << "no star";
    h.advance(0.3);
    EXPECT_EQ(c->Cradle1_ColorNo, 1);
    // It stops at its bottom, where the last colour stands whole in the window.
    scrollList(400);
    EXPECT_FLOAT_EQ(list->inner()->position().y, 0);
    EXPECT_GE(centreOf(last).y - last->content_size().h / 2, view.min_y());
    h.tap(centreOf(last));
    h.advance(0.3);
    EXPECT_EQ(c->Cradle1_ColorNo, 6);
    EXPECT_TRUE(shows(c->BigCradle1_Front, "Main_Cradle_front_6.png"));

    // Another category and back, or Done and a new opening: the list is at its top again.
    icon(2);
    icon(1);
    EXPECT_FLOAT_EQ(list->inner()->position().y, list->top_y());
    scrollList(200);
    done();
    openDecor(1);
    EXPECT_FLOAT_EQ(list->inner()->position().y, list->top_y());

    // The longest list, the stickers, scrolls to its tenth.
    icon(3);
    button(310);
    ASSERT_EQ(stickers().size(), 1u);
    EXPECT_TRUE(shows(stickers()[0], "Cradle_Stiker_10.png"));
}

TEST_F(DecorTest, StickersAreMadePickedDraggedAndDeleted) {
    openDecor(1);
    // In categories 1 and 2 a touch on a sticker moves nothing; make one first.
    icon(3);
    button(301);
    auto all = stickers();
    ASSERT_EQ(all.size(), 1u);
    Sprite* a = all[0];
    EXPECT_EQ(a->position(), kCentre);
    EXPECT_FLOAT_EQ(a->scale(), 0.7f);
    EXPECT_EQ(a->opacity(), 255);
    EXPECT_EQ(a->tag(), 500);
    EXPECT_EQ(c->SelSticker, 500);
    h.step();
    Node* close = a->child_by_tag(1);
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->visible());
    EXPECT_EQ(close->position(), (Vec2{a->content_size().w, a->content_size().h}));

    icon(4);
    button(401);
    Sprite* t = c->sticker(501);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->position(), (kCentre + Vec2{200, 0}));
    EXPECT_FLOAT_EQ(t->scale(), 0.85f);
    h.step();
    EXPECT_FALSE(close->visible()) << "only the selected sticker shows its close button";

    // Two overlapping stickers: the one on top is picked and comes to the top.
    icon(3);
    button(302);
    Sprite* b = c->sticker(502);
    ASSERT_NE(b, nullptr);
    const int f = h.touch_down(kCentre);
    h.step();
    EXPECT_EQ(c->DragSticker, 502);
    EXPECT_GT(b->z(), a->z());
    // Off the big cradle it turns 150, back on 255.
    h.touch_move(f, {300, 650});
    h.step();
    EXPECT_EQ(b->opacity(), 150);
    EXPECT_EQ(c->Probe->position(), (Vec2{300, 650}));
    h.touch_move(f, {600, 400});
    h.step();
    EXPECT_EQ(b->opacity(), 255);
    h.touch_up(f);
    h.step();
    EXPECT_EQ(b->position(), (Vec2{600, 400}));
    EXPECT_EQ(c->SelSticker, 502) << "released on the cradle it stays selected";

    // Picking the lower one raises it above the other.
    const int g = h.touch_down(kCentre);
    h.step();
    EXPECT_EQ(c->DragSticker, 500);
    EXPECT_GT(a->z(), b->z());
    // Released off the cradle it is deleted at the release point.
    h.touch_move(g, {330, 650});
    h.step();
    h.audio().clear_events();
    h.touch_up(g);
    h.step();
    EXPECT_EQ(h.effect_count("Dustbeen_move.mp3"), 1);
    EXPECT_FLOAT_EQ(a->scale(), 0);
    EXPECT_EQ(a->position(), StickerPark);
    EXPECT_EQ(a->opacity(), 150);
    EXPECT_EQ(newest(c->DecorPopup)->position(), (Vec2{330, 650}));
    EXPECT_EQ(newest(c->DecorPopup)->z(), c->StickerZ);
    EXPECT_EQ(c->SelSticker, 0);

    // A touch elsewhere hides the close buttons; picking b shows its own again.
    h.tap({450, 600});
    h.step();
    EXPECT_EQ(c->SelSticker, 0);
    EXPECT_FALSE(b->child_by_tag(1)->visible());
    h.tap(b->position());
    h.step();
    Node* bClose = b->child_by_tag(1);
    ASSERT_TRUE(bClose->visible());
    // The part of its close button outside every sticker deletes it at touch began.
    const Vec2 corner = b->to_world(bClose->position() + Vec2{15, 15});
    h.audio().clear_events();
    const int d = h.touch_down(corner);
    h.step();
    EXPECT_EQ(c->sticker(502), nullptr);
    EXPECT_EQ(h.audio().events()[0].op, "stop_all_effects");
    EXPECT_EQ(h.effect_count("Dustbeen_move.mp3"), 1);
    EXPECT_EQ(c->SelSticker, 0);
    h.touch_up(d);
    h.step();

    // In category 1 a touch on a sticker picks nothing.
    icon(1);
    h.touch_down(t->position());
    h.step();
    EXPECT_EQ(c->DragSticker, 0);
}

TEST_F(DecorTest, EachCradleKeepsItsOwnStickersAndBakedPicture) {
    // Cradle 1: one sticker, high on the big cradle.
    openDecor(1);
    done();
    h.step();
    const Image before = h.screenshot();
    ASSERT_NE(baked(1), nullptr);
    // No stickers: a transparent picture.
    for (Vec2 p : {kCentre, kBigCradle, Vec2{100, 100}})
        EXPECT_EQ(c->StickerTexture->pixel(int(p.x), int(p.y)).a, 0);

    openDecor(1);
    icon(3);
    button(301);
    h.drag(kCentre, {560, 440}, 0.1);
    h.step();
    Sprite* one = c->sticker(500);
    ASSERT_EQ(one->opacity(), 255);
    done();
    EXPECT_GT(c->StickerTexture->pixel(560, 440).a, 0);
    EXPECT_EQ(c->StickerTexture->pixel(560, 2 * 384 - 440).a, 0);
    EXPECT_TRUE(baked(1)->flip_y());
    EXPECT_FALSE(c->StickerTexture->visible());
    h.step();
    // On the room cradle the sticker stands where it stood on the big cradle, upright.
    const Image after = h.screenshot();
    const auto room = [](Vec2 onBig) {
        return kCradle1 + (onBig - kBigCradle) * 0.85f + Vec2{-1, 3.5f} * 0.85f;
    };
    const Vec2 at = room({560, 440}), mirrored = room({560, 2 * 384 - 440});
    const auto px = [](const Image& i, Vec2 p) { return i.pixel(int(p.x), int(p.y)); };
    EXPECT_NE(px(after, at), px(before, at));
    EXPECT_EQ(px(after, mirrored), px(before, mirrored));

    // Cradle 2 does not see cradle 1's sticker; its own belongs to it.
    openDecor(2);
    EXPECT_FALSE(one->visible());
    icon(4);
    button(402);
    Sprite* two = c->sticker(501);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->opacity(), 254);
    done();
    ASSERT_NE(baked(2), nullptr);
    EXPECT_NE(baked(2)->texture(), baked(1)->texture());

    // Cradle 1 again: its sticker is back, cradle 2's hidden; its bake keeps only its own.
    openDecor(1);
    EXPECT_TRUE(one->visible());
    EXPECT_FALSE(two->visible());
    Texture* cradle2 = baked(2)->texture();
    done();
    EXPECT_EQ(baked(2)->texture(), cradle2);
    EXPECT_EQ(c->StickerTexture->pixel(712, 384).a, 0) << "cradle 2's text sticker is not in cradle 1's picture";
    EXPECT_GT(c->StickerTexture->pixel(560, 440).a, 0);
}

TEST_F(DecorTest, ResetOnCradleTwoClearsOnlyItsStickersAndChoices) {
    openDecor(1);
    button(104);
    icon(2);
    button(203);
    icon(3);
    button(303);
    done();
    // Cradle 2's colour and seat stand below the lists' windows: the lists are scrolled to them.
    openDecor(2);
    button(105);
    icon(2);
    button(205);
    icon(3);
    button(304);
    done();
    ASSERT_EQ(c->Cradle2_ColorNo, 5);
    ASSERT_EQ(c->Cradle2_SitNo, 5);
    ASSERT_TRUE(shows(c->Cradle2_Front, "Main_Cradle_front_5.png"));
    ASSERT_TRUE(shows(c->Cradle2_Sit, "Main_Cradle_Sit_5.png"));
    openDecor(2);
    icon(3);
    button(302);
    ASSERT_EQ(stickers().size(), 3u);

    // No goes back to the category shown before.
    icon(5);
    h.advance(0.15);
    h.audio().clear_events();
    h.tap(kNo);
    EXPECT_EQ(h.effect_count("tap.mp3"), 1);
    EXPECT_FALSE(c->resetOpen());
    EXPECT_EQ(c->MenuNo, 3);
    EXPECT_EQ(c->menuList(3)->position(), kListOpen);
    EXPECT_TRUE(shows(c->menuIcon(3), "Cradel_Main_Icon_sel_3.png"));
    EXPECT_TRUE(shows(c->menuIcon(5), "Cradel_Main_Icon_5.png"));
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(c->menuList(i)->enabled()) << i;
    EXPECT_EQ(c->Cradle2_ColorNo, 5) << "No resets nothing";
    EXPECT_EQ(stickers().size(), 3u);
    // Touches are refused while it closes (0.85 s).
    h.advance(0.3);
    icon(1);
    EXPECT_EQ(c->MenuNo, 3);
    h.advance(0.6);
    EXPECT_FLOAT_EQ(c->ResetPopup->scale_y(), 0);

    icon(5);
    h.advance(0.15);
    h.tap(kYes);
    EXPECT_EQ(c->MenuNo, 1);
    EXPECT_EQ(c->menuList(1)->position(), kListOpen);
    EXPECT_EQ(c->menuList(3)->position(), (Vec2{-510, 315.8f}));
    EXPECT_EQ(c->Cradle2_ColorNo, 1);
    EXPECT_EQ(c->Cradle2_SitNo, 1);
    EXPECT_TRUE(shows(c->BigCradle2_Front, "Main_Cradle_front_1.png"));
    EXPECT_TRUE(shows(c->BigCradle2_Body, "Main_Cradle_1.png"));
    EXPECT_TRUE(shows(c->BigCradle2_Sit, "Main_Cradle_Sit_1.png"));
    EXPECT_EQ(c->Cradle1_ColorNo, 4);
    EXPECT_EQ(c->Cradle1_SitNo, 3);
    EXPECT_TRUE(shows(c->BigCradle1_Front, "Main_Cradle_front_4.png"));
    EXPECT_TRUE(shows(c->BigCradle1_Sit, "Main_Cradle_Sit_3.png"));
    const auto left = stickers();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->tag(), 500);
    h.advance(1);

    // The room cradle keeps its pictures until the next Done; then they are the plain ones.
    EXPECT_TRUE(shows(c->Cradle2_Front, "Main_Cradle_front_5.png"));
    EXPECT_TRUE(shows(c->Cradle2_Sit, "Main_Cradle_Sit_5.png"));
    done();
    EXPECT_TRUE(shows(c->Cradle2_Front, "Main_Cradle_front_1.png"));
    EXPECT_TRUE(shows(c->Cradle2_Body, "Main_Cradle_1.png"));
    EXPECT_TRUE(shows(c->Cradle2_Sit, "Main_Cradle_Sit_1.png"));
    openDecor(1);
    EXPECT_TRUE(left[0]->visible());
    EXPECT_TRUE(shows(c->BigCradle1_Front, "Main_Cradle_front_4.png"));
    done();
    EXPECT_TRUE(shows(c->Cradle1_Front, "Main_Cradle_front_4.png"));
    EXPECT_TRUE(shows(c->Cradle1_Sit, "Main_Cradle_Sit_3.png"));

    // With no popup open a tap where Yes stood resets nothing.
    h.tap(kYes);
    h.tap(kNo);
    EXPECT_EQ(c->Cradle1_ColorNo, 4);
    EXPECT_EQ(stickers().size(), 1u);
}

TEST_F(DecorTest, AStickerHeldOffTheCradleWhenDoneOrACancelEndsTheTouchIsDeletedNotBaked) {
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancel" : "Done");
        openDecor(1);
        icon(3);
        button(303);
        Sprite* s = c->sticker(c->StickerTag - 1);
        const int f = h.touch_down(kCentre);
        h.step();
        h.touch_move(f, cancel ? Vec2{300, 650} : kDone);
        h.step();
        ASSERT_EQ(s->opacity(), 150);
        h.audio().clear_events();
        if (cancel)
            h.touch_cancel(f);
        else
            h.touch_up(f);
        h.step();
        EXPECT_EQ(h.effect_count("Dustbeen_move.mp3"), 1);
        EXPECT_FLOAT_EQ(s->scale(), 0);
        EXPECT_EQ(c->DragSticker, 0);
        // Done still closes the popup; a cancel does nothing more.
        h.advance(0.35);
        EXPECT_FLOAT_EQ(c->DecorPopup->scale(), cancel ? 1 : 0);
        if (cancel) done();
        // Nothing of it is baked where it was let go.
        const Vec2 left = cancel ? Vec2{300, 650} : kDone;
        EXPECT_EQ(c->StickerTexture->pixel(int(left.x), int(left.y)).a, 0);
        // Cradle 2 never gets it.
        openDecor(2);
        EXPECT_FALSE(s->visible() && s->scale() > 0);
        done();
    }

    // A sticker held on the cradle when the touch is cancelled stays, selected.
    openDecor(1);
    icon(3);
    button(304);
    Sprite* s = c->sticker(c->StickerTag - 1);
    const int f = h.touch_down(kCentre);
    h.step();
    h.touch_move(f, {600, 420});
    h.step();
    h.touch_cancel(f);
    h.step();
    EXPECT_EQ(s->opacity(), 255);
    EXPECT_EQ(s->position(), (Vec2{600, 420}));
    EXPECT_EQ(c->SelSticker, s->tag());
    EXPECT_EQ(c->DragSticker, 0);
}

TEST_F(DecorTest, ThePanelComesAtTheFirstDoneAfterBothOpeningsAndAgainOnlyAfterCradleTwo) {
    openDecor(1);
    done();
    EXPECT_EQ(c->RoomPanel->position(), (Vec2{1524, -500}));
    openDecor(2);
    done();
    EXPECT_EQ(c->RoomPanel->position(), (Vec2{0, 0}));
    EXPECT_EQ(c->Cradle2_Body->tag(), 0);
    openDecor(1);
    h.tap(kDone);
    EXPECT_FALSE(c->RoomPanel->is_busy());
    h.advance(0.35);
    openDecor(2);
    h.tap(kDone);
    EXPECT_TRUE(c->RoomPanel->is_busy());
}

TEST_F(DecorTest, PlaysThroughFromTheMapToTheSettingsPanel) {
    openDecor(1);
    button(102);
    icon(3);
    button(301);
    done();
    openDecor(2);
    icon(4);
    button(403);
    done();
    h.advance(0.3);
    for (int m = 1; m <= 7; ++m) {
        if (m != 1) {
            h.tap(c->roomButton(m)->position());
            h.advance(0.3);
        }
        h.tap(c->roomThumb(m, 2)->position());
        h.advance(0.3);
    }
    EXPECT_EQ(c->Panel->Panel_Open, 1);
    EXPECT_TRUE(c->roomTasks().Latched());
    ExpectBackLeavesForTheMap(h, 1);
}

}  // namespace
