/*
 * Runs a touch-driven spa level in which tools dragged from a sliding bar clean and pamper two
 * mothers. Picking a lit thumb sets ToolNo, each move goes to that tool's handler, and a handler
 * that completes its job clears ToolNo so the later release does nothing more. MomNo says who is
 * served: mother 2 first, then mother 1, except that cucumbers and steamer work on both in either
 * order. Finishing mother 1 lights the next thumb, and the last tool of a set raises NextNo for
 * Next_Tap. Progress is kept in sprite opacity, tags and visibility, plus counters that several
 * tools share and that must be zero when the next tool starts.
 */
#include "pregnancy/Mom_Spa.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "shell/ScreenHelpers.h"
#include "common/Sprites.h"
#include "common/Thumbs.h"
#include "common/LoopSound.h"
#include "common/ToolReturn.h"
#include "common/HintHand.h"
#include "common/LevelFlow.h"
#include "shell/Setting_panel.h"
#include "action/actions.h"
#include "core/random.h"
#include "particle/particle_system.h"
#include "render/frame_animation.h"
#include "scene/progress_bar.h"
#include "scene/sprite.h"

using namespace stage;

namespace {
// Body-space places of the pimples and hairs, layer-space places of their boxes.
constexpr Vec2 kMom2Pimple[9] = {{154, 765.8f},   {219, 767.3f},   {113, 666.8f}, {230, 656.3f}, {141.5f, 629.8f},
                                 {202.5f, 597.8f}, {198.5f, 664.3f}, {185, 742.3f}, {153.5f, 662.3f}};
// Entry i belongs to pimple i above, shifted by (89, -188.8): pimple 0 at (154, 765.8) has its box
// at (243, 577). The mother 2 hair tables keep the same shift. Moving a pimple or hair means
// moving its box too, or the tool will react beside the picture.
constexpr Vec2 kMom2PimpleBox[9] = {{243, 577},       {308, 578.5f}, {202, 478},  {319, 467.5f}, {230.5f, 441},
                                    {291.5f, 409},    {287.5f, 475.5f}, {274, 553.5f}, {242.5f, 473.5f}};
constexpr Vec2 kMom1Pimple[9] = {{151.5f, 749.2f}, {206, 662.2f},   {118.5f, 666.7f}, {159.5f, 605.7f}, {189.5f, 760.2f},
                                 {215, 644.7f},    {158.5f, 686.7f}, {122.5f, 641.7f}, {167.5f, 717.7f}};
// For mother 1 the shift from body space to box is (592.5, -186.7), for pimples and hairs alike:
// (151.5, 749.2) becomes (744, 562.5).
constexpr Vec2 kMom1PimpleBox[9] = {{744, 562.5f}, {798.5f, 475.5f}, {711, 480},  {752, 419}, {782, 573.5f},
                                    {807.5f, 458}, {751, 500},       {715, 455},  {760, 531}};
constexpr Vec2 kMom2Hair[9] = {{138, 733.8f},   {137, 735.8f},   {139, 735.8f},   {141, 734.8f}, {226.5f, 744.3f},
                               {230.5f, 745.3f}, {231.5f, 742.8f}, {236.5f, 737.8f}, {220, 739.8f}};
constexpr Vec2 kMom2HairBox[9] = {{227, 545},       {226, 547},    {228, 547},    {230, 546}, {315.5f, 555.5f},
                                  {319.5f, 556.5f}, {320.5f, 554}, {325.5f, 549}, {309, 551}};
constexpr Vec2 kMom1Hair[9] = {{121.5f, 732.2f}, {121, 733.2f},   {120.5f, 732.2f}, {120, 729.7f}, {125, 728.2f},
                               {207, 734.7f},    {206.5f, 737.2f}, {204.5f, 739.7f}, {206, 735.2f}};
constexpr Vec2 kMom1HairBox[9] = {{714, 545.5f}, {713.5f, 546.5f}, {713, 545.5f}, {712.5f, 543}, {717.5f, 541.5f},
                                  {799.5f, 548}, {799, 550.5f},    {797, 553},    {798.5f, 548.5f}};

// Layer-space centres of the 30 cells spread over the face. Soap, masks and shower count their
// strokes per cell, so the player has to cover the face and cannot finish by rubbing one spot.
constexpr Vec2 kMom1Cell[30] = {
    {723, 569},      {740.5f, 580}, {765, 582.5f}, {790.5f, 580.5f}, {759.5f, 555}, {803, 567.5f}, {709, 560},
    {707.5f, 493.5f}, {724.5f, 482.5f}, {747.5f, 483.5f}, {782, 481}, {796.5f, 487}, {815, 492.5f}, {832, 480},
    {807.5f, 445},   {782.5f, 432}, {735.5f, 429},  {723, 446},       {729.5f, 462}, {753, 462},    {769.5f, 459},
    {787, 462.5f},   {815, 473},    {825, 458},     {832.5f, 513.5f}, {752.5f, 519}, {709.5f, 470}, {730.5f, 560},
    {733.5f, 490},   {732.5f, 470.5f}};
constexpr Vec2 kMom2Cell[30] = {
    {215.5f, 573}, {272, 585},       {313.5f, 570},  {286.5f, 572},  {257.5f, 566.5f}, {206.5f, 551.5f},
    {192.5f, 529.5f}, {187, 508},    {198, 486},     {209.5f, 463},  {231, 453.5f},    {247.5f, 434.5f},
    {267, 418},    {298.5f, 419.5f}, {311, 438},     {307, 455},     {321.5f, 479},    {282.5f, 503.5f},
    {276, 519.5f}, {274, 537},       {298.5f, 568},  {296, 586.5f},  {244, 591},       {250, 461.5f},
    {279, 453},    {300, 481.5f},    {223, 475.5f},  {278.5f, 410.5f}, {330, 569.5f},  {228.5f, 559}};

// Seven water drops per mother, in layer space. The handlers compare their drop counters with a
// literal 7, so a change in length must be carried into those tests.
constexpr Vec2 kMom1Drop[7] = {{753, 587.5f}, {814, 500.5f}, {798, 468},      {754.5f, 535},
                               {716.5f, 487.5f}, {731, 449.5f}, {802, 584.5f}};
constexpr Vec2 kMom2Drop[7] = {{205, 480}, {312, 587}, {223, 595.5f}, {324.5f, 478.5f},
                               {241.5f, 445.5f}, {272, 564}, {269.5f, 498.5f}};

// CompleteBursts: the face tools, and the cucumbers and the steamer.
constexpr Vec2 kMom1Burst{760.5f, 481.5f}, kMom2Burst{290.5f, 484.5f};
constexpr Vec2 kMom1SteamBurst{754, 531.5f}, kMom2SteamBurst{262.5f, 519};

// The eye mask's targets and the cucumber slices' eyes (origin, size).
constexpr Rect kMom2Eyes{228, 495, 300, 40}, kMom1Eyes{704, 504, 300, 40};
constexpr Rect kMom2Eye1{174, 517.5f, 35, 30}, kMom2Eye2{293, 510, 35, 30};
constexpr Rect kMom1Eye1{690, 534, 35, 30}, kMom1Eye2{777, 507, 35, 30};

// Probe offsets from the finger.
constexpr Vec2 kMaskProbe{-85, 220}, kShowerProbe{-110, 90}, kTwizzerProbe{-180, 37}, kPimpleProbe{-70, -70},
    kSteamerProbe{0, 115};

// The thumbs start left of the screen, and one slide brings them in: -340 + 1200 = 860. A second
// slide takes them out on the right at 2060, and the jump back of -2400 puts them at -340 again,
// ready for the next set.
constexpr Vec2 kSlide{1200, 0}, kSlideBack{-2400, 0};
constexpr double kSlideTime = 0.3;

// Strokes a cell takes per mother: the soap, and the masks and the shower.
constexpr int kSoapStrokes = 5, kMaskStrokes = 9;
// Tag values on different sprites: a cucumber slice, a hair's box and a pimple's box. The 1 used
// twice therefore cannot be confused.
constexpr int kSliceCounted = 1, kPlucked = 1, kPopped = 2;

// bounds() is measured in the parent's space, so both nodes must have the same parent for the test
// to mean anything. That is why the body's pimples, hairs and face have separate box sprites
// placed directly on the layer.
bool meets(const Node* a, const Node* b) { return a->bounds().intersects(b->bounds()); }
bool meets(const Node* a, const Rect& r) { return a->bounds().intersects(r); }

// The box of a body part in the layer's space, as the breathing body holds it now.
Rect onLayer(const Node* part) { return part->parent()->local_transform().apply(part->bounds()); }

Action* slide() { return act::sequence({act::wait(0), act::move_by(kSlideTime, kSlide)}); }

// The soap thumb takes back its own picture (a one-frame animation).
Action* soapPictureBack() { return act::animate(FrameAnimation::create({"Mom_Soap_thumb.png"}, 0.01)); }

// The sum is made in int and capped before the cast. Without the cap 250 + 15 = 265 would wrap to
// 9 and a nearly full cover would vanish.
uint8_t raised(uint8_t o, int by) { return uint8_t(o + by > 255 ? 255 : o + by); }
// Stops at 0 in the same way: 1 lowered by 2 gives 0, not 255.
uint8_t lowered(uint8_t o, int by) { return uint8_t(o < by ? 0 : o - by); }
}  // namespace

Scene* Mom_Spa::createScene() { return sceneWith<Mom_Spa>(); }

// ---- set-up ---------------------------------------------------------------------------------------------------

bool Mom_Spa::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, 15);

    const Vec2 win = WinSize();
    const float sx = FitScaleX(), sy = FitScaleY();

    Bg = AddSprite(this, "MomSpa_bg.png", {win.x / 2, win.y / 2});
    Bg->set_scale(sx, sy);

    ProgressBack = AddSprite(this, "Spa_progressbar_back.png", {win.x / 2, 710});
    ProgressBack->set_visible(false);
    ProgressBar = ProgressBar::create("Spa_progressbar_front.png");
    // Origin at the left edge and only the x axis active, so the bar grows from left to right with
    // the percentage.
    ProgressBar->set_fill_origin({0, 0.5f});
    ProgressBar->set_fill_axes({1, 0});
    ProgressBar->set_position(win.x / 2, 710);
    ProgressBar->set_visible(false);
    add_child(ProgressBar);

    buildMother1();
    buildMother2();

    // The probe is never shown. Handlers move it to the working end of the tool and test its box
    // against cells, drops and boxes, so its scale sets how wide a tool reaches.
    Probe = AddSprite(this, "brush.png", {0, 0}, -1);
    Probe->set_scale(0.85f);
    Probe->set_visible(false);
    for (int i = 0; i < kDrops; ++i) {
        for (int m = 1; m <= 2; ++m) {
            const Vec2 at = m == 1 ? kMom1Drop[i] : kMom2Drop[i];
            Sprite* drop = AddSprite(this, "drop.png", at);
            // Anchored at its top edge, so the drop shrinks and grows from there and appears to
            // hang.
            drop->set_anchor({0.5f, 1});
            // Drops exist from the start but are transparent. Opacity is their state: 0 is dry,
            // 255 is a counted wet drop, and the animation below runs regardless.
            drop->set_opacity(0);
            // The halving is done on integers, so the time is one of ten steps from 0 to 1.8
            // seconds: 13 gives 6 and then 1.2. The different times keep the drops from moving in
            // step.
            const double d = double((rand32("drop") % 20) / 2) * 0.2;
            drop->run(act::forever(act::sequence({act::move_to(d, {at.x, at.y - 10}), act::scale_to(0.3, 0),
                                                  act::move_to(0.01, {at.x, at.y + 10}), act::scale_to(0.3, 1)})));
            (m == 1 ? Mummy1_Drop : Mummy2_Drop)[i] = drop;
        }
    }
    // Runs after both mothers are built, because the hints take their positions from the finished
    // pimples and are children of the same body, so they move with her breathing.
    for (int m = 1; m <= 2; ++m) {
        Sprite* body = m == 1 ? Mummy1_Body : Mummy2_Body;
        Nine& pimples = m == 1 ? Mummy1_Pimple : Mummy2_Pimple;
        Nine& hints = m == 1 ? Mummy1_PimpleHint : Mummy2_PimpleHint;
        for (int i = 0; i < kPimples; ++i) {
            hints[i] = AddSprite(body, "Pimpal_Hint.png", pimples[i]->position());
            hints[i]->set_scale(0.6f);
            hints[i]->set_visible(false);
        }
    }

    // Mother 2's idle: no first delay.
    Blink(Mummy2_EyeLid);
    // One breath takes 3.2 seconds. Mother 1 begins hers after a random delay, so the two do not
    // breathe in unison.
    Mummy2_Body->run(act::forever(act::sequence({act::scale_to(1.6, 1, 1.03f), act::scale_to(1.6, 1, 1)})));

    buildThumbs();
    Hand = AddSprite(this, "Inidication_Hnd.png", {250.5f, 536.5f}, 2);
    Hand->set_visible(false);
    buildUseSprites();

    // MomNo must be 2 before any tool is picked, because the next thumb is lit only when mother 1
    // is finished. NextNo has to be set before Next_Tap, which reads it to choose the set.
    MomNo = 2;
    NextNo = 1;
    Next_Tap();

    registerListeners();
    // A drag cut off by the system ends as a release: the tool goes home and its loop stops.
    touchListener->on_cancelled = [this](Touch* t) { onTouchEnded(t); };
    return true;
}

// Builds mother 1, and also the shared cucumber and the hit cells of both mothers. The order of
// the calls matters, since sprites added later at the same level cover earlier ones.
void Mom_Spa::buildMother1() {
    const Vec2 win = WinSize();
    const float sx = FitScaleX(), sy = FitScaleY();
    auto fit = [&](Sprite* s) { s->set_scale(sx, sy); };

    Mummy1_Body = AddSprite(this, "Mom1_Body.png", {770, win.y / 2 - 262});
    // The anchor sits at 35 percent of the height, so the breathing scale stretches the body about
    // that point instead of its middle.
    Mummy1_Body->set_anchor({0.5f, 0.35f});
    fit(Mummy1_Body);
    Sprite* body = Mummy1_Body;
    // Order -1 puts the white and the ball behind the body picture, while the lid is added in
    // front and hides the eye when shown.
    Mummy1_EyeWhite = AddSprite(body, "Mom1_Eye-White-part.png", {169.5f, 704.2f}, -1);
    fit(Mummy1_EyeWhite);
    Mummy1_EyeBall = AddSprite(body, "Mom1_Eyeball.png", {173, 704.7f}, -1);
    fit(Mummy1_EyeBall);
    Mummy1_EyeDirt = AddSprite(body, "Mom1_Eye_mask_Dirt.png", {172.5f, 691.2f});
    Mummy1_EyeLid = AddSprite(body, "Mom1_EB.png", {170.5f, 707.2f});
    Mummy1_EyeLid->set_visible(false);
    fit(Mummy1_EyeLid);
    Mummy1_Cucumber1 = AddSprite(body, "cucumber_use.png", {124, 699.2f});
    Mummy1_Cucumber2 = AddSprite(body, "cucumber_use.png", {209, 701.2f});
    for (Sprite* c : {Mummy1_Cucumber1, Mummy1_Cucumber2}) {
        c->set_visible(false);
        fit(c);
    }

    // The slice that follows the finger is a layer sprite parked below the screen. The two slices
    // on each face are separate sprites that merely become visible when one is laid.
    Cucumber_Use = AddSprite(this, "cucumber_use.png", {209, -501.2f}, 8);
    fit(Cucumber_Use);
    for (int i = 0; i < kPimples; ++i) {
        Mummy1_Pimple[i] = AddSprite(body, "Mom1_Pimple.png", kMom1Pimple[i]);
        Mummy1_EyeHair[i] = AddSprite(body, NumberedName("Mom1_EyeBrow_%d.png", i + 1), kMom1Hair[i]);
        // The box uses the same picture as the pimple, so it has the same size. It stays hidden,
        // and its tag records whether the pimple has been popped.
        Mummy1_PimpleBox[i] = AddSprite(this, "Mom1_Pimple.png", kMom1PimpleBox[i]);
        Mummy1_PimpleBox[i]->set_color(kBlack);
        Mummy1_PimpleBox[i]->set_visible(false);
        Mummy1_EyeHairBox[i] = AddSprite(this, NumberedName("Mom1_EyeBrow_%d.png", i + 1), kMom1HairBox[i]);
        Mummy1_EyeHairBox[i]->set_color({0, 0, 255});
        Mummy1_EyeHairBox[i]->set_visible(false);
    }

    // The hit cells lie under the background: only their boxes count.
    for (int i = 0; i < kCells; ++i) {
        Mummy1_SoapBox[i] = AddSprite(this, "Mom1_Pimple.png", kMom1Cell[i], -1);
        // Tag 0 means no strokes yet. The cell's tag is the stroke count for soap, masks and
        // shower in turn, which is why resetStrokes runs between them.
        Mummy1_SoapBox[i]->set_tag(0);
        Mummy2_SoapBox[i] = AddSprite(this, "Mom1_Pimple.png", kMom2Cell[i], -1);
        Mummy2_SoapBox[i]->set_tag(0);
    }

    // Mother 1's dust lies over her pimples and hairs.
    Mummy1_Dust3 = AddSprite(body, "Mom1_Dust3.png", {177, 693.7f});
    Mummy1_Dust2 = AddSprite(body, "Mom1_Dust2.png", {177, 693.7f});
    Mummy1_Dust1 = AddSprite(body, "Mom1_Dust1.png", {177, 693.7f});
    Mummy1_Soap = AddSprite(body, "Mom1_SoapMask.png", {175, 679.7f});
    Mummy1_Mask1 = AddSprite(body, "Mom1_Mask_1.png", {175, 679.7f});
    Mummy1_FaceBox = AddSprite(this, "Mom1_Mask_1.png", {766.5f, 508});
    Mummy1_FaceBox->set_visible(false);
    Mummy1_Mask2 = AddSprite(body, "Mom1_Mask_2.png", {175, 679.7f});
    // The covers start transparent and gain opacity as they are rubbed in, so the opacity is both
    // the look and the progress.
    for (Sprite* cover : {Mummy1_Soap, Mummy1_Mask1, Mummy1_Mask2}) cover->set_opacity(0);

    // The random 0.2 to 0.6 seconds set mother 1's blinking apart from mother 2's, which starts at
    // once.
    Blink(Mummy1_EyeLid, 0.2 + 0.4 * rand_unit("blink"));
    Mummy1_Body->run(act::sequence({act::wait(0.2 + 0.4 * rand_unit("breath")),
                                    act::forever(act::sequence({act::scale_to(1.6, 1, 1.03f),
                                                                act::scale_to(1.6, 1, 1)}))}));
}

void Mom_Spa::buildMother2() {
    const Vec2 win = WinSize();
    const float sx = FitScaleX(), sy = FitScaleY();
    auto fit = [&](Sprite* s) { s->set_scale(sx, sy); };

    Mummy2_Body = AddSprite(this, "Mom2_Body.png", {266, win.y / 2 - 262});
    Mummy2_Body->set_anchor({0.5f, 0.35f});
    fit(Mummy2_Body);
    Sprite* body = Mummy2_Body;
    Mummy2_EyeWhite = AddSprite(body, "Mom2_Eye-White-part.png", {180.5f, 697.59f}, -1);
    Mummy2_EyeBall = AddSprite(body, "Mom2_Eyeball.png", {182, 698.3f}, -1);
    Mummy2_EyeDirt = AddSprite(body, "Mom2_Eye_dust.png", {182.5f, 680.8f});
    Mummy2_EyeLid = AddSprite(body, "Mom2_EB.png", {182.5f, 700.8f});
    Mummy2_EyeLid->set_visible(false);
    Mummy2_Cucumber1 = AddSprite(body, "cucumber_use.png", {144, 697.8f});
    Mummy2_Cucumber2 = AddSprite(body, "cucumber_use.png", {229, 699.3f});
    for (Sprite* c : {Mummy2_Cucumber1, Mummy2_Cucumber2}) {
        c->set_visible(false);
        fit(c);
    }
    // Mother 2's dust lies under her pimples and hairs.
    Mummy2_Dust3 = AddSprite(body, "Mom2_Dust3.png", {164.5f, 696.3f});
    Mummy2_Dust2 = AddSprite(body, "Mom2_Dust2.png", {164.5f, 696.3f});
    Mummy2_Dust1 = AddSprite(body, "Mom2_Dust1.png", {164.5f, 696.3f});
    for (int i = 0; i < kPimples; ++i) {
        Mummy2_Pimple[i] = AddSprite(body, "Mom2_Pimple.png", kMom2Pimple[i]);
        Mummy2_EyeHair[i] = AddSprite(body, NumberedName("Mom_EyeBrow_%d.png", i + 1), kMom2Hair[i]);
        Mummy2_PimpleBox[i] = AddSprite(this, "Mom2_Pimple.png", kMom2PimpleBox[i]);
        Mummy2_PimpleBox[i]->set_visible(false);
        Mummy2_EyeHairBox[i] = AddSprite(this, NumberedName("Mom_EyeBrow_%d.png", i + 1), kMom2HairBox[i]);
        Mummy2_EyeHairBox[i]->set_visible(false);
    }
    Mummy2_Soap = AddSprite(body, "Mom2_SoapMask.png", {178, 678.8f});
    Mummy2_Mask1 = AddSprite(body, "Mom2_Mask_1.png", {173.5f, 679.8f});
    Mummy2_Mask2 = AddSprite(body, "Mom2_Mask_2.png", {173.5f, 679.8f});
    for (Sprite* cover : {Mummy2_Soap, Mummy2_Mask1, Mummy2_Mask2}) cover->set_opacity(0);
    // Mother 2's hit cells are not made here; buildMother1 has already added them.
    Mummy2_FaceBox = AddSprite(this, "Mom2_Mask_1.png", {260.5f, 509});
    Mummy2_FaceBox->set_visible(false);
}

void Mom_Spa::buildThumbs() {
    const Vec2 win = WinSize();
    const float sx = FitScaleX(), sy = FitScaleY();

    Table = AddSprite(this, "MomSpaTable.png", {win.x / 2, 65});
    Table->set_scale(sx, sy);

    struct Thumb {
        Sprite** Field;
        const char* Picture;
        Vec2 At;
    };
    // Three columns at -1030, -685 and -340 land at 170, 515 and 860 after one slide. Tools of
    // different sets share a column because only one set is on the bar at a time. Each mask has
    // its brush next to it, and the two move as a pair.
    const Thumb thumbs[] = {{&Soap_Thumb, "Mom_Soap_thumb.png", {-1030, 75}},
                            {&Shower_Thumb, "Mom_Shower_thumb.png", {-685, 75}},
                            {&Towel_Thumb, "Mom_Towel_thumb.png", {-340, 75}},
                            {&Mask1_Thumb, "Spa_Panel_Mask1.png", {-1030, 93}},
                            {&Brush1_Thumb, "Spa_Panel_Brush1.png", {-1036, 45}},
                            {&Mask2_Thumb, "Spa_Panel_Mask2.png", {-1030, 93}},
                            {&Brush2_Thumb, "Spa_Panel_Brush2.png", {-1036, 45}},
                            {&EyeMask_Thumb, "Mom_eye_mask_thumb.png", {-1030, 75}},
                            {&Twizzer_Thumb, "Spa_Twizzer_Thumb.png", {-685, 75}},
                            {&Pimple_Thumb, "Pimpl_Thumb.png", {-340, 75}},
                            {&Cucumber_Thumb, "Mom_cucumer_thumb.png", {-1030, 75}},
                            {&Steamer_Thumb, "Mom_Steamer_thumb.png", {-685, 105}}};
    for (const Thumb& t : thumbs) {
        *t.Field = AddSprite(this, t.Picture, t.At);
        (*t.Field)->set_scale(sx, sy);
    }
    // These two dragged tools are made with the thumbs, but they stay out of the table because
    // they are never picked themselves and need no disabled state.
    Soap_Use = AddSprite(this, "SoapUse.png", {-685, 105});
    Soap_Use->set_scale(sx, sy);
    Pimple_Use = AddSprite(this, "Pimple_Use.png", {-685, 105});
    Pimple_Use->set_scale(sx, sy);
    // A pick requires full opacity, so disabling them here means a tool can be used only after
    // Next_Tap or the preceding tool has lit its thumb.
    for (const Thumb& t : thumbs) DisableThumb(*t.Field);
}

void Mom_Spa::buildUseSprites() {
    const float sx = FitScaleX(), sy = FitScaleY();
    // A parking place below the screen for tools that have not been picked yet.
    const Vec2 below{385.57f * sx, -520 * sy};

    auto use = [&](const char* picture, Vec2 anchor, Vec2 at) {
        Sprite* s = AddSprite(this, picture, at);
        s->set_anchor(anchor);
        return s;
    };
    // The anchor is the point held at the finger. For the brushes it is near the lower right
    // corner, so the bristles lie up and to the left, where the probe offset points.
    Shower_Use = use("ShowerUse.png", {0.15f, 0.9f}, below);
    Towel_Use = use("Towel_use.png", {0.5f, 0.5f}, below);
    Brush1_Use = use("Spa_UseBrush1.png", {0.9f, 0.1f}, below);
    Brush2_Use = use("Spa_UseBrush2.png", {0.9f, 0.1f}, below);
    // The worn eye masks are children of the bodies and breathe with them. The one being dragged
    // is a layer sprite that uses mother 2's picture for both mothers.
    Mummy1_EyeMask = AddSprite(Mummy1_Body, "Mom_1EyeMask.png", {172 * sx, 689.7f});
    Mummy1_EyeMask->set_opacity(0);
    Mummy2_EyeMask = AddSprite(Mummy2_Body, "Mom_2EyeMask.png", {182.5f, 677.3f});
    Mummy2_EyeMask->set_opacity(0);
    EyeMask_Use = use("Mom_2EyeMask.png", {0.5f, 0.5f}, {182.5f, -677.3f});
    Twizzer_Use = use("Spa_Twizzer_use2.png", {0.9f, 0.3f}, below);
    Steamer_Use = use("Steamer_use.png", {0.5f, 0.2f}, {385.57f * sx, -820 * sy});

    // The water and the steam are children of their tools, so they follow the drag without any
    // code in the move handlers.
    Shower_Particle = ParticleSystem::create("shower2.plist");
    Shower_Particle->set_position_type(PositionType::relative);
    Shower_Particle->set_position(17, Shower_Use->content_size().h - 60);
    Shower_Use->add_child(Shower_Particle);
    Steam_Particle = ParticleSystem::create("steam.plist");
    Steam_Particle->set_position_type(PositionType::grouped);
    Steam_Particle->set_position(Steamer_Use->content_size().w / 2, 165);
    Steamer_Use->add_child(Steam_Particle);
}

// Gathers one mother's sprites so that a handler can be written once for both. The values are
// matched by position, so their order must follow the fields of Mother. Any number other than 1
// gives mother 2.
Mom_Spa::Mother Mom_Spa::mother(int no) {
    if (no == 1)
        return {1,           Mummy1_EyeLid,   Mummy1_FaceBox, Mummy1_Soap,    Mummy1_Mask1, Mummy1_Mask2,
                Mummy1_Dust1, Mummy1_Dust2,   Mummy1_Dust3,   Mummy1_SoapBox, Mummy1_Drop,  Mummy1_EyeHair,
                Mummy1_EyeHairBox, Mummy1_Pimple, Mummy1_PimpleBox, Mummy1_PimpleHint, kMom1Burst};
    return {2,           Mummy2_EyeLid,   Mummy2_FaceBox, Mummy2_Soap,    Mummy2_Mask1, Mummy2_Mask2,
            Mummy2_Dust1, Mummy2_Dust2,   Mummy2_Dust3,   Mummy2_SoapBox, Mummy2_Drop,  Mummy2_EyeHair,
            Mummy2_EyeHairBox, Mummy2_Pimple, Mummy2_PimpleBox, Mummy2_PimpleHint, kMom2Burst};
}

// ---- shared steps ---------------------------------------------------------------------------------------------

void Mom_Spa::Blink(Sprite* lid, double delay, bool hideFirst) {
    // One cycle lasts 2 seconds, with the lid shown for 0.25 of them. If the lid is already shown
    // and hideFirst is false, it stays down for 0.3 + 0.25 = 0.55 seconds before it first opens.
    std::vector<Action*> blink;
    if (hideFirst) blink.push_back(act::hide());
    for (Action* a : std::initializer_list<Action*>{act::wait(0.3), act::show(), act::wait(0.25), act::hide(),
                                                    act::wait(1.45)})
        blink.push_back(a);
    Action* loop = act::forever(act::sequence(std::move(blink)));
    // The delay stands outside the loop, so it applies once and not to each blink.
    lid->run(delay > 0 ? act::sequence({act::wait(delay), loop}) : loop);
}

// Starting a second endless loop on a lid that already blinks would leave two loops showing and
// hiding it against each other.
void Mom_Spa::BlinkIfIdle(Sprite* lid, bool hideFirst) {
    if (!lid->is_busy()) Blink(lid, 0, hideFirst);
}

// The running blink has to be stopped first, or its next hide step would open the eye again. The
// lid then stays down until a blink is started.
void Mom_Spa::shutEyes(const Mother& m) {
    m.Lid->stop_all();
    m.Lid->set_visible(true);
}

void Mom_Spa::showProgress() {
    // A visible bar belongs to a job that was interrupted by putting the tool down. Leaving early
    // keeps its percentage, so picking the tool up again does not show zero.
    if (ProgressBack->visible()) return;
    ProgressBar->set_percent(0);
    ProgressBack->set_visible(true);
    ProgressBar->set_visible(true);
}

void Mom_Spa::hideProgress() {
    ProgressBack->set_visible(false);
    ProgressBar->set_visible(false);
}

// Must run before the next tool that counts strokes. Cells left at 5 by the soap would allow the
// shower only 4 more each, 30 * 4 = 120, far short of the 236 strokes it needs.
void Mom_Spa::resetStrokes() {
    for (Sprite* c : Mummy1_SoapBox) c->set_tag(0);
    for (Sprite* c : Mummy2_SoapBox) c->set_tag(0);
}

// What every tool does when it finishes a mother: the burst and the switch to the other one.
void Mom_Spa::done(const Mother& m, Vec2 at) {
    CompleteBurst(this, at, 0);
    // Handlers keep the record they fetched before this call, so their later tests of m.No still
    // refer to the mother just finished, not to the one now due.
    MomNo = m.No == 1 ? 2 : 1;
}

// ---- the tool bar ---------------------------------------------------------------------------------------------

void Mom_Spa::Next_Tap() {
    // The thumb lights up only after its slide, so it cannot be picked while moving in. Thumbs
    // that use the plain slide arrive unlit and wait for the tool before them.
    auto ready = [](double wait) {
        std::vector<Action*> steps{act::wait(0), act::move_by(kSlideTime, kSlide)};
        if (wait > 0) steps.push_back(act::wait(wait));
        steps.push_back(ThumbOn());
        return act::sequence(std::move(steps));
    };
    switch (NextNo) {
        case 1:
            PhaseNo = 1;
            Soap_Thumb->run(ready(0.1));
            Shower_Thumb->run(slide());
            Towel_Thumb->run(slide());
            break;
        case 2:
        case 3:
            // PhaseNo tells the shower which cover to rinse and which layer of dust to fade, and
            // the towel which thumbs to send away.
            PhaseNo = NextNo;
            (NextNo == 2 ? Mask1_Thumb : Mask2_Thumb)->run(ready(0));
            (NextNo == 2 ? Brush1_Thumb : Brush2_Thumb)->run(ready(0));
            Shower_Thumb->run(slide());
            Towel_Thumb->run(slide());
            break;
        // PhaseNo keeps its 3 during this set. Nothing here reads it, because shower and towel
        // stay off the bar.
        case 4:
            Pimple_Thumb->run(slide());
            Twizzer_Thumb->run(slide());
            EyeMask_Thumb->run(ready(0));
            break;
        case 5:
            // With 5 the towel closes the level instead of calling for another set.
            PhaseNo = 5;
            Cucumber_Thumb->run(ready(0));
            Steamer_Thumb->run(slide());
            Towel_Thumb->run(slide());
            break;
        default: break;
    }
}

// ---- touch began: picking -------------------------------------------------------------------------------------

bool Mom_Spa::onTouchBegan(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    // Opacity 255 is the sign of a lit thumb. Visibility is not checked, so a tool flying home can
    // be caught by touching its thumb's place.
    auto ready = [&](Sprite* thumb) { return thumb->bounds().contains(p) && thumb->opacity() == 255; };
    // Either picture of the pair may be touched, but only the mask's opacity is asked. Both must
    // therefore be lit and disabled together.
    auto pair = [&](Sprite* mask, Sprite* brush) {
        return (mask->bounds().contains(p) || brush->bounds().contains(p)) && mask->opacity() == 255;
    };
    // A tool picked again while it flies home is taken from the finger; its pending return is dropped.
    auto take = [&](Sprite* use, Sprite* thumb) {
        DropToolReturn(use, thumb);
        use->set_position(p);
    };

    int tool = 0;
    if (ready(Soap_Thumb))
        tool = 1;
    else if (ready(Shower_Thumb))
        tool = 2;
    else if (ready(Towel_Thumb))
        tool = 3;
    else if (pair(Mask1_Thumb, Brush1_Thumb))
        tool = 4;
    else if (pair(Mask2_Thumb, Brush2_Thumb))
        tool = 5;
    else if (ready(EyeMask_Thumb))
        tool = 6;
    else if (ready(Twizzer_Thumb))
        tool = 7;
    else if (ready(Pimple_Thumb))
        tool = 8;
    else if (ready(Cucumber_Thumb))
        tool = 9;
    else if (ready(Steamer_Thumb) && Steamer_Thumb->visible())
        tool = 10;

    switch (tool) {
        case 1:
            PlayEffect("tap.mp3");
            showProgress();
            take(Soap_Use, Soap_Thumb);
            // The soap thumb stays on the bar and only changes its picture, which is why its
            // return needs a step to restore the first one.
            Soap_Thumb->set_picture("soap_thumb_2.png");
            break;
        case 2:
            // One SoundId is shared by the loops of the tools, so whatever loop it still holds is
            // ended before the new one begins.
            StopLoopSound(SoundId);
            StartLoopSound(SoundId, "p1_p2_p4_shower.mp3");
            PlayEffect("tap.mp3");
            take(Shower_Use, Shower_Thumb);
            Shower_Thumb->set_visible(false);
            // Soap, brushes, towel and eye mask set no scale and work with the last one. The soap
            // gets the 0.85 from init, while the brushes and the eye mask get the 1.5 left here by
            // the shower.
            Probe->set_scale(1.5f);
            break;
        case 3:
            PlayEffect("tap.mp3");
            take(Towel_Use, Towel_Thumb);
            Towel_Thumb->set_visible(false);
            break;
        case 4:
        case 5: {
            PlayEffect("tap.mp3");
            showProgress();
            Sprite* brush = tool == 4 ? Brush1_Thumb : Brush2_Thumb;
            take(tool == 4 ? Brush1_Use : Brush2_Use, brush);
            brush->set_visible(false);
            break;
        }
        case 6:
            PlayEffect("tap.mp3");
            take(EyeMask_Use, EyeMask_Thumb);
            break;
        case 7:
            PlayEffect("tap.mp3");
            Probe->set_scale(0.2f);
            Twizzer_Thumb->set_visible(false);
            take(Twizzer_Use, Twizzer_Thumb);
            break;
        case 8:
            PlayEffect("tap.mp3");
            Probe->set_scale(0.3f);
            Pimple_Thumb->set_visible(false);
            take(Pimple_Use, Pimple_Thumb);
            break;
        case 9:
            PlayEffect("tap.mp3");
            Probe->set_scale(1);
            take(Cucumber_Use, Cucumber_Thumb);
            break;
        case 10:
            StopLoopSound(SoundId);
            StartLoopSound(SoundId, "p3_steam face.mp3");
            PlayEffect("tap.mp3");
            Probe->set_scale(1);
            Steamer_Thumb->set_visible(false);
            take(Steamer_Use, Steamer_Thumb);
            break;
        // Nothing was picked: the touch is still accepted, but no tool is set by it.
        default: return true;
    }
    // From here on the moves go to the picked tool's handler. Cucumber and steamer get no hint
    // hand.
    ToolNo = tool;
    if (tool <= 8) HandIndication();
    return true;
}

// Shows how to use the picked tool on the mother now due. Pimples get marks on the face, tweezers
// a stroke along each brow, the eye mask a pulse at each eye, and tools 1 to 5 share a zigzag over
// the face.
void Mom_Spa::HandIndication() {
    const bool mom1 = MomNo == 1;
    switch (ToolNo) {
        case 8: {
            const Mother m = mother(mom1 ? 1 : 2);
            for (int i = 0; i < kPimples; ++i)
                if (m.PimpleBox[i]->tag() != kPopped) m.PimpleHint[i]->set_visible(true);
            return;
        }
        case 7:
            if (mom1)
                HintHand(Hand, {HintJump({721.5f, 503}), HintShow(), HintWait(0.1), HintMoveBy({40, 2}, 0.9),
                                HintWait(0.1), HintJump({801.5f, 500}), HintWait(0.1), HintMoveBy({42, 5}, 0.9),
                                HintWait(0.1), HintHide()});
            else
                HintHand(Hand, {HintJump({196.5f, 500.5f}), HintShow(), HintWait(0.1), HintMove({244.5f, 515.5f}, 0.8),
                                HintJump({286.5f, 504.5f}), HintMove({344.5f, 529}, 0.6), HintWait(0.1), HintHide()});
            return;
        case 6: {
            const Vec2 a = mom1 ? Vec2{739, 451.5f} : Vec2{255, 434.5f};
            const Vec2 b = mom1 ? Vec2{820, 452} : Vec2{343, 437};
            HintHand(Hand, {HintJump(a), HintShow(), HintWait(0.1), HintPulse(3, 0.95f), HintHide(), HintJump(b),
                            HintShow(), HintWait(0.1), HintPulse(3, 0.95f), HintHide()});
            return;
        }
        default:
            if (mom1)
                HintHand(Hand, {HintJump({719, 541.5f}), HintShow(), HintWait(0.1), HintMove({809.5f, 538}, 0.5),
                                HintMove({731, 423.5f}, 0.8), HintMove({848.5f, 406.5f}, 0.6), HintWait(0.1),
                                HintHide()});
            else
                HintHand(Hand, {HintJump({250.5f, 536.5f}), HintShow(), HintWait(0.1), HintMove({345, 536.5f}, 0.5),
                                HintMove({242, 424}, 0.8), HintMove({356.5f, 408}, 0.6), HintWait(0.1), HintHide()});
            return;
    }
}

// ---- touch ended: putting back --------------------------------------------------------------------------------

void Mom_Spa::onTouchEnded(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    // Comes before the switch so that the loop ends on any release, including one after the
    // handler has already cleared ToolNo.
    StopLoopSound(SoundId);
    auto blinkAgain = [this] {
        BlinkIfIdle(Mummy1_EyeLid);
        BlinkIfIdle(Mummy2_EyeLid);
    };
    auto putBack = [this](Sprite* use, Sprite* thumb) {
        StopHintHand(Hand);
        ToolReturn(use, thumb, kReturnK);
    };
    switch (ToolNo) {
        case 1:
            StopHintHand(Hand);
            ToolReturn(Soap_Use, Soap_Thumb, kReturnK, ReturnEnd::park, {soapPictureBack()});
            break;
        case 2: putBack(Shower_Use, Shower_Thumb); break;
        case 3: putBack(Towel_Use, Towel_Thumb); break;
        case 4: putBack(Brush1_Use, Brush1_Thumb); break;
        case 5: putBack(Brush2_Use, Brush2_Thumb); break;
        // A mask let go short of the eyes is replaced by a second sprite that drops off the
        // screen, while the dragged one is parked. The thumb was never hidden, so no return flight
        // is needed.
        case 6: {
            StopHintHand(Hand);
            Sprite* fall = AddSprite(this, "Mom_2EyeMask.png", p);
            fall->run(act::move_to(0.3, {p.x, -300}));
            EyeMask_Use->set_position(-300, -300);
            break;
        }
        case 7: putBack(Twizzer_Use, Twizzer_Thumb); break;
        case 8:
            putBack(Pimple_Use, Pimple_Thumb);
            for (Sprite* h : Mummy1_PimpleHint) h->set_visible(false);
            for (Sprite* h : Mummy2_PimpleHint) h->set_visible(false);
            break;
        case 9: {
            Sprite* fall = AddSprite(this, "cucumber_use.png", p, 2);
            fall->run(act::move_to(0.5, {p.x, -400}));
            Cucumber_Use->set_position(-300, -400);
            ToolNo = 0;
            // Leaves before blinkAgain. Lids under laid slices are shut and idle, so they would
            // count as free and begin to blink beneath the cucumber. The steamer case leaves early
            // for the same reason.
            return;
        }
        case 10:
            putBack(Steamer_Use, Steamer_Thumb);
            ToolNo = 0;
            return;
        default: return;
    }
    // Washing shuts the eyes and stops the blink. If the tool is put down halfway, this is what
    // lets the mother open them again.
    blinkAgain();
    ToolNo = 0;
}

void Mom_Spa::onKeyReleased(int code) {
    if (code == kKeyBack) BackToLevelScreen();
}

// ---- touch moved: the tools -----------------------------------------------------------------------------------

void Mom_Spa::onTouchMoved(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    switch (ToolNo) {
        case 1: soapMoved(p); break;
        case 2: showerMoved(p); break;
        case 3: towelMoved(p); break;
        case 4:
        case 5: maskMoved(p, ToolNo); break;
        case 6: eyeMaskMoved(p); break;
        case 7: twizzerMoved(p); break;
        case 8: pimpleMoved(p); break;
        case 9: cucumberMoved(p); break;
        case 10: steamerMoved(p); break;
        default: break;
    }
}

// Each move adds 2 to the soap's opacity for every cell under the probe, up to 5 times per cell.
// The job ends above 250, so at 252 after 126 strokes, out of the 150 that 30 cells allow. At
// least 26 cells must be touched.
void Mom_Spa::soapMoved(Vec2 p) {
    Probe->set_position(p);
    Soap_Use->set_position(p);
    const Mother m = served();
    if (meets(Soap_Use, m.FaceBox)) {
        shutEyes(m);
        StartLoopSound(SoundId, "soap_mask.mp3");
    } else {
        StopLoopSound(SoundId);
    }
    for (Sprite* cell : m.Cell) {
        if (!meets(cell, Probe) || cell->tag() == kSoapStrokes || m.Soap->opacity() == 255) continue;
        StopHintHand(Hand);
        m.Soap->set_opacity(raised(m.Soap->opacity(), 2));
        ProgressBar->set_percent(float(m.Soap->opacity() * 100 / 255));
        cell->set_tag(cell->tag() + 1);
        if (m.Soap->opacity() <= 250) continue;

        // The soap is done on her.
        Blink(m.Lid, 0.2 + 0.4 * rand_unit("blink"));
        done(m, m.Burst);
        // Filling up the last few steps to 255 also closes the cover, since the test at the top of
        // the loop skips a full one.
        m.Soap->set_opacity(255);
        StopLoopSound(SoundId);
        hideProgress();
        if (m.No == 1) {
            // Disabled at once: a pick during the flight would serve mother 2, whose cover is full.
            DisableThumb(Soap_Thumb);
            const double t = ToolReturn(Soap_Use, Soap_Thumb, kReturnK, ReturnEnd::park, {soapPictureBack()});
            // The wait is the time given back by ToolReturn, so the shower lights up when the soap
            // has reached its place.
            Shower_Thumb->run(act::sequence({act::wait(t), ThumbOn()}));
            resetStrokes();
        } else {
            ToolReturn(Soap_Use, Soap_Thumb, kReturnK, ReturnEnd::park, {soapPictureBack()});
        }
        ToolNo = 0;
        // The job is over, so the remaining cells must not be counted; otherwise the finish could
        // run again in the same move.
        return;
    }
}

// Serves both masks, with the tool number choosing brush and cover. A stroke adds only 1, and a
// cell takes 9, so the finish at 251 needs at least 28 of the 30 cells.
void Mom_Spa::maskMoved(Vec2 p, int tool) {
    Sprite* brush = tool == 4 ? Brush1_Use : Brush2_Use;
    Sprite* brushThumb = tool == 4 ? Brush1_Thumb : Brush2_Thumb;
    Sprite* maskThumb = tool == 4 ? Mask1_Thumb : Mask2_Thumb;
    // The probe sits at the bristles and not at the finger: a finger at (300, 300) tests around
    // (215, 520).
    Probe->set_position(p + kMaskProbe);
    brush->set_position(p);
    const Mother m = served();
    Sprite* cover = tool == 4 ? m.Mask1 : m.Mask2;
    if (meets(Probe, m.FaceBox))
        StartLoopSound(SoundId, "applying_mask.mp3");
    else
        StopLoopSound(SoundId);
    for (Sprite* cell : m.Cell) {
        if (!meets(cell, Probe) || cell->tag() == kMaskStrokes || cover->opacity() == 255) continue;
        StopHintHand(Hand);
        cover->set_opacity(raised(cover->opacity(), 1));
        ProgressBar->set_percent(float(cover->opacity() * 100 / 255));
        cell->set_tag(cell->tag() + 1);
        if (cover->opacity() <= 250) continue;

        // The mask is done on her.
        StopLoopSound(SoundId);
        done(m, m.Burst);
        cover->set_opacity(255);
        hideProgress();
        if (m.No == 1) {
            // The brush and its mask go out together because a pick on either one looks only at
            // the mask's opacity.
            DisableThumb(brushThumb);
            DisableThumb(maskThumb);
            const double t = ToolReturn(brush, brushThumb, kReturnK);
            Shower_Thumb->run(act::sequence({act::wait(t), ThumbOn()}));
            resetStrokes();
        } else {
            ToolReturn(brush, brushThumb, kReturnK);
        }
        ToolNo = 0;
        return;
    }
}

void Mom_Spa::showerMoved(Vec2 p) {
    Probe->set_position(p + kShowerProbe);
    Shower_Use->set_position(p);
    const Mother m = served();
    // The cover laid in this phase is rinsed off, and one layer of dust goes with it, so the face
    // gets cleaner over three phases.
    Sprite* cover = PhaseNo == 1 ? m.Soap : PhaseNo == 2 ? m.Mask1 : PhaseNo == 3 ? m.Mask2 : nullptr;
    Sprite* dirt = PhaseNo == 1 ? m.Dust1 : PhaseNo == 2 ? m.Dust2 : PhaseNo == 3 ? m.Dust3 : nullptr;
    if (!cover) return;
    for (Sprite* cell : m.Cell) {
        if (!meets(cell, Probe) || cell->tag() == kMaskStrokes || cover->opacity() == 0) continue;
        shutEyes(m);
        StopHintHand(Hand);
        // No clamp is needed here, since a cover at 0 was skipped just above.
        cover->set_opacity(cover->opacity() - 1);
        dirt->set_opacity(lowered(dirt->opacity(), 1));
        cell->set_tag(cell->tag() + 1);
        // The last faint rest goes at once: 236 strokes bring 255 down to 19, which becomes 0.
        // With 9 strokes per cell that takes at least 27 cells.
        if (cover->opacity() < 20) cover->set_opacity(0);
    }
    for (Sprite* drop : m.Drop) {
        if (!meets(Probe, drop) || drop->opacity() == 255) continue;
        StopHintHand(Hand);
        // A drop under the probe gains 15 per move and is counted at 240, the 16th time. Setting
        // it to 255 then keeps it from being counted twice.
        drop->set_opacity(raised(drop->opacity(), 15));
        if (drop->opacity() > 230) {
            ++DropCnt;
            drop->set_opacity(255);
        }
    }
    // Both conditions are needed: the cover must be gone and the seven drops must be wet, because
    // the towel can finish only by drying seven drops.
    if (cover->opacity() != 0 || DropCnt != 7) return;

    // The shower is done on her.
    DropCnt = 0;
    dirt->set_opacity(0);
    done(m, m.Burst);
    // The eyes were shut by the water. Hiding the lid first opens them straight away instead of
    // after the first 0.55 seconds of the cycle.
    BlinkIfIdle(m.Lid, true);
    StopLoopSound(SoundId);
    if (m.No == 1) {
        DisableThumb(Shower_Thumb);
        const double t = ToolReturn(Shower_Use, Shower_Thumb, kReturnK);
        Towel_Thumb->run(act::sequence({act::wait(t), ThumbOn()}));
        resetStrokes();
    } else {
        ToolReturn(Shower_Use, Shower_Thumb, kReturnK);
    }
    ToolNo = 0;
}

// Dries the drops that the shower or the steamer left. Here the towel's own box is the working
// area, and the probe is only moved along.
void Mom_Spa::towelMoved(Vec2 p) {
    Towel_Use->set_position(p);
    Probe->set_position(p);
    const Mother m = served();
    if (meets(Towel_Use, m.FaceBox))
        StartLoopSound(SoundId, "towel.mp3");
    else
        StopLoopSound(SoundId);
    for (Sprite* drop : m.Drop) {
        if (!meets(Towel_Use, drop) || drop->opacity() == 0) continue;
        StopHintHand(Hand);
        // A drop loses 2 per move and counts as dry at 39, after 108 moves from 255. Setting it to
        // 0 stops it from being counted again.
        drop->set_opacity(lowered(drop->opacity(), 2));
        if (drop->opacity() < 40) {
            ++DropCnt;
            drop->set_opacity(0);
        }
    }
    if (DropCnt != 7) return;

    // The towel is done on her.
    done(m, m.Burst);
    ToolNo = 0;
    DropCnt = 0;
    StopLoopSound(SoundId);
    // Mother 1 still has to be dried, so the towel stays lit and the set remains on the bar.
    if (m.No == 2) {
        ToolReturn(Towel_Use, Towel_Thumb, kReturnK);
        return;
    }
    DisableThumb(Towel_Thumb);
    // Raised before the flight home begins, because Next_Tap at the end of that flight reads it.
    // In phase 5 there is no further set, and the settings panel opens instead.
    ++NextNo;
    if (PhaseNo == 5) {
        ToolReturn(Towel_Use, Towel_Thumb, kReturnK);
        if (Panel) Panel->OpenSettingPanel();
        return;
    }
    // The set leaves the bar; shower and towel wait left of the screen for the next one.
    const double t = ToolReturn(
        Towel_Use, Towel_Thumb, kReturnK, ReturnEnd::park,
        {act::show(), act::move_by(kSlideTime, kSlide), act::move_by(0, kSlideBack), act::call([this] { Next_Tap(); })});
    std::vector<Sprite*> first;
    if (PhaseNo == 1) first = {Soap_Thumb};
    if (PhaseNo == 2) first = {Mask1_Thumb, Brush1_Thumb};
    if (PhaseNo == 3) first = {Mask2_Thumb, Brush2_Thumb};
    for (Sprite* s : first) s->run(act::sequence({act::wait(t), act::move_by(kSlideTime, kSlide)}));
    // The shower makes the same trip out and back as the towel, so both stand left of the screen
    // when Next_Tap slides them in again.
    Shower_Thumb->run(
        act::sequence({act::wait(t), act::move_by(kSlideTime, kSlide), act::move_by(0, kSlideBack)}));
}

// A single touch of the eyes is enough. MomNo is part of each test, so touching mother 1 before
// mother 2 has had her mask does nothing.
void Mom_Spa::eyeMaskMoved(Vec2 p) {
    EyeMask_Use->set_position(p);
    Probe->set_position(p);
    // Shows the sprite at full strength, holds it for 0.4 seconds and fades it out over one
    // second. It is used on mask and dirt alike, so the dirt disappears together with the mask.
    auto wear = [](Sprite* s) {
        s->set_opacity(255);
        s->run(act::sequence({act::fade_to(0, 255), act::wait(0.4), act::fade_to(1, 0)}));
    };
    if (meets(Probe, kMom2Eyes) && MomNo == 2) {
        StopHintHand(Hand);
        EyeMask_Use->set_position(-300, -300);
        ToolNo = 0;
        wear(Mummy2_EyeMask);
        wear(Mummy2_EyeDirt);
        MomNo = 1;
        CompleteBurst(this, kMom2Burst, 0);
    } else if (meets(Probe, kMom1Eyes) && MomNo == 1) {
        StopHintHand(Hand);
        EyeMask_Use->set_position(-300, -300);
        ToolNo = 0;
        wear(Mummy1_EyeMask);
        MomNo = 2;
        wear(Mummy1_EyeDirt);
        CompleteBurst(this, kMom1Burst, 0);
        // Reached only after the second mother, so the tweezers cannot be used while one of them
        // still needs the eye mask.
        EnableThumb(Twizzer_Thumb);
        DisableThumb(EyeMask_Thumb);
    }
}

void Mom_Spa::twizzerMoved(Vec2 p) {
    // The pluck animation holds the tweezers where they plucked.
    if (Twizzer_Use->is_busy()) return;
    Twizzer_Use->set_position(p);
    Probe->set_position(p + kTwizzerProbe);
    const Mother m = served();
    for (int i = 0; i < kPimples; ++i) {
        Sprite* box = m.HairBox[i];
        if (!meets(Probe, box) || box->tag() == kPlucked) continue;
        StopHintHand(Hand);
        Sprite* hair = m.Hair[i];
        // The hair falls straight down in the body's space and is then hidden. The box does not
        // move; its tag is what prevents a second pluck.
        hair->run(act::sequence({act::move_to(0.4, {hair->position().x, -100}), act::hide()}));
        box->set_tag(kPlucked);
        PlayEffect("plucker.mp3");
        Twizzer_Use->run(
            act::animate(FrameAnimation::create({"Spa_Twizzer_use1.png", "Spa_Twizzer_use2.png"}, 0.1)));
        // One move can pluck several hairs, as some boxes lie only a unit or two apart. The
        // animation started here then blocks further moves until it ends.
        ++HairCnt;
    }
    if (HairCnt != 9) return;

    // The tweezers are done on her.
    HairCnt = 0;
    // The switch is made by hand here instead of through done, and the burst follows once the tool
    // is on its way home.
    MomNo = m.No == 1 ? 2 : 1;
    if (m.No == 1) DisableThumb(Twizzer_Thumb);
    const double t = ToolReturn(Twizzer_Use, Twizzer_Thumb, kReturnK);
    ToolNo = 0;
    CompleteBurst(this, m.Burst, 0);
    // The thumbs came in together, but the pimple tool is lit only now, after mother 1's last
    // hair.
    if (m.No == 1) Pimple_Thumb->run(act::sequence({act::wait(t), act::show(), ThumbOn()}));
}

// One touch pops a pimple: its mark goes, the picture shrinks away and the tag keeps it from
// counting again. Nine pops finish a mother.
void Mom_Spa::pimpleMoved(Vec2 p) {
    Pimple_Use->set_position(p);
    Probe->set_position(p + kPimpleProbe);
    const Mother m = served();
    for (int i = 0; i < kPimples; ++i) {
        Sprite* box = m.PimpleBox[i];
        if (!meets(Probe, box) || box->tag() == kPopped) continue;
        m.PimpleHint[i]->set_visible(false);
        PlayEffect("tap.mp3");
        box->set_tag(kPopped);
        m.Pimple[i]->run(act::scale_to(0.22, 0));
        ++PimpleCnt;
    }
    if (PimpleCnt != 9) return;

    // The pimple tool is done on her.
    PimpleCnt = 0;
    // Mother 2 is finished, so the tool goes home still lit and can be taken for mother 1.
    if (m.No == 2) {
        ToolReturn(Pimple_Use, Pimple_Thumb, kReturnK);
        ToolNo = 0;
        done(m, m.Burst);
        return;
    }
    // End of set 4: the set leaves the bar and set 5 follows.
    DisableThumb(Pimple_Thumb);
    const double t =
        ToolReturn(Pimple_Use, Pimple_Thumb, kReturnK, ReturnEnd::park, {act::show(), act::move_by(kSlideTime, kSlide)});
    ToolNo = 0;
    done(m, m.Burst);
    // Must happen before the eye mask's thumb has slid out, since the call at the end of its
    // sequence reads NextNo to bring in set 5.
    ++NextNo;
    Twizzer_Thumb->run(act::sequence({act::wait(t), act::move_by(kSlideTime, kSlide)}));
    EyeMask_Thumb->run(
        act::sequence({act::wait(t), act::move_by(kSlideTime, kSlide), act::call([this] { Next_Tap(); })}));
}

// The probe over a slice: it meets the rectangle given for the slice's eye, or its centre lies on the slice's own
// place as drawn now (the mother breathes); for laying, also on the half of her eye picture on the slice's side.
// The given rectangles lie partly beside the drawn eyes; the two halves share only their middle line.
bool Mom_Spa::overSlice(Sprite* slice, const Rect& eye, bool orItsEye) const {
    if (meets(Probe, eye)) return true;
    const Vec2 p = Probe->position();
    const Rect at = onLayer(slice);
    if (at.contains(p)) return true;
    if (!orItsEye) return false;
    // The slice's parent tells whose eye to use, so a slice must remain a child of its mother's
    // body.
    const Rect drawn = onLayer(slice->parent() == Mummy1_Body ? Mummy1_EyeWhite : Mummy2_EyeWhite);
    const float mid = drawn.x + drawn.w / 2;
    // With an eye picture from 100 to 180 the middle is 140. A slice centred at 120 gets the half
    // from 100 to 140, so the two slices do not compete for the same spot.
    const bool left = at.x + at.w / 2 < mid;
    return Rect{left ? drawn.x : mid, drawn.y, drawn.w / 2, drawn.h}.contains(p);
}

// Returns true only if a slice was laid now, and false for a miss or an eye already covered.
// Success parks the dragged slice and ends the drag, so each slice needs a pick of its own.
bool Mom_Spa::laySlice(Sprite* slice, Sprite* lid, const Rect& eye) {
    if (!overSlice(slice, eye, true) || slice->visible()) return false;
    lid->stop_all();
    lid->set_visible(true);
    Cucumber_Use->set_position(-500, -300);
    slice->set_visible(true);
    ToolNo = 0;
    return true;
}

// Picking requires opacity 255, so these values both grey out the cucumber and make the steamer
// available.
void Mom_Spa::switchToSteamer() {
    Cucumber_Thumb->set_opacity(200);
    Cucumber_Thumb->set_color(kThumbGrey);
    Steamer_Thumb->set_opacity(255);
    Steamer_Thumb->set_color(kWhite);
}

// Slices may be laid on either mother in any order; MomNo is not consulted. The steamer is lit
// only when all four lie in place.
void Mom_Spa::cucumberMoved(Vec2 p) {
    Cucumber_Use->set_position(p);
    Probe->set_position(p);
    auto pairLaid = [](Sprite* a, Sprite* b) { return a->visible() && b->visible(); };

    // The second eye is tried only if the first took nothing, so one dragged slice cannot cover
    // both.
    if (!laySlice(Mummy2_Cucumber1, Mummy2_EyeLid, kMom2Eye1)) laySlice(Mummy2_Cucumber2, Mummy2_EyeLid, kMom2Eye2);
    // The pair stays visible while slices are brought to the other mother, so without the tag the
    // burst would be repeated on each of those moves.
    if (pairLaid(Mummy2_Cucumber1, Mummy2_Cucumber2) && Mummy2_Cucumber1->tag() != kSliceCounted) {
        CompleteBurst(this, kMom2SteamBurst, 0);
        Mummy2_Cucumber1->set_tag(kSliceCounted);
        if (pairLaid(Mummy1_Cucumber1, Mummy1_Cucumber2)) switchToSteamer();
    }
    if (!laySlice(Mummy1_Cucumber1, Mummy1_EyeLid, kMom1Eye1)) laySlice(Mummy1_Cucumber2, Mummy1_EyeLid, kMom1Eye2);
    if (pairLaid(Mummy1_Cucumber1, Mummy1_Cucumber2) && Mummy1_Cucumber2->tag() != kSliceCounted) {
        if (pairLaid(Mummy2_Cucumber1, Mummy2_Cucumber2)) switchToSteamer();
        Mummy1_Cucumber2->set_tag(kSliceCounted);
        MomNo = 2;
        CompleteBurst(this, kMom1SteamBurst, 0);
    }
}

// Knocks the slices off and wets the drops of both mothers, whichever the steam reaches. A mother
// is finished when her seven drops are wet and both slices are gone.
void Mom_Spa::steamerMoved(Vec2 p) {
    Steamer_Use->set_position(p);
    Probe->set_position(p + kSteamerProbe);

    // At most one slice falls per move.
    const struct {
        Sprite* Slice;
        Rect Eye;
    } slices[] = {{Mummy1_Cucumber1, kMom1Eye1},
                  {Mummy1_Cucumber2, kMom1Eye2},
                  {Mummy2_Cucumber1, kMom2Eye1},
                  {Mummy2_Cucumber2, kMom2Eye2}};
    for (const auto& s : slices) {
        // A slice that has already fallen is skipped, so the steam can go on to the next one.
        if (!overSlice(s.Slice, s.Eye, false) || !s.Slice->visible()) continue;
        s.Slice->set_visible(false);
        // It falls from where it lay.
        const Rect at = onLayer(s.Slice);
        const Vec2 from{at.x + at.w / 2, at.y + at.h / 2};
        Sprite* fall = AddSprite(this, "cucumber_use.png", from, 5);
        fall->run(act::move_to(1, {from.x, -400}));
        break;
    }

    // The mothers are counted apart, mother 1 in DropCnt and mother 2 in DropCnt2. With 30 per
    // move, a drop of mother 2 counts at 210 after 7 moves and one of mother 1 at 240 after 8.
    for (int k = 0; k < kDrops; ++k) {
        Sprite* d2 = Mummy2_Drop[k];
        if (meets(Probe, d2) && d2->opacity() != 255) {
            d2->set_opacity(raised(d2->opacity(), 30));
            if (d2->opacity() > 200) {
                ++DropCnt2;
                d2->set_opacity(255);
            }
        }
        Sprite* d1 = Mummy1_Drop[k];
        if (meets(Probe, d1) && d1->opacity() != 255) {
            d1->set_opacity(raised(d1->opacity(), 30));
            if (d1->opacity() > 220) {
                ++DropCnt;
                d1->set_opacity(255);
            }
        }
    }

    auto sliceOff = [](Sprite* a, Sprite* b) { return !a->visible() && !b->visible(); };
    if (DropCnt == 7 && sliceOff(Mummy1_Cucumber1, Mummy1_Cucumber2)) {
        // 8 marks the mother as finished. No drop can raise the count further, as they are all at
        // 255, and the test for 7 no longer matches, so her finish runs once.
        DropCnt = 8;
        for (Sprite* d : Mummy1_Drop) d->set_opacity(255);
        BlinkIfIdle(Mummy1_EyeLid);
        if (DropCnt2 == 8) steamerFinished();
        // If both mothers become ready in the same move, the second is dealt with on the next one,
        // which then finds this count at 8 and ends the job.
        CompleteBurst(this, kMom1SteamBurst, 0);
    } else if (DropCnt2 == 7 && sliceOff(Mummy2_Cucumber1, Mummy2_Cucumber2)) {
        DropCnt2 = 8;
        for (Sprite* d : Mummy2_Drop) d->set_opacity(255);
        BlinkIfIdle(Mummy2_EyeLid);
        if (DropCnt == 8) steamerFinished();
        CompleteBurst(this, kMom2SteamBurst, 0);
    }
}

void Mom_Spa::steamerFinished() {
    DisableThumb(Steamer_Thumb);
    const double t = ToolReturn(Steamer_Use, Steamer_Thumb, kReturnK);
    // The towel works in the fixed order again, so it has to start with mother 2.
    MomNo = 2;
    Towel_Thumb->run(act::sequence({act::wait(t), act::show(), ThumbOn()}));
    // Both marks of 8 must go, because the towel counts its seven dried drops up from 0 in
    // DropCnt.
    DropCnt = 0;
    DropCnt2 = 0;
    StopLoopSound(SoundId);
    ToolNo = 0;
}
