// The placeholder art puts what the code tests where the pictures show it: with each tool in hand, its working
// point lies on its picture; each place a target is tested overlaps that target's picture. One case per screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <fstream>
#include <functional>
#include <iterator>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "care/BabyFood_View.h"
#include "care/Bath_viwe.h"
#include "care/Food_View.h"
#include "care/Fruit_Cut.h"
#include "care/SleepingViwe.h"
#include "check_up_player.h"
#include "common/Sprites.h"
#include "common/Thumbs.h"
#include "game_harness.h"
#include "care/BabyDressup.h"
#include "care/ToyPlay_viwe.h"
#include "newborn/Baby_CareHome.h"
#include "newborn/Baby_Check.h"
#include "newborn/Cardle_Decoration.h"
#include "playroom/ABCViweMInigame.h"
#include "playroom/ColorBook_Minigame.h"
#include "playroom/Color_learnviwe.h"
#include "playroom/SapSidi.h"
#include "playroom/ShapeViwe_minigame.h"
#include "pregnancy/BagPacking.h"
#include "pregnancy/Born_View.h"
#include "pregnancy/invitation_cardViwe.h"
#include "playroom/Instrument_Viwe.h"
#include "pregnancy/Mom_Food_View.h"
#include "pregnancy/Mom_Spa.h"
#include "pregnancy/MummyCheckUp.h"
#include "particle/particle_system.h"
#include "render/texture.h"
#include "scene/director.h"
#include "scene/sprite.h"
#include "skeleton/skeleton.h"

using namespace stage;

namespace {

// ---- what a picture draws ------------------------------------------------------------------------------------

Vec2 At(const Node* n) { return n->parent() ? n->parent()->to_world(n->position()) : n->position(); }

// A node's box in the world.
Rect WorldBox(const Node* n) {
    // A node's bounds are given in its parent's space, so only the parent's transform is applied;
    // a node without a parent is taken to be in world space already.
    return n->parent() ? n->parent()->world_transform().apply(n->bounds()) : n->bounds();
}

// How opaque the sprite's own picture is at a world point, from 0 to 255. The point goes into the
// sprite's space, is scaled to a pixel of its texture rectangle, mirrored if the sprite is
// flipped, and read from the texture. It is 0 without a texture or outside the content box. The
// sprite's opacity is not counted, so a faded tool still reads as drawn.
int SpriteAlpha(const Sprite* s, Vec2 world) {
    const Texture* t = s->texture();
    if (!t) return 0;
    const Vec2 c = s->to_local(world);
    const Size size = s->content_size();
    // Both ranges leave out their upper end, which keeps the pixel worked out below inside the
    // rectangle. Written as a negated test, it also turns away a NaN coordinate, for which each
    // comparison is false.
    if (!(c.x >= 0 && c.x < size.w && c.y >= 0 && c.y < size.h)) return 0;
    const Rect& r = s->texture_rect();
    // Content units are scaled to picture pixels, and the row is turned over because local y runs
    // up while picture rows run down. With a 100 x 50 sprite showing a 200 x 100 rectangle, local
    // (10, 10) gives column 20 and row 100 - 1 - 20 = 79.
    int col = int(std::floor(c.x * r.w / size.w));
    int row = int(r.h) - 1 - int(std::floor(c.y * r.h / size.h));
    // The mirroring happens inside the texture rectangle, before its origin is added, so a sprite
    // cut from a larger sheet never reads its neighbour. In a rectangle 200 wide, column 20
    // becomes 179.
    if (s->flip_x()) col = int(r.w) - 1 - col;
    if (s->flip_y()) row = int(r.h) - 1 - row;
    return t->alpha_at(int(r.x) + col, int(r.y) + row);
}

// The most opaque shown slot of the skeleton at the point.
int SkeletonAlpha(SkeletonNode* k, Vec2 world) {
    // Each slot is looked at on its own and the highest alpha wins; slots drawn over each other
    // are not blended. Draw order therefore has no effect on the result.
    SkeletonData* data = k->data();
    int best = 0;
    for (const SlotData& slot : data->slots()) {
        const auto colour = k->slot_color(slot.name);
        const auto name = k->slot_attachment(slot.name);
        // A slot counts only while it is shown: it needs a colour with some alpha and an
        // attachment set at this moment. A clip that hides a slot thus takes its picture out of
        // the check.
        if (!colour || colour->a <= 0 || !name) continue;
        const int a = slot.find_attachment(*name);
        if (a < 0) continue;
        const RegionAttachment& att = slot.attachments[std::size_t(a)];
        // An attachment with a negative region index has no place on a page, and the index is used
        // below to look up the regions.
        if (att.region_index < 0) continue;
        const auto bone = k->bone_world(data->bones()[std::size_t(slot.bone)].name);
        if (!bone) continue;
        // Read from the right: the attachment's scale and rotation, its offset on the bone, the
        // bone in the skeleton, the skeleton in the world. The inverse brings the world point back
        // to the attachment's own space, whose origin is the middle of the picture.
        const Affine m = k->world_transform() * *bone * Affine::translate({att.x, att.y}) *
                         Affine::rotate(att.rotation) * Affine::scale(att.scale_x, att.scale_y);
        const Vec2 l = m.inverse().apply(world);
        const float hw = att.width / 2, hh = att.height / 2;
        // The open end is at the bottom for y and at the right for x, since rows are counted down
        // from the top edge: l.y equal to hh gives row 0, while -hh would give the row just past
        // the region.
        if (!(l.x >= -hw && l.x < hw && l.y > -hh && l.y <= hh)) continue;
        const AtlasRegion& reg = data->regions()[std::size_t(att.region_index)];
        Texture* page = data->page_texture(reg.page);
        if (!page) continue;
        // Half the width moves the origin from the middle to the left edge. For an attachment 40
        // wide on a region 80 pixels wide, l.x = -10 gives (-10 + 20) / 40 * 80 = 40 columns in
        // from the region's left.
        const int col = reg.x + int((l.x + hw) / att.width * float(reg.w));
        const int row = reg.y + int((hh - l.y) / att.height * float(reg.h));
        // The slot's fade counts here, unlike a sprite's opacity: a pixel of alpha 200 in a slot
        // at 0.5 gives 100, which OpaqueAt does not accept as drawn.
        best = std::max(best, int(float(page->alpha_at(col, row)) * colour->a));
    }
    return best;
}

// What the node and its shown subtree draw at the point (the node itself counts shown or not).
int AlphaAt(Node* n, Vec2 world, bool root = true) {
    // A hidden or fully transparent child ends the walk there, so nothing below it counts. The
    // root is let through because callers also ask about pictures that are not on show at that
    // moment, such as covers that are yet to appear.
    if (!root && (!n->visible() || n->opacity() == 0)) return 0;
    int best = 0;
    if (auto* s = dynamic_cast<Sprite*>(n)) best = SpriteAlpha(s, world);
    if (auto* k = dynamic_cast<SkeletonNode*>(n)) best = SkeletonAlpha(k, world);
    // Children are passed with root false, so the exception for hidden nodes holds for the topmost
    // node alone.
    for (Node* c : n->children()) best = std::max(best, AlphaAt(c, world, false));
    return best;
}

// Half of full alpha is the limit, so a picture's soft edge or a faint shadow does not pass for
// the picture itself.
bool OpaqueAt(Node* n, Vec2 world) { return AlphaAt(n, world) >= 128; }

// A place the code tests: a box, or the points within a distance of a centre.
struct Area {
    // For a disc this is the square around it. OpaqueIn walks the square in both cases and lets
    // holds() drop the corners.
    Rect box;
    bool round = false;
    static Area Box(Rect r) { return {r, false}; }
    // A disc of radius 5 at (527, 311.5) is kept as the box (522, 306.5, 10, 10); holds() gets the
    // centre and radius back from it.
    static Area Disc(Vec2 c, float radius) { return {Rect{c.x - radius, c.y - radius, 2 * radius, 2 * radius}, true}; }
    bool holds(Vec2 p) const {
        if (!round) return box.contains(p);
        const Vec2 c = box.center();
        return distance(p, c) <= box.w / 2;
    }
};

// Some point of the area where the picture is opaque.
bool OpaqueIn(Node* picture, const Area& a) {
    // The grid is about 24 steps along the shorter side, but never finer than one unit. A 40 x 40
    // box is sampled every 1.67 units, a 500 x 350 one every 14.6, so in a large area an opaque
    // spot narrower than the step can be passed over.
    const float step = std::max(1.0f, std::min(a.box.w, a.box.h) / 24);
    for (float y = a.box.min_y(); y <= a.box.max_y(); y += step)
        for (float x = a.box.min_x(); x <= a.box.max_x(); x += step)
            if (a.holds({x, y}) && OpaqueAt(picture, {x, y})) return true;
    // Only an area with no opaque sample fails. The check asks for an overlap, not that the area
    // is covered, so a tested box may reach well beyond its picture.
    return false;
}

// ---- the checks ------------------------------------------------------------------------------------------------

void ExpectToolOnPicture(const std::string& what, Node* picture, Vec2 point) {
    // A failed ASSERT leaves only this helper, not the screen function that called it. The caller
    // goes on to its next check, and to lifting its finger.
    ASSERT_NE(picture, nullptr) << what;
    EXPECT_TRUE(OpaqueAt(picture, point)) << what << ": its working point (" << point.x << ", " << point.y
                                          << ") lies off its picture (box " << WorldBox(picture).x << ", "
                                          << WorldBox(picture).y << ", " << WorldBox(picture).w << " x "
                                          << WorldBox(picture).h << ")";
}

// The looser partner of ExpectToolOnPicture: that one needs the very point to be opaque, this one
// any sampled point of the area. The message gives the area's box, which tells apart checks that
// share one description.
void ExpectAreaOnPicture(const std::string& what, Node* picture, const Area& a) {
    ASSERT_NE(picture, nullptr) << what;
    EXPECT_TRUE(OpaqueIn(picture, a)) << what << ": the tested " << (a.round ? "disc" : "box") << " ("
                                      << a.box.x << ", " << a.box.y << ", " << a.box.w << " x " << a.box.h
                                      << ") misses its picture";
}

// A finger that holds what it touched and moves it aside, a tick each.
int Hold(GameHarness& h, Vec2 at, Vec2 aside) {
    // The finger is still down on return, so the caller looks at the tool in hand and then passes
    // the returned id to Lift. Down and move take a tick each, so the pick is handled before the
    // drag begins.
    const int f = h.touch_down(at);
    h.step();
    h.touch_move(f, aside);
    h.step();
    return f;
}

// The step after the release lets the scene handle it before the caller reads or touches anything
// else.
void Lift(GameHarness& h, int f) {
    h.touch_up(f);
    h.step();
}

// Holds the tool taken at `from` over `aside`, checks the working point `probe` marks lies on `picture`, and lets go.
void CheckHeld(GameHarness& h, Vec2 from, Vec2 aside, const std::string& what, Node* picture, Node* probe) {
    // The probe is read between the hold and the lift, because it marks the working point only
    // while the tool is in hand. Pass the tool itself as the probe when its own position is the
    // tested point.
    const int f = Hold(h, from, aside);
    ExpectToolOnPicture(what, picture, At(probe));
    Lift(h, f);
}

// ---- level 1: the face spa ---------------------------------------------------------------------------------------

// Slides set `set` onto the table as the end of the set before it does.
void SpaSet(GameHarness& h, Mom_Spa* s, int set) {
    // Set 1 is on the table when the level opens, so there is nothing to clear or bring in.
    if (set == 1) return;
    for (Sprite* t : {s->Soap_Thumb, s->Shower_Thumb, s->Towel_Thumb, s->Mask1_Thumb, s->Brush1_Thumb, s->Mask2_Thumb,
                      s->Brush2_Thumb, s->EyeMask_Thumb, s->Twizzer_Thumb, s->Pimple_Thumb, s->Cucumber_Thumb,
                      s->Steamer_Thumb}) {
        // Only thumbs on the table, with x from 0 to 1024, are cleared away; those already off the
        // window keep their places.
        if (t->position().x < 0 || t->position().x > 1024) continue;
        DisableThumb(t);
        // A shift of 1200 is more than the window's width, so each thumb ends outside: one at 0
        // goes to 1200 and one at 1024, shifted left, goes to -176. The shower and the towel leave
        // to the left, the rest to the right.
        t->set_position(t->position() + Vec2{t == s->Shower_Thumb || t == s->Towel_Thumb ? -1200.0f : 1200.0f, 0});
    }
    // The set's number has to be in place before Next_Tap is called. Setting it here reaches a set
    // without playing through the ones before it.
    s->NextNo = set;
    s->Next_Tap();
    h.advance(0.5);
}

void FaceSpa(GameHarness& h) {
    h.open_level(1);
    auto* s = h.screen<Mom_Spa>();
    ASSERT_NE(s, nullptr);
    h.advance(0.5);
    const Vec2 aside{512, 300};

    struct Tool {
        const char* what;
        int set;
        Sprite* Mom_Spa::*thumb;
        Sprite* Mom_Spa::*use;
    };
    // The rows must stay in order of their set: the loop below changes the table only when the
    // number changes, and SpaSet clears away whatever stands there.
    const Tool tools[] = {{"soap", 1, &Mom_Spa::Soap_Thumb, &Mom_Spa::Soap_Use},
                          {"shower", 1, &Mom_Spa::Shower_Thumb, &Mom_Spa::Shower_Use},
                          {"towel", 1, &Mom_Spa::Towel_Thumb, &Mom_Spa::Towel_Use},
                          {"mask 1 brush", 2, &Mom_Spa::Brush1_Thumb, &Mom_Spa::Brush1_Use},
                          {"mask 2 brush", 3, &Mom_Spa::Brush2_Thumb, &Mom_Spa::Brush2_Use},
                          {"eye mask", 4, &Mom_Spa::EyeMask_Thumb, &Mom_Spa::EyeMask_Use},
                          {"tweezers", 4, &Mom_Spa::Twizzer_Thumb, &Mom_Spa::Twizzer_Use},
                          {"pimple tool", 4, &Mom_Spa::Pimple_Thumb, &Mom_Spa::Pimple_Use},
                          {"cucumber", 5, &Mom_Spa::Cucumber_Thumb, &Mom_Spa::Cucumber_Use},
                          {"steamer", 5, &Mom_Spa::Steamer_Thumb, &Mom_Spa::Steamer_Use}};
    int set = 1;
    for (const Tool& t : tools) {
        // The assignment inside the call both remembers the new set and passes it on. Soap, shower
        // and towel share set 1 and change nothing; the mask 1 brush then calls SpaSet with 2.
        if (t.set != set) SpaSet(h, s, set = t.set);
        Sprite* thumb = s->*t.thumb;
        // The thumb is enabled and shown directly, so each tool can be taken whatever the play
        // before it would have to do first.
        EnableThumb(thumb);
        thumb->set_visible(true);
        CheckHeld(h, At(thumb), aside, std::string("level 1 ") + t.what, s->*t.use, s->Probe);
        h.advance(2);
    }

    // The boxes stand where the pictures stand while she breathes out (her body at scale 1).
    for (Sprite* body : {s->Mummy1_Body, s->Mummy2_Body}) {
        // A scale action left running would write its own scale again on the next step, and the
        // boxes would be compared with a body in mid-breath.
        body->stop_all();
        body->set_scale(1);
    }
    for (int m = 1; m <= 2; ++m) {
        const auto& hairs = m == 1 ? s->Mummy1_EyeHair : s->Mummy2_EyeHair;
        const auto& hairBoxes = m == 1 ? s->Mummy1_EyeHairBox : s->Mummy2_EyeHairBox;
        const auto& pimples = m == 1 ? s->Mummy1_Pimple : s->Mummy2_Pimple;
        const auto& pimpleBoxes = m == 1 ? s->Mummy1_PimpleBox : s->Mummy2_PimpleBox;
        Sprite* body = m == 1 ? s->Mummy1_Body : s->Mummy2_Body;
        const std::string mother = "level 1 mother " + std::to_string(m);
        // The hairs use the pimples' count too. Hair i is compared with hair box i, and pimple i
        // with pimple box i, so the picture and box lists of a mother must run in the same order.
        for (int i = 0; i < Mom_Spa::kPimples; ++i) {
            ExpectAreaOnPicture(mother + " hair " + std::to_string(i + 1), hairs[std::size_t(i)],
                                Area::Box(WorldBox(hairBoxes[std::size_t(i)])));
            ExpectAreaOnPicture(mother + " pimple " + std::to_string(i + 1), pimples[std::size_t(i)],
                                Area::Box(WorldBox(pimpleBoxes[std::size_t(i)])));
        }
        // The strokes' cells lie under the covers they raise; the face box is a copy of the mask's picture.
        Sprite* covers[] = {m == 1 ? s->Mummy1_Soap : s->Mummy2_Soap, m == 1 ? s->Mummy1_Mask1 : s->Mummy2_Mask1,
                            m == 1 ? s->Mummy1_Mask2 : s->Mummy2_Mask2};
        // These names go with covers by index: soap, mask 1, mask 2. The same SoapBox cells are
        // checked against all three, since one set of cells serves each kind of stroke.
        const char* coverNames[] = {" soap", " mask 1", " mask 2"};
        for (int k = 0; k < 3; ++k)
            for (Sprite* cell : m == 1 ? s->Mummy1_SoapBox : s->Mummy2_SoapBox)
                ExpectAreaOnPicture(mother + coverNames[k] + " cell", covers[k], Area::Box(WorldBox(cell)));
        ExpectAreaOnPicture(mother + " face", covers[1], Area::Box(WorldBox(m == 1 ? s->Mummy1_FaceBox : s->Mummy2_FaceBox)));
        (void)body;
    }
    // The eye mask's rectangles and the right eyes' cucumber rectangles (origin, size).
    ExpectAreaOnPicture("level 1 mother 2 eyes", s->Mummy2_Body, Area::Box({228, 495, 300, 40}));
    // These rectangles are written out in world coordinates and not read from a node, so they have
    // to be changed by hand when the places the level tests change. This one spans x 704 to 1004
    // and y 504 to 544.
    ExpectAreaOnPicture("level 1 mother 1 eyes", s->Mummy1_Body, Area::Box({704, 504, 300, 40}));
    ExpectAreaOnPicture("level 1 mother 2 right eye", s->Mummy2_EyeWhite, Area::Box({293, 510, 35, 30}));
    ExpectAreaOnPicture("level 1 mother 1 right eye", s->Mummy1_EyeWhite, Area::Box({777, 507, 35, 30}));
}

// ---- level 2: the mothers' food and music ---------------------------------------------------------------------

void MothersFood(GameHarness& h) {
    h.open_level(2);
    auto* m = h.screen<Mom_Food_View>();
    ASSERT_NE(m, nullptr);
    // A sticker and its coloured copy share one place on the mother, clear of the sticker popup.
    const float popupBottom = m->Popup->position().y - m->Popup->content_size().h / 2;
    // Mother 1 with k = 3 gives the bones Sticker_1_3 and Sticker_1_3_Copy.
    for (int mother : {1, 2}) {
        SkeletonNode* mom = mother == 1 ? m->Mummy1 : m->Mummy2;
        for (int k = 1; k <= Mom_Food_View::kStickerCount; ++k) {
            const std::string plain = "Sticker_" + std::to_string(mother) + "_" + std::to_string(k);
            const auto bone = mom->bone_world(plain), copy = mom->bone_world(plain + "_Copy");
            // Both bones are dereferenced just below, so a missing one has to end the function
            // here.
            ASSERT_TRUE(bone && copy) << plain;
            const Vec2 at = mom->to_world(bone->apply({0, 0}));
            // The origins of the two bones may lie less than one unit apart, so a sticker does not
            // jump when its coloured copy takes its place.
            EXPECT_LT(distance(at, mom->to_world(copy->apply({0, 0}))), 1) << plain;
            // World y runs up, so staying clear of the popup means lying below its lower edge,
            // with 20 units to spare: a sticker at y 300 needs the edge above 320.
            EXPECT_LT(at.y + 20, popupBottom) << plain << " hides under the popup";
        }
    }
    h.advance(0.5);
    // The glasses are ready once the juice is poured; a child's steps to it are in the level's own tests.
    for (bool left : {true, false}) {
        Mom_Food_View::Glass& g = left ? m->LeftGlass : m->RightGlass;
        // The glass is made fully opaque here instead of playing the pouring of the juice.
        g.Back->set_opacity(255);
        CheckHeld(h, At(g.Back), {512, 640}, left ? "level 2 left glass" : "level 2 right glass", g.Back, m->Probe);
    }
    for (auto [mouth, mother] : {std::pair{m->Mouth1, m->Mummy1}, std::pair{m->Mouth2, m->Mummy2}})
        ExpectAreaOnPicture("level 2 mouth", mother, Area::Box(WorldBox(mouth)));
    // The headphones land within 30 of the ring, on the mother's belly.
    ExpectAreaOnPicture("level 2 headphones on mother 2", m->Mummy2, Area::Disc({301.5f, 336.5f}, 30));
    ExpectAreaOnPicture("level 2 headphones on mother 1", m->Mummy1, Area::Disc({672, 321}, 30));
    // With a radius of 5 this is nearly a point check: the jar has to be drawn almost exactly at
    // the tested place.
    ExpectAreaOnPicture("level 2 jar", m->Jar, Area::Disc({527, 311.5f}, 5));
}

// ---- level 5: the check-up ---------------------------------------------------------------------------------------

void CheckUp(GameHarness& h) {
    CheckUpPlayer p(h);
    p.open();
    // An ASSERT that fails inside the player's helpers returns only from the helper. Without this
    // test the function would go on with a screen that was never reached; the same holds after
    // each reach() and after scan().
    if (::testing::Test::HasFatalFailure()) return;
    MummyCheckUp* c = p.c;
    for (int step = 1; step <= 7; ++step) {
        // Steps 1 to 6 are done on both mothers and step 7 on mother 1 alone, which makes 13
        // rounds in all.
        for (int mother = 1; mother <= (step == 7 ? 1 : 2); ++mother) {
            p.reach(step, mother);
            if (::testing::Test::HasFatalFailure()) return;
            const std::string what = "level 5 step " + std::to_string(step) + " mother " + std::to_string(mother);
            // The tested place, read where the ring stands for this step.
            const Vec2 ring = c->Ring->position();
            // Step 5 tests a distance of 35 around the ring and steps 1 to 4 a 40 x 40 box centred
            // on it. Steps 6 and 7 have no check at the ring; step 6 checks the cream's patch
            // instead.
            Node* mom = c->Mommy_Anim;
            if (step == 5)
                ExpectAreaOnPicture(what + " arm", mom, Area::Disc(ring, 35));
            else if (step <= 4)
                ExpectAreaOnPicture(what + " ring", mom, Area::Box(Rect{ring.x - 20, ring.y - 20, 40, 40}));
            const int f = h.touch_down(p.thumbFor(step)->position());
            h.step();
            h.touch_move(f, {512, 700});
            h.step();
            Sprite* use = p.useFor(step);
            // In steps 1 and 5 the thing in hand works at its own position; in the other steps the
            // working point is the shared probe, which is read while the tool is held.
            const Vec2 point = step == 1 || step == 5 ? At(use) : At(c->Probe);
            ExpectToolOnPicture(what + " tool", use, point);
            if (step == 6) {
                // The tube lays its cream on her belly; the next touch rubs it with the hand.
                h.touch_move(f, p.fingerFor(6));
                h.step();
                // The patch is read while the tube is still held over it. The tube must then be
                // let go before the second touch, since the hand is tested with a finger of its
                // own.
                ExpectAreaOnPicture(what + " patch", mom, Area::Disc(At(p.patch()), 35));
                Lift(h, f);
                const int g = Hold(h, {512, 700}, {512, 690});
                ExpectToolOnPicture(what + " rub hand", c->RubHand, At(c->Probe));
                Lift(h, g);
                h.advance(0.5);
                // Both fingers of this step are already up, so the lift at the end of the loop
                // must not run for it.
                continue;
            }
            if (step == 5) {
                // On the arm, the cuff's bulb is drawn where the pump is tested.
                h.touch_move(f, p.fingerFor(5));
                h.step();
                // The bulb can be checked only if the cuff has gone onto the arm; if it has not,
                // the whole function ends here.
                ASSERT_TRUE(c->CuffOnArm->visible()) << what;
                ExpectAreaOnPicture(what + " bulb", c->CuffOnArm, Area::Box(WorldBox(c->BulbTarget)));
            }
            Lift(h, f);
            h.advance(0.5);
        }
    }
    // The zoom view's stethoscope, its chest piece on the baby.
    p.scan();
    if (::testing::Test::HasFatalFailure()) return;
    p.zoomTape();
    const int f = Hold(h, c->ZoomStethoscopeThumb->position(), {300, 600});
    ExpectToolOnPicture("level 5 zoom stethoscope", c->ZoomStethoscopeUse, At(c->ZoomProbe));
    // The heart's place is taken from ZoomRing while the stethoscope is in hand, and some of the
    // baby has to be drawn within 30 of it.
    ExpectAreaOnPicture("level 5 unborn baby's heart", c->ZoomBaby, Area::Disc(At(c->ZoomRing), 30));
    Lift(h, f);
}

// ---- level 6: the newborns' health check ----------------------------------------------------------------------

void HealthCheck(GameHarness& h) {
    h.open_level(6);
    auto* c = h.screen<Baby_Check>();
    ASSERT_NE(c, nullptr);
    h.advance(0.6);
    const Vec2 aside{512, 620};
    struct Tool {
        const char* what;
        Sprite* Baby_Check::*thumb;
        Sprite* Baby_Check::*use;
        bool page2;
    };
    const Tool tools[] = {{"tissue", &Baby_Check::TissueThumb, &Baby_Check::TissueUse, false},
                          {"stethoscope", &Baby_Check::StethoscopeThumb, &Baby_Check::StethoscopeUse, false},
                          {"thermometer", &Baby_Check::ThermometerThumb, &Baby_Check::ThermometerUse, false},
                          {"ice pack", &Baby_Check::IcePackThumb, &Baby_Check::IcePackUse, false}};
    for (const Tool& t : tools) {
        const int f = Hold(h, At(c->*t.thumb), aside);
        // At this moment the held picture, not the thumb on the table, is what has to lie under
        // the working point.
        Sprite* use = c->*t.use;
        // The tissue wipes with its own box; the others test the probe.
        ExpectToolOnPicture(std::string("level 6 ") + t.what, use, use == c->TissueUse ? At(use) : At(c->Probe));
        Lift(h, f);
        h.advance(0.5);
    }
    // The spoon, filled from the syrup bottle on page 2.
    h.tap(At(c->NextArrow));
    // The waits matter: the page has to be in before the bottle is tapped, and the spoon filled
    // before it is taken.
    h.advance(0.6);
    h.tap(At(c->SyrupBottle));
    h.advance(1.8);
    CheckHeld(h, At(c->Spoon), aside, "level 6 spoon", c->SpoonUse, c->Probe);

    for (bool boy : {true, false}) {
        SkeletonNode* baby = boy ? c->Boy : c->Girl;
        const std::string who = boy ? "level 6 boy " : "level 6 girl ";
        ExpectAreaOnPicture(who + "nose", baby, Area::Box(WorldBox(boy ? c->BoyNose : c->GirlNose)));
        // The nose is tested by its own box, while the mouth, chest and head are tested within 20
        // of a node's position, so only the position of those nodes matters here.
        ExpectAreaOnPicture(who + "mouth", baby, Area::Disc(At(boy ? c->BoyMouth : c->GirlMouth), 20));
        ExpectAreaOnPicture(who + "chest", baby,
                            Area::Disc(At(boy ? c->BoyStethoscopeRing : c->GirlStethoscopeRing), 20));
        ExpectAreaOnPicture(who + "head", baby, Area::Disc(At(boy ? c->BoyIceRing : c->GirlIceRing), 20));
    }
}


// ---- level 7: the cradles ------------------------------------------------------------------------------------------

void Cradles(GameHarness& h) {
    h.open_level(7);
    auto* c = h.screen<Cardle_Decoration>();
    ASSERT_NE(c, nullptr);
    h.advance(0.6);
    h.tap(At(c->Cradle1_Front));
    h.advance(0.6);
    for (int i = 1; i <= Cardle_Decoration::kPartCount; ++i) {
        const std::string what = "level 7 part " + std::to_string(i);
        Sprite* part = c->partUse(i);
        // Moving up by only 4 keeps the part in hand near its thumb. In cradle_steps.h thumb 1 is
        // at (256, 543) and its target at (362, 378.5), about 196 away.
        const int f = Hold(h, At(c->partThumb(i)), At(c->partThumb(i)) + Vec2{0, 4});
        ExpectToolOnPicture(what, part, At(part));
        // The silhouette shows the part's outline where it snaps: its middle and, 6 in from them, its corners.
        const Vec2 target = c->BuildPopup->to_world(c->partTarget(i));
        ExpectAreaOnPicture(what + " snap", c->BuildSilhouette, Area::Disc(target, Cardle_Decoration::kSnapDistance));
        const Size size = part->content_size();
        // Each corner is taken 6 in from the part's edge so that soft or rounded edges do not
        // count. For a part of 100 x 60 the corner (-1, 1) is looked at 44 left of the target and
        // 24 above it.
        for (Vec2 corner : {Vec2{-1, -1}, Vec2{1, -1}, Vec2{-1, 1}, Vec2{1, 1}})
            EXPECT_TRUE(OpaqueAt(c->BuildSilhouette, target + Vec2{corner.x * (size.w / 2 - 6), corner.y * (size.h / 2 - 6)}))
                << what << ": its outline's corner " << corner.x << ", " << corner.y;
        Lift(h, f);
        h.advance(0.3);
    }
    // An outline, not a box: clear between the bed and the ladder, and beside the posts.
    const Vec2 sil = At(c->BuildSilhouette);
    // Without these two checks a solid box as the silhouette would pass everything above. Both
    // points must stay below half opacity.
    EXPECT_FALSE(OpaqueAt(c->BuildSilhouette, sil + Vec2{0, -13})) << "level 7 silhouette between bed and ladder";
    EXPECT_FALSE(OpaqueAt(c->BuildSilhouette, sil + Vec2{-150, -120})) << "level 7 silhouette below the bed";
}

// ---- level 8: care at home -------------------------------------------------------------------------------------------

void CareHome(GameHarness& h) {
    h.open_level(8);
    auto* c = h.screen<Baby_CareHome>();
    ASSERT_NE(c, nullptr);
    h.advance(1.5);
    const Vec2 aside{512, 680};
    struct Tool {
        const char* what;
        int thumb;
        Sprite* Baby_CareHome::*use;
    };
    const Tool tools[] = {{"lotion", 4, &Baby_CareHome::LotionUse},
                          {"powder", 5, &Baby_CareHome::PowderUse},
                          {"milk", 6, &Baby_CareHome::MilkUse}};
    for (const Tool& t : tools) {
        // The numbers 4, 5 and 6 are the thumbs' places on the level's table, and the picture
        // checked is the separate one that appears in hand.
        const int f = Hold(h, At(c->thumb(t.thumb)), aside);
        ExpectToolOnPicture(std::string("level 8 ") + t.what, c->*t.use, At(c->Probe));
        // While the lotion is in hand each drop's place shows its shadow on the baby.
        if (t.thumb == 4)
            for (bool boy : {true, false})
                for (int k = 1; k <= Baby_CareHome::kDrops; ++k)
                    ExpectAreaOnPicture(std::string(boy ? "level 8 boy" : "level 8 girl") + " drop " + std::to_string(k),
                                        boy ? c->Boy : c->Girl,
                                        Area::Box(WorldBox(boy ? c->boyDrop(k) : c->girlDrop(k))));
        Lift(h, f);
        h.advance(1);
    }
    // The rub hand waits at the left once the lotion is on; its place there is the scene's.
    c->RubHand->stop_all();
    // Any running action is stopped first, since it could carry the hand away from this place
    // before the finger comes down on it.
    c->RubHand->set_position(150, 210);
    {
        CheckHeld(h, At(c->RubHand), aside, "level 8 rub hand", c->RubHand, c->Probe);
    }
    // A pacifier and a diaper from their lists.
    for (int tool : {1, 2}) {
        h.tap(At(c->thumb(tool)));
        h.advance(0.4);
        Sprite* item = tool == 1 ? c->pacifierItem(1) : c->diaperItem(1);
        const int f = Hold(h, At(item), aside);
        // The finger carries a copy, not the item in the list, so the copy's picture is the one
        // that must lie under the probe.
        ExpectToolOnPicture(tool == 1 ? "level 8 pacifier" : "level 8 diaper", tool == 1 ? c->PacifierCopy : c->DiaperCopy,
                            At(c->Probe));
        Lift(h, f);
        h.advance(0.4);
    }

    for (bool boy : {true, false}) {
        SkeletonNode* baby = boy ? c->Boy : c->Girl;
        const std::string who = boy ? "level 8 boy " : "level 8 girl ";
        for (int k = 1; k <= Baby_CareHome::kDrops; ++k) {
            Sprite* drop = boy ? c->boyDrop(k) : c->girlDrop(k);
            // The drawn drop and its shadow stand on the drop the lotion tests.
            for (const char* slot : {"cream_drop_%d", "cream_drop_%d_shadow"}) {
                const auto bone = baby->bone_world(NumberedName(slot, k));
                // The bone is dereferenced on the next line, so a skeleton without this slot's
                // bone ends the function here.
                ASSERT_TRUE(bone.has_value()) << slot;
                EXPECT_LT(distance(baby->to_world(bone->apply({0, 0})), At(drop)), 25) << who << NumberedName(slot, k);
            }
        }
        Sprite* mouth = boy ? c->BoyMouth : c->GirlMouth;
        ExpectAreaOnPicture(who + "mouth", baby, Area::Box(WorldBox(mouth)));
        // The space before the underscore belongs to the bone's name. With another spelling the
        // lookup finds nothing and the check below stops the case.
        const auto pacifier = baby->bone_world("Pacifier _1");
        ASSERT_TRUE(pacifier.has_value());
        EXPECT_LT(distance(baby->to_world(pacifier->apply({0, 0})), At(mouth)), 25) << who << "pacifier";
        // The diaper, rub and powder places (origin, size).
        ExpectAreaOnPicture(who + "diaper", baby,
                            Area::Box(boy ? Rect{608.27f, 230, 165, 70} : Rect{254.69f, 230.25f, 165, 70}));
        // The two rub places overlap: the girl's runs from x 70 to 530 and the boy's from 436.5 to
        // 896.5. Each is compared with its own baby only.
        ExpectAreaOnPicture(who + "rub", baby,
                            Area::Box(boy ? Rect{436.5f, 353.5f, 460, 275} : Rect{70, 353.5f, 460, 275}));
        // One rectangle stands for both babies, so each of them has to have something drawn
        // between x 100 and 600 and y 381 and 731.
        ExpectAreaOnPicture(who + "powder", baby, Area::Box({100, 381, 500, 350}));
    }
}

// ---- level 10: the bath --------------------------------------------------------------------------------------------

void Bath(GameHarness& h) {
    // The draws are queued before the level opens; pushed later, they could miss the shuffle they
    // are meant for. They make the germs' order the same on each run.
    h.random().push_for("germ_shuffle", {0, 0, 0, 0});
    h.open_level(10);
    auto* b = h.screen<Bath_viwe>();
    ASSERT_NE(b, nullptr);
    h.advance(1);
    const Vec2 aside{512, 700};
    {
        // The magnifier is its own tool: the sprite that is touched is also the one carried, so it
        // is both the place to take and the picture to check.
        CheckHeld(h, At(b->Magnifier), aside, "level 10 magnifier", b->Magnifier, b->Probe);
        h.advance(1);
    }
    // The loop goes over pointers to the level's two sides, and comparing the address tells which
    // one is in hand for the messages.
    for (Bath_viwe::Side* s : {&b->Boy, &b->Girl}) {
        const std::string who = s == &b->Boy ? "level 10 boy " : "level 10 girl ";
        for (ParticleSystem* spot : s->Spots)
            ExpectAreaOnPicture(who + "hand", s->Baby, Area::Box(Rect{At(spot).x - 44, At(spot).y - 44, 88, 88}));
    }
    // The washing tools, on the table once the germs are gone.
    b->Next_Tap();
    h.advance(1.5);
    struct Tool {
        const char* what;
        Sprite* Bath_viwe::*thumb;
        Sprite* Bath_viwe::*use;
        bool probe;
    };
    const Tool tools[] = {{"shampoo", &Bath_viwe::ShampooThumb, &Bath_viwe::ShampooUse, true},
                          {"soap", &Bath_viwe::SoapThumb, &Bath_viwe::SoapUse, true},
                          {"towel", &Bath_viwe::TowelThumb, &Bath_viwe::TowelUse, false}};
    // The towel has no probe: it is tested at its own position, which is what passing b->*t.use as
    // the last argument does.
    for (const Tool& t : tools) {
        CheckHeld(h, At(b->*t.thumb), aside, std::string("level 10 ") + t.what, b->*t.use, t.probe ? b->Probe : b->*t.use);
        h.advance(1);
    }
    {
        // The shower is taken at its own x but at height 760, not at its position as the other
        // tools are.
        CheckHeld(h, {b->ShowerHead->position().x, 760}, {600, 700}, "level 10 shower", b->ShowerHead, b->Probe);
        h.advance(1);
    }
    for (Bath_viwe::Side* s : {&b->Boy, &b->Girl}) {
        const std::string who = s == &b->Boy ? "level 10 boy " : "level 10 girl ";
        // The foam rises where it is tested.
        for (Sprite* bubble : s->Shampoo) ExpectAreaOnPicture(who + "shampoo bubble", bubble, Area::Box(WorldBox(bubble)));
        for (Sprite* bubble : s->Soap) ExpectAreaOnPicture(who + "soap bubble", bubble, Area::Box(WorldBox(bubble)));
    }
    ExpectAreaOnPicture("level 10 boy body", b->Boy.Baby, Area::Box({567.5f, 352.5f, 200, 400}));
    ExpectAreaOnPicture("level 10 girl body", b->Girl.Baby, Area::Box({160, 386.5f, 200, 400}));
    // The germs, in their popup once a hand is found.
    b->Set_Popup();
    // Set_Popup is called directly, so no hand has to be searched first; the wait lets the popup
    // open before the germs' places are read.
    h.advance(0.5);
    for (SkeletonNode* germ : b->Germs) {
        // The box is not centred: it reaches 30 below the germ's position and 50 above it. A germ
        // at (500, 400) is tested from (470, 370) to (530, 450).
        const Vec2 g = germ->position();
        ExpectAreaOnPicture("level 10 germ", germ, Area::Box({g.x - 30, g.y - 30, 60, 80}));
    }
}

// ---- level 14: bedtime -------------------------------------------------------------------------------------------

void Bedtime(GameHarness& h) {
    h.open_level(14);
    auto* s = h.screen<SleepingViwe>();
    ASSERT_NE(s, nullptr);
    h.advance(0.5);
    for (Sprite* blanket : {s->BoyBlanket, s->GirlBlanket}) {
        // A blanket is tapped only while its opacity is exactly 254. The loop is run twice because
        // the girl's may have to go first: then the first pass skips the boy's and the second one
        // takes it.
        if (blanket->opacity() != 254) continue;
        h.tap(At(blanket));
        h.advance(0.5);
    }
    for (Sprite* blanket : {s->BoyBlanket, s->GirlBlanket}) {
        if (blanket->opacity() != 254) continue;
        h.tap(At(blanket));
        h.advance(0.5);
    }
    h.advance(2.5);
    // The catch areas fly with the bees, through their loops too.
    for (int tick = 0; tick < 8 * 60; tick += 30) {
        for (int k = 0; k < SleepingViwe::kBeeCount; ++k)
            ExpectAreaOnPicture("level 14 bee " + std::to_string(k + 1) + " at " + std::to_string(tick),
                                s->Bees[std::size_t(k)], Area::Box(WorldBox(s->Probes[std::size_t(k)])));
        // 480 ticks in steps of 30 give 16 looks at each bee. Picture and probe are read in the
        // same tick, so the flight itself cannot put them apart.
        h.step(30);
    }
}

// ---- the colour game -------------------------------------------------------------------------------------------

void ColourGame(GameHarness& h) {
    h.open_minigame(8);
    auto* g = h.screen<Color_learnviwe>();
    ASSERT_NE(g, nullptr);
    h.advance(1);
    // The finger takes the drop on the panel, while the sprite that follows it is DragDrop, so
    // that is the one checked against the probe.
    CheckHeld(h, At(g->PanelDrop), {512, 500}, "colour game drop", g->DragDrop, g->Probe);
    // Jar and hit copy are matched by index; the two lists must keep the same order.
    for (int k = 0; k < Color_learnviwe::kItems; ++k)
        ExpectAreaOnPicture("colour game jar " + std::to_string(k + 1), g->JarBack[std::size_t(k)],
                            Area::Box(WorldBox(g->HitCopy[std::size_t(k)])));
}

// ---- the one-baby feeding scene and fruit cutting -------------------------------------------------------------------

Food_View* OpenFood(GameHarness& h, int wish) {
    // The draw is counted from wish 2, so wish 4 is pushed as 2. A wish below 2 would wrap round
    // to a huge unsigned number. The push comes before createScene so that the draw is waiting
    // when the scene asks for it.
    h.random().push_for("wish", {uint32_t(wish - 2)});
    h.settle_all(0.1);
    director().replace(Food_View::createScene());
    h.step(2);
    // Callers have to test the result for null before they use it, as the screen is looked up by
    // type.
    return h.screen<Food_View>();
}

void OneBabyFood(GameHarness& h) {
    Food_View* food = OpenFood(h, Food_View::kMilk);
    ASSERT_NE(food, nullptr);
    h.advance(1);
    ExpectAreaOnPicture("Food_View mouth", food->Baby, Area::Box(WorldBox(food->Mouth)));
    // The bottle, once made, waits on the table; its making is the scene's own test.
    food->MilkBottle->set_position(502, 456);
    food->MilkBottle->set_visible(true);
    {
        // For the bottle the touched and the carried sprite are one, while the spoon and the jug
        // of the popup appear in hand as SpoonUse and JugUse and are tested at PopupProbe.
        CheckHeld(h, At(food->MilkBottle), {300, 300}, "Food_View bottle", food->MilkBottle, food->Probe);
        h.advance(0.5);
    }

    // The milk popup: the spoon from the open tin, then the jug.
    h.tap(At(food->thumb(2)));
    // The lid must be tapped and given time to open before the spoon is taken, since the spoon
    // works from the open tin.
    h.advance(0.5);
    h.tap(At(food->Lid));
    h.advance(0.4);
    {
        const int f = Hold(h, At(food->Spoon), At(food->Spoon) + Vec2{0, -60});
        ExpectToolOnPicture("Food_View spoon", food->SpoonUse, At(food->PopupProbe));
        ExpectAreaOnPicture("Food_View tin", food->Tin, Area::Disc(At(food->Ring), 20));
        Lift(h, f);
        h.advance(0.5);
    }
    // Place, opacity and visibility are all set by hand, because the jug would otherwise come in
    // only after the spoon's work is done.
    food->Jug->set_position(491.5f, 545);
    food->Jug->set_opacity(255);
    food->Jug->set_visible(true);
    {
        CheckHeld(h, At(food->Jug), At(food->Jug) + Vec2{0, -60}, "Food_View jug", food->JugUse, food->PopupProbe);
    }
}

void FruitCut(GameHarness& h) {
    Food_View* food = OpenFood(h, Food_View::kFruit);
    ASSERT_NE(food, nullptr);
    h.advance(1);
    h.tap(At(food->thumb(5)));
    h.advance(0.5);
    h.tap(At(food->fruitThumb(1)));
    h.advance(0.4);
    auto* cut = h.screen<Fruit_Cut>();
    ASSERT_NE(cut, nullptr);
    CheckHeld(h, At(cut->Knife), {800, 900}, "Fruit_Cut knife", cut->KnifeUse, cut->Probe);
    // Lines are counted from 1, and the number of lines is read from the screen because it belongs
    // to the fruit that was chosen. The box of each point on a line has to touch the fruit.
    for (int n = 1; n <= cut->LineCount; ++n)
        for (Sprite* point : cut->line(n))
            ExpectAreaOnPicture("Fruit_Cut line " + std::to_string(n), cut->Fruit, Area::Box(WorldBox(point)));
}


// Screens that test taps on a picture's own box: each such box holds its picture (a box grown to nothing takes
// no tap).
void ExpectBoxesHoldTheirPictures(const std::string& what, const std::vector<Sprite*>& sprites) {
    // The entries must not be null: the box is read here before ExpectAreaOnPicture makes its own
    // null check.
    for (Sprite* s : sprites)
        if (WorldBox(s).w > 0) ExpectAreaOnPicture(what, s, Area::Box(WorldBox(s)));
}

// ---- level 3: the invitation card ------------------------------------------------------------------------------------

void InvitationCard(GameHarness& h) {
    // One opaque sample within 40 of the paper's middle is enough, so a hole right at the middle
    // does not fail the case.
    h.open_level(3);
    auto* v = h.screen<invitation_cardViwe>();
    ASSERT_NE(v, nullptr);
    // A sticker counts where the paper's own pixels are: its holes are left open on purpose.
    ExpectAreaOnPicture("level 3 paper", v->Paper, Area::Disc(At(v->Paper), 40));
}

// ---- level 4: the hospital bags ------------------------------------------------------------------------------------

void HospitalBags(GameHarness& h) {
    h.open_level(4);
    auto* b = h.screen<BagPacking>();
    ASSERT_NE(b, nullptr);
    h.advance(1.5);
    for (int n = 1; n <= BagPacking::kItemCount; ++n) {
        Sprite* t = b->thumb(n);
        // Visibility is read when the loop reaches the item, not at the start, so an item that
        // comes into view during the earlier drags is checked as well.
        if (!t->visible()) continue;
        const int f = Hold(h, At(t), {512, 700});
        // The bag takes what the item's box meets.
        ExpectAreaOnPicture("level 4 item " + std::to_string(n), b->copy(n), Area::Box(WorldBox(b->copy(n))));
        Lift(h, f);
        h.advance(1);
    }
    for (int k = 1; k <= BagPacking::kItemCount; ++k) {
        Sprite* shadow = b->shadow(k);
        ExpectAreaOnPicture("level 4 silhouette " + std::to_string(k), shadow, Area::Box(WorldBox(shadow)));
        // A silhouette is counted to the bag whose position is nearer, and to bag 1 when both are
        // equally far. The bag must then be drawn somewhere inside the silhouette's box.
        const bool bag1 = distance(At(shadow), At(b->Bag1)) <= distance(At(shadow), At(b->Bag2));
        ExpectAreaOnPicture("level 4 silhouette " + std::to_string(k) + " in its bag", bag1 ? b->Bag1 : b->Bag2,
                            Area::Box(WorldBox(shadow)));
    }
}

// ---- the birth -----------------------------------------------------------------------------------------------------

void Birth(GameHarness& h) {
    // The birth has no level number to open, so the scene is put in by hand once the game stands
    // on the map.
    h.to_level_map();
    director().replace(Born_View::createScene());
    h.step(2);
    auto* v = h.screen<Born_View>();
    ASSERT_NE(v, nullptr);
    h.advance(2);
    // A tap anywhere draws the curtain; the hand shows where.
    ExpectToolOnPicture("birth hint hand", v->Hand, At(v->Hand));
}

// ---- level 9: feeding the twins -------------------------------------------------------------------------------------

BabyFood_View* OpenFeeding(GameHarness& h, int wish) {
    // Both draws are queued before the level opens, so that the baby and the wish are settled when
    // the scene picks them. As in OpenFood, the wish is counted from 2.
    h.random().push_for("wish_baby", {1u});
    h.random().push_for("wish", {uint32_t(wish - 2)});
    h.open_level(9);
    auto* f = h.screen<BabyFood_View>();
    if (!f) return nullptr;
    // Waits until the background has stopped moving, but for 600 ticks at most, so a background
    // that stays busy ends in a failed check and not in an endless loop.
    for (int i = 0; i < 600 && f->Background->is_busy(); ++i) h.step();
    return f;
}

void Feeding(GameHarness& h) {
    BabyFood_View* f = OpenFeeding(h, BabyFood_View::kMilk);
    ASSERT_NE(f, nullptr);
    for (int b : {BabyFood_View::kBoy, BabyFood_View::kGirl})
        ExpectAreaOnPicture(b == BabyFood_View::kBoy ? "level 9 boy mouth" : "level 9 girl mouth", f->baby(b),
                            Area::Box(WorldBox(f->mouth(b))));
    // The milk popup: the spoon from the open tin, the jug.
    h.tap(At(f->thumb(BabyFood_View::kMilk)));
    h.advance(0.4);
    h.tap(At(f->Lid));
    h.advance(0.35);
    {
        const int finger = Hold(h, At(f->Spoon), At(f->Spoon) + Vec2{0, -80});
        // Tools inside the popup are tested at ToolTip; the bottle and the glass on the plate,
        // further down, at Probe.
        ExpectToolOnPicture("level 9 spoon", f->SpoonUse, At(f->ToolTip));
        ExpectAreaOnPicture("level 9 tin", f->Tin, Area::Disc(At(f->MilkRing), 20));
        Lift(h, finger);
        h.advance(0.5);
    }
    f->Jug->set_position(641.5f, 335);
    f->Jug->set_visible(true);
    f->Jug->set_opacity(255);
    {
        const int finger = Hold(h, At(f->Jug), At(f->Jug) + Vec2{0, -80});
        ExpectToolOnPicture("level 9 jug", f->JugUse, At(f->ToolTip));
        Lift(h, finger);
        h.advance(0.5);
    }
    ExpectAreaOnPicture("level 9 bottle's mouth", f->BottleBack, Area::Disc({415, 401}, 30));
    // The bottle and the glass wait on the plate once made; their makings are the level's own tests.
    f->MilkPopup->set_scale(0);
    // With the popup scaled to nothing and its overlay set by hand, the plate can be reached
    // without making the milk first.
    f->MilkOverlay->set_opacity(254);
    // An action still running on the bottle would move it off the place given on the next line.
    f->FeedingBottle->stop_all();
    f->FeedingBottle->set_position(871, 294);
    f->FeedingBottle->set_visible(true);
    {
        const int finger = Hold(h, At(f->FeedingBottle), {512, 520});
        ExpectToolOnPicture("level 9 bottle", f->FeedingBottle, At(f->Probe));
        Lift(h, finger);
        h.advance(0.5);
    }
    f->PlateGlass->set_position(870, 324);
    {
        const int finger = Hold(h, At(f->PlateGlass), {512, 520});
        ExpectToolOnPicture("level 9 glass", f->PlateGlass, At(f->Probe));
        Lift(h, finger);
    }
}

// ---- level 11: the play room -----------------------------------------------------------------------------------

void PlayRoom(GameHarness& h) {
    h.open_level(11);
    auto* r = h.screen<Instrument_Viwe>();
    ASSERT_NE(r, nullptr);
    h.advance(3);
    for (int k = 1; k <= Instrument_Viwe::kToyCount; ++k) {
        // Toys that are not on show cannot be picked up, so they are passed over without a check.
        if (!r->thumb(k)->visible()) continue;
        const int f = Hold(h, At(r->thumb(k)), {512, 650});
        // A baby takes what the toy's box meets.
        ExpectAreaOnPicture("level 11 toy " + std::to_string(k), r->copy(k), Area::Box(WorldBox(r->copy(k))));
        Lift(h, f);
        h.advance(1);
    }
    ExpectAreaOnPicture("level 11 boy", r->Boy, Area::Box({219, 213, 200, 300}));
    ExpectAreaOnPicture("level 11 girl", r->Girl, Area::Box({600, 213, 200, 300}));
    std::vector<Sprite*> pictures;
    // Both ends are game numbers and both are included.
    for (int n = Instrument_Viwe::kFirstGame; n <= Instrument_Viwe::kLastGame; ++n) pictures.push_back(r->roomPicture(n));
    ExpectBoxesHoldTheirPictures("level 11 room picture", pictures);
}

// ---- levels 12 and 13: dress-up and the toy ---------------------------------------------------------------------------

void DressUp(GameHarness& h) {
    h.open_level(12);
    auto* d = h.screen<BabyDressup>();
    ASSERT_NE(d, nullptr);
    h.advance(1.5);
    // Buttons and thumbs go into one list and share one description; a failure tells them apart by
    // the box printed in its message.
    std::vector<Sprite*> taps{d->BoyButton, d->GirlButton};
    for (Sprite* t : d->Thumbs) taps.push_back(t);
    ExpectBoxesHoldTheirPictures("level 12 button", taps);
}

void ToyMaking(GameHarness& h) {
    h.open_level(13);
    auto* t = h.screen<ToyPlay_viwe>();
    ASSERT_NE(t, nullptr);
    h.advance(1.5);
    std::vector<Sprite*> taps;
    for (int c = 1; c <= ToyPlay_viwe::kCategoryCount; ++c) taps.push_back(t->categoryThumb(c));
    ExpectBoxesHoldTheirPictures("level 13 category", taps);
}

// ---- the other games ---------------------------------------------------------------------------------------------

void AlphabetGame(GameHarness& h) {
    h.open_minigame(6);
    auto* g = h.screen<ABCViweMInigame>();
    ASSERT_NE(g, nullptr);
    // The long wait lets the board and its tiles come to rest, since their boxes are read only
    // once.
    h.advance(6);
    std::vector<Sprite*> taps;
    for (int n = 1; n <= ABCViweMInigame::kLetters; ++n) {
        taps.push_back(g->tile(n));
        taps.push_back(g->boardPicture(n));
    }
    ExpectBoxesHoldTheirPictures("alphabet game", taps);
}

void ShapeGame(GameHarness& h) {
    h.open_minigame(7);
    auto* g = h.screen<ShapeViwe_minigame>();
    ASSERT_NE(g, nullptr);
    h.advance(1.5);
    // The game shows one shape at a time, so the shape to drag is asked for and not picked by
    // number.
    Sprite* thumb = g->thumbOnShow();
    ASSERT_NE(thumb, nullptr);
    // The shape serves as its own probe: its picture has to be opaque at its own position.
    CheckHeld(h, At(thumb), {512, 400}, "shape game shape", g->DragSprite, g->DragSprite);
    ExpectBoxesHoldTheirPictures("shape game silhouette", {g->Dumy_shap.begin(), g->Dumy_shap.end()});
}

void ColouringBook(GameHarness& h) {
    h.open_minigame(9);
    auto* g = h.screen<ColorBook_Minigame>();
    ASSERT_NE(g, nullptr);
    h.advance(1.5);
    ExpectAreaOnPicture("colouring book page", g->BlankPage, Area::Box(WorldBox(g->BlankPage)));
}

void SnakesAndLadders(GameHarness& h) {
    h.open_minigame(10);
    auto* g = h.screen<SapSidi>();
    ASSERT_NE(g, nullptr);
    h.advance(1.5);
    ExpectBoxesHoldTheirPictures("snakes and ladders dice", {g->ResultFace});
}


// ---- picture on picture ------------------------------------------------------------------------------------------
// The misses a person found by putting a tool's picture on its target's: each works now. A tool is aimed by its
// drawn working part (the picture's tip in the manifest), a target by its picture's visible middle.

const nlohmann::json& Manifest() {
    // The manifest is read and parsed on the first call and then shared by all the tests in the
    // program.
    static const nlohmann::json m = [] {
        std::ifstream in(std::string(STAGE_SOURCE_DIR) + "/assets/manifest.json");
        // The last two arguments turn exceptions off and allow comments in the file. A missing or
        // broken manifest therefore gives a discarded value here, and the first at() on it throws.
        return nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                                     nullptr, false, true);
    }();
    return m;
}

// A point of a sprite's picture given in picture pixels from its top-left, in the world.
Vec2 PicturePoint(const Sprite* s, const nlohmann::json& xy) {
    const float x = xy.at(0).get<float>(), y = xy.at(1).get<float>();
    // Picture pixels count down from the top while local y counts up from the bottom. In a picture
    // 130 high, the pixel (133, 103) is the local point (133, 27).
    return s->to_world({x, s->content_size().h - y});
}

// Where a tool's picture draws its working part.
Vec2 TipOf(const Sprite* s, const std::string& picture) {
    const auto& pictures = Manifest().at("pictures");
    const bool has = pictures.contains(picture) && pictures.at(picture).contains("tip");
    // An EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
    // The test is marked as failed and goes on with the sprite's own position.
    EXPECT_TRUE(has) << picture << " has no tip";
    return has ? PicturePoint(s, pictures.at(picture).at("tip")) : At(s);
}

// The middle of the opaque part of a sprite's picture.
Vec2 VisibleCentre(const Sprite* s) {
    const Texture* t = s->texture();
    const Rect& r = s->texture_rect();
    // The box starts inside out, so the first opaque pixel sets all four sides. If x1 is still -1
    // after the loops, nothing was opaque and the sprite's position is returned.
    int x0 = int(r.w), y0 = int(r.h), x1 = -1, y1 = -1;
    for (int y = 0; y < int(r.h); ++y)
        for (int x = 0; x < int(r.w); ++x)
            if (t->alpha_at(int(r.x) + x, int(r.y) + y) >= 128)
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    if (x1 < 0) return At(s);
    const Size size = s->content_size();
    // The last pixel belongs to the box, hence the + 1: opaque columns 10 to 19 have their middle
    // at 15. If the content is half as wide as the picture, that becomes 7.5. The y value is still
    // measured from the top and is turned over on the next line.
    const float cx = (x0 + x1 + 1) / 2.0f * size.w / r.w, cyTop = (y0 + y1 + 1) / 2.0f * size.h / r.h;
    return s->to_world({cx, size.h - cyTop});
}

// Brings what the held finger carries at `from` onto `to`, with a little wiggle; the finger stays down.
Vec2 Bring(GameHarness& h, int f, Vec2 finger, Vec2 from, Vec2 to) {
    // The carried point keeps its distance from the finger, so the finger moves by the same way
    // the point has to go. With the finger at (512, 300), the tip at (500, 340) and the target at
    // (600, 500), it goes to (612, 460).
    const Vec2 at = finger + (to - from);
    for (Vec2 d : {Vec2{0, 0}, Vec2{2, 0}, Vec2{0, 2}, Vec2{-2, 0}, Vec2{0, -2}, Vec2{0, 0}}) {
        // Each of the six moves takes a tick and stays within 2 units of the aim. A tool that acts
        // on movement gets several moves, and the last one ends exactly on the spot.
        h.touch_move(f, at + d);
        h.step();
    }
    return at;
}

TEST(PictureOnPicture, Level1TweezersPluckTheHairTheirTipsTouchAndTheNeedlePopsThePimple) {
    GameHarness h;
    h.open_level(1);
    auto* s = h.screen<Mom_Spa>();
    ASSERT_NE(s, nullptr);
    h.advance(0.5);
    SpaSet(h, s, 4);
    // The served mother (2) breathes out: her hairs and pimples stand on their boxes.
    s->Mummy2_Body->stop_all();
    s->Mummy2_Body->set_scale(1);
    for (auto [thumb, use, picture] :
         {std::tuple{s->Twizzer_Thumb, s->Twizzer_Use, "Spa_Twizzer_use2.png"},
          std::tuple{s->Pimple_Thumb, s->Pimple_Use, "Pimple_Use.png"}}) {
        EnableThumb(thumb);
        thumb->set_visible(true);
        const Vec2 aside{512, 300};
        const int f = Hold(h, At(thumb), aside);
        const bool tweezers = use == s->Twizzer_Use;
        // The fifth hair and the fifth pimple are the targets, and the same index is used for
        // their boxes in the check below.
        Sprite* target = tweezers ? s->Mummy2_EyeHair[4] : s->Mummy2_Pimple[4];
        Bring(h, f, aside, TipOf(use, picture), VisibleCentre(target));
        // The tag of the box tells that the work is done: 1 for a plucked hair, 2 for a popped
        // pimple. It is read before the finger lifts, so the touch alone must have done it.
        EXPECT_EQ((tweezers ? s->Mummy2_EyeHairBox : s->Mummy2_PimpleBox)[4]->tag(), tweezers ? 1 : 2)
            << (tweezers ? "the hair is plucked" : "the pimple pops");
        Lift(h, f);
        h.advance(1.5);
    }
}

TEST(PictureOnPicture, Level5CapStethoscopeAndCuffBulb) {
    GameHarness h;
    CheckUpPlayer p(h);
    p.open();
    MummyCheckUp* c = p.c;
    // The cap's picture on the ring that marks the head.
    p.reach(1, 1);
    int f = p.pick(1);
    // The thumb's position stands for where the finger is after pick(). Bring needs the finger's
    // true place, or the cap would miss the ring by the difference.
    Bring(h, f, p.thumbFor(1)->position(), VisibleCentre(c->CapUse), At(c->Ring));
    // CharNo moves on to 2 as soon as mother 1 is served, while the finger is still down.
    EXPECT_EQ(c->CharNo, 2) << "the cap is on mother 1";
    Lift(h, f);
    // The chest piece on the ring at the chest.
    p.reach(3, 1);
    f = p.pick(3);
    Bring(h, f, p.thumbFor(3)->position(), TipOf(c->StethoscopeUse, "Baby_Stethoscope-Use.png"), At(c->Ring));
    EXPECT_EQ(c->CharNo, 2) << "mother 1 is listened to";
    Lift(h, f);
    // The cuff on the arm, then a tap on its drawn bulb.
    p.reach(5, 1);
    f = p.pick(5);
    Bring(h, f, p.thumbFor(5)->position(), VisibleCentre(c->CuffDrag), At(c->Ring));
    // The cuff goes onto the arm when it is let go, so the lift must come before the check and the
    // tap on the bulb.
    Lift(h, f);
    ASSERT_TRUE(c->CuffOnArm->visible());
    // The drawn cuff's bulb: the middle of the lower right of its 160 x 130 picture.
    h.tap(PicturePoint(c->CuffOnArm, nlohmann::json::array({133, 103})));
    EXPECT_EQ(c->BulbTarget->tag(), 1) << "one pump";
}

TEST(PictureOnPicture, Level6StethoscopeThermometerAndSpoonWorkWhereTheirPartsTouch) {
    GameHarness h;
    h.open_level(6);
    auto* c = h.screen<Baby_Check>();
    ASSERT_NE(c, nullptr);
    h.advance(0.6);
    const Vec2 aside{512, 620};
    struct Use {
        Sprite* Baby_Check::*thumb;
        Sprite* Baby_Check::*use;
        const char* picture;
        int task;
    };
    for (const Use& u : {Use{&Baby_Check::StethoscopeThumb, &Baby_Check::StethoscopeUse, "Baby_Stethoscope-Use.png",
                             Baby_Check::BoyStethoscopeDone},
                         Use{&Baby_Check::ThermometerThumb, &Baby_Check::ThermometerUse, "Thermometer_use.png",
                             Baby_Check::BoyThermometerDone}}) {
        const int f = Hold(h, At(c->*u.thumb), aside);
        // The stethoscope goes to the ring on the boy's chest and the thermometer to his mouth; a
        // row added to the list needs its own target here.
        const Vec2 target = u.task == Baby_Check::BoyStethoscopeDone ? At(c->BoyStethoscopeRing) : At(c->BoyMouth);
        Bring(h, f, aside, TipOf(c->*u.use, u.picture), target);
        EXPECT_TRUE(c->Tasks.IsDone(u.task)) << u.picture;
        Lift(h, f);
        // The tool's work on the baby has to run out before the next one is picked up.
        h.advance(7);
    }
    h.tap(At(c->NextArrow));
    h.advance(0.6);
    h.tap(At(c->SyrupBottle));
    h.advance(1.8);
    const int f = Hold(h, At(c->Spoon), aside);
    Bring(h, f, aside, TipOf(c->SpoonUse, "Baby_spoon.png"), At(c->BoyMouth));
    EXPECT_TRUE(c->Tasks.IsDone(Baby_Check::SyrupDone)) << "the boy sips from the bowl";
    Lift(h, f);
}

TEST(PictureOnPicture, Level10TheLensOverAHandFindsItsGerms) {
    GameHarness h;
    h.open_level(10);
    auto* b = h.screen<Bath_viwe>();
    ASSERT_NE(b, nullptr);
    h.advance(1);
    // The hand nearest the boy's first dust spot.
    SkeletonNode* boy = b->Boy.Baby;
    Vec2 hand;
    float best = 1e9f;
    for (const char* slot : {"Hand_Left", "Hand_Right"}) {
        // The result is dereferenced unchecked, so the skeleton must have a bone named like each
        // of the two slots.
        const Vec2 at = boy->to_world(boy->bone_world(slot)->apply({0, 0}));
        // The comma keeps both updates under the one condition. The start value of 1e9 makes sure
        // that the first hand is always taken.
        if (distance(at, At(b->Boy.Spots[0])) < best) best = distance(at, At(b->Boy.Spots[0])), hand = at;
    }
    const Vec2 aside{512, 700};
    const int f = Hold(h, At(b->Magnifier), aside);
    Bring(h, f, aside, TipOf(b->Magnifier, "magnifying_glass.png"), hand);
    EXPECT_EQ(b->Boy.Spots[0]->tag(), 1) << "the boy's germs are found";
    Lift(h, f);
}

TEST(PictureOnPicture, Level14EachBeeIsCaughtWhereItIsDrawn) {
    GameHarness h;
    h.open_level(14);
    auto* s = h.screen<SleepingViwe>();
    ASSERT_NE(s, nullptr);
    h.advance(0.5);
    for (int round = 0; round < 2; ++round)
        for (Sprite* blanket : {s->BoyBlanket, s->GirlBlanket})
            if (blanket->opacity() == 254) {
                h.tap(At(blanket));
                h.advance(0.5);
            }
    // The bees come only once the blankets are dealt with, and they need this time to fly in.
    h.advance(4);
    for (int k = 0; k < SleepingViwe::kBeeCount; ++k) {
        // The place is read just before the tap, since the bees keep flying while the ones before
        // them are caught.
        h.tap(At(s->Bees[std::size_t(k)]));
        EXPECT_EQ(s->Probes[std::size_t(k)]->tag(), 1) << "bee " << k + 1;
        h.advance(0.2);
    }
}

TEST(PictureOnPicture, Level2GlassesByTheirStrawsAndHeadphonesOnTheirRing) {
    GameHarness h;
    h.open_level(2);
    auto* m = h.screen<Mom_Food_View>();
    ASSERT_NE(m, nullptr);
    h.advance(0.5);
    m->LeftGlass.Back->set_opacity(255);
    const Vec2 aside{512, 640};
    int f = Hold(h, At(m->LeftGlass.Back), aside);
    // The glass is held by its back, but the tip of the straw is what has to reach the mouth, so
    // the way is measured from the straw's picture.
    Bring(h, f, aside, TipOf(m->LeftGlass.Straw, "Juice_Glass_Straw.png"), At(m->Mouth2));
    EXPECT_EQ(m->Mouth2->tag(), 5) << "mother 2 drinks";
    Lift(h, f);
    // The drink has to be over before the headphones can be taken.
    h.advance(4);
    m->HeadPhoneThumb->set_opacity(255);
    f = Hold(h, At(m->HeadPhoneThumb), aside);
    Bring(h, f, aside, VisibleCentre(m->HeadPhones), {301.5f, 336.5f});
    // DragNo falls back to 0 although the finger is still down: landing ends the drag by itself.
    EXPECT_EQ(m->DragNo, 0) << "the headphones landed";
    Lift(h, f);
}

TEST(PictureOnPicture, Level7EachPartSnapsOnItsOutline) {
    GameHarness h;
    h.open_level(7);
    auto* c = h.screen<Cardle_Decoration>();
    ASSERT_NE(c, nullptr);
    h.advance(0.6);
    h.tap(At(c->Cradle1_Front));
    h.advance(0.6);
    const auto& shadows = Manifest().at("pictures").at("Cardle_Shadow.png").at("shadows");
    // The outlines in the order of the parts.
    const int outline[Cardle_Decoration::kPartCount] = {2, 3, 0, 1};
    for (int i = 1; i <= Cardle_Decoration::kPartCount; ++i) {
        // The list turns a part's number into its outline's place in the manifest: part 1 uses
        // entry 2 and part 3 uses entry 0. A new order of the shadows there needs a new list here.
        const auto& box = shadows.at(std::size_t(outline[i - 1])).at("box");
        // The box is x, y, width and height in picture pixels from the top-left, so [10, 20, 40,
        // 60] has its middle at (30, 50).
        const Vec2 middle = PicturePoint(c->BuildSilhouette, nlohmann::json::array(
                                                                 {box.at(0).get<float>() + box.at(2).get<float>() / 2,
                                                                  box.at(1).get<float>() + box.at(3).get<float>() / 2}));
        const Vec2 from = At(c->partThumb(i));
        const int f = Hold(h, from, from + Vec2{0, 4});
        // The finger already stands 4 above the thumb after Hold, so Bring starts from there and
        // not from the thumb.
        Bring(h, f, from + Vec2{0, 4}, VisibleCentre(c->partUse(i)), middle);
        EXPECT_EQ(c->PartNo, 0) << "part " << i << " snapped";
        Lift(h, f);
        h.advance(0.3);
    }
}

// ---- the table -------------------------------------------------------------------------------------------------

struct Screen {
    const char* name;
    void (*play)(GameHarness&);
    // Left empty, this is the harness's own default window; only the two portrait scenes at the
    // end of the table set it.
    GameHarness::Window window = {};
};

// The names become parts of the test names, so they must differ and may hold only letters, digits
// and underscores. The order has no effect on the results, as each row is played in a harness of
// its own.
const Screen kScreens[] = {{"Level01_FaceSpa", FaceSpa},
                           {"Level02_MothersFood", MothersFood},
                           {"Level03_InvitationCard", InvitationCard},
                           {"Level04_HospitalBags", HospitalBags},
                           {"Level05_CheckUp", CheckUp},
                           {"Birth", Birth},
                           {"Level06_HealthCheck", HealthCheck},
                           {"Level07_Cradles", Cradles},
                           {"Level08_CareHome", CareHome},
                           {"Level09_Feeding", Feeding},
                           {"Level10_Bath", Bath},
                           {"Level11_PlayRoom", PlayRoom},
                           {"Level12_DressUp", DressUp},
                           {"Level13_ToyMaking", ToyMaking},
                           {"Level14_Bedtime", Bedtime},
                           {"AlphabetGame", AlphabetGame},
                           {"ShapeGame", ShapeGame},
                           {"ColourGame", ColourGame},
                           {"ColouringBook", ColouringBook},
                           {"SnakesAndLadders", SnakesAndLadders},
                           {"Food_View", OneBabyFood, {768, 1024}},
                           {"Fruit_Cut", FruitCut, {768, 1024}}};

class PlaceholderPlaces : public ::testing::TestWithParam<Screen> {};

TEST_P(PlaceholderPlaces, EveryWorkingPointAndTestedPlaceLiesOnItsPicture) {
    // The window has to be given when the harness is made, before the row's function opens its
    // screen.
    GameHarness h(GetParam().window);
    GetParam().play(h);
}

// The last argument names each case after its row, so that one screen can be run or found by name
// and not by its index.
INSTANTIATE_TEST_SUITE_P(Screens, PlaceholderPlaces, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& i) { return std::string(i.param.name); });

}  // namespace
