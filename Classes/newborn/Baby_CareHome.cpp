/*
 * Runs a scene where the player drags care items and tools onto two babies. A press sets ToolNo,
 * and for pacifiers and diapers ItemNo; moves apply the tool in hand, and the release gives the
 * item or puts the tool back. OpenList is kept apart from ToolNo, because the rub hand can be used
 * while a list stays open. Each step sets a done flag, and Setting_Check opens the panel once all
 * are set. Babies react through timed clips that end in their idle routines, which also clear the
 * busy bytes.
 */
#include "newborn/Baby_CareHome.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "shell/ScreenHelpers.h"
#include "common/Sprites.h"
#include "common/Rubbing.h"
#include "common/ToolReturn.h"
#include "common/HintHand.h"
#include "common/LevelFlow.h"
#include "shell/Setting_panel.h"
#include "shell/SoundAction.h"
#include "common/TwinRig.h"
#include "action/actions.h"
#include "core/random.h"
#include "shell/mHelper.h"
#include "particle/particle_system.h"
#include "scene/director.h"
#include "scene/scene.h"
#include "scene/sprite.h"
#include "skeleton/skeleton.h"

using namespace stage;

namespace {
// Indexed by tool number minus 1; tools 1 to 3 open lists and 4 to 6 are dragged themselves. Tool
// 7, the rub hand, has no thumb.
constexpr Vec2 kThumbAt[Baby_CareHome::kTools] = {{90, 70}, {300, 85}, {480, 70}, {650, 90}, {810, 90}, {930, 90}};
constexpr float kThumbStartX = 1500;
// Entry k - 1 is where drop k is touched, and it must match the skeleton slot "cream_drop_k" for
// the boy; the girl's table works alike.
constexpr Vec2 kBoyDropAt[Baby_CareHome::kDrops] = {{653.5f, 412}, {689.5f, 574.5f}, {724, 409.5f}, {804.5f, 419},
                                                    {690, 363.5f},  {784.5f, 303.5f}, {571.5f, 425.5f}, {598, 289.5f}};
constexpr Vec2 kGirlDropAt[Baby_CareHome::kDrops] = {{294.5f, 411}, {328, 574.5f}, {366.5f, 407},   {443, 419},
                                                     {329.5f, 361}, {421.5f, 302.5f}, {214.5f, 424}, {235.5f, 286.5f}};
constexpr Vec2 kOffScreen{-100, -100};
constexpr Vec2 kCopyPark{-200, -200};
constexpr Vec2 kHandHome{-300, 210};
constexpr Vec2 kHandWait{150, 210};
constexpr float kPanelOpenX = 955, kPanelClosedX = 1455;
constexpr float kListTop = 640;
// Opacity of a chosen list thumb and of an arrow that can't be used; turnPage accepts an arrow
// only at 255.
constexpr uint8_t kDim = 150;
constexpr Rgb kGrey{166, 166, 166};
// Marks a cream spot that already has its drop. Spots start with tag 1 and go back to 0 after
// rubbing, so other values mean free.
constexpr int kPlacedTag = 10;
// Set on Table once any pacifier has been given; from then on the mouth hints stay away.
constexpr int kPacifierGivenTag = 5;
// The same kind of mark for diapers, kept as the tag of Background.
constexpr int kDiaperGivenTag = 1;
// The largest 32-bit count, used as a repeat that in practice doesn't end.
constexpr uint32_t kEndless = 4294967295u;
// Tag of a use sprite's flight home and of its thumb's delayed return.
constexpr int kFlightTag = 77;

Action* tagged(Action* a) {
    // Tagging lets a new pick cancel just the flight and leave the sprite's other actions, such as
    // sounds, running.
    a->set_tag(kFlightTag);
    return a;
}

constexpr Rect kBoyDiaperArea{608.27f, 230, 165, 70};
constexpr Rect kGirlDiaperArea{254.69f, 230.25f, 165, 70};
// The two rub areas overlap between x 436.5 and 530, so the order in which moveRubHand tries the
// babies matters there.
constexpr Rect kBoyRubArea{436.5f, 353.5f, 460, 275};
constexpr Rect kGirlRubArea{70, 353.5f, 460, 275};
constexpr Rect kPowderArea{100, 381, 500, 350};

float burstScale() { return (FitScaleX() + FitScaleY()) / 2; }

// Hides the numbered slot of what the baby had; nothing when it had none (0).
void hidePrevious(SkeletonNode* baby, const char* pattern, int n) {
    // Item numbers start at 1, so 0 can stand for no item.
    if (n >= 1) mHelper::hideSlot(baby, NumberedName(pattern, n).c_str());
}
}  // namespace

Scene* Baby_CareHome::createScene() { return sceneWith<Baby_CareHome>(); }

// Null for tool 0 and for tools 4 to 7, which callers use to ask whether a tool has a list at all.
Sprite* Baby_CareHome::listItem(int tool, int k) const {
    switch (tool) {
        case 1: return pacifierItem(k);
        case 2: return diaperItem(k);
        case 3: return toyItem(k);
        default: return nullptr;
    }
}

bool Baby_CareHome::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, 15);

    const Vec2 win = WinSize();
    const float sx = FitScaleX(), sy = FitScaleY();

    Background = AddSprite(this, "Care_bg.png", {win.x / 2, win.y / 2});
    Background->set_scale(sx, sy);

    ToolLayer = Layer::create();
    ToolLayer->set_position(0, 0);
    add_child(ToolLayer);
    SidePanel = AddSprite(ToolLayer, "BabyCar_side_panel.png", {kPanelClosedX, win.y / 2 + 70});
    SidePanel->set_scale(sx, sy);
    Table = AddSprite(ToolLayer, "MomSpaTable.png", {win.x / 2, 65});
    Table->set_scale(sx, sy);

    for (int i = 1; i <= kTools; ++i) {
        const Vec2 to = kThumbAt[i - 1];
        // Thumbs start beyond the panel's closed position and slide left to their places, keeping
        // their height.
        Sprite* t = AddSprite(ToolLayer, NumberedName("Baby_care_Thumb_%d.png", i), {kThumbStartX, to.y});
        t->run(act::move_to(0.2, to));
        Thumbs[i - 1] = t;
    }

    const TwinSetup twins = TwinRig::SetupFor(TwinScene::CareHome);
    const TwinPair pair = TwinRig::Build(this, twins);
    Boy = pair.Boy;
    Girl = pair.Girl;

    for (int k = 1; k <= kDrops; ++k) {
        for (int boy = 1; boy >= 0; --boy) {
            Sprite* d = AddSprite(this, "cream_drop.png", boy ? kBoyDropAt[k - 1] : kGirlDropAt[k - 1]);
            // These sprites are never shown; they serve as touch targets, while the visible cream
            // is a slot of the skeleton.
            d->set_visible(false);
            d->set_tag(1);
            d->set_scale(sx, sy);
            (boy ? BoyDrops : GirlDrops)[k - 1] = d;
        }
    }

    // Items run down a column and every sixth starts at the top again, so both pages share the
    // same places. With pictures 80 wide the heights are 640, 543, 446, 349 and 252, then 640.
    float y = kListTop;
    for (int k = 1; k <= kItems; ++k) {
        Sprite* pacifier = AddSprite(ToolLayer, NumberedName("Baby_car_Pacifier_thumb%d.png", k), {kPanelOpenX, y});
        Sprite* toy = AddSprite(ToolLayer, NumberedName("Baby_car_Toy_thumb%d.png", k), {960, y - 8});
        Sprite* diaper = AddSprite(ToolLayer, NumberedName("Baby_car_Diper_thumb%d.png", k), {kPanelOpenX, y});
        // Scale 0 keeps all lists out of sight until openList grows the first five items of one.
        for (Sprite* s : {pacifier, toy, diaper}) s->set_scale(0);
        PacifierItems[k - 1] = pacifier;
        ToyItems[k - 1] = toy;
        DiaperItems[k - 1] = diaper;
        y = k % 5 == 0 ? kListTop : y - pacifier->content_size().w - 17;
    }
    NextArrow = AddSprite(ToolLayer, "Side_Next.png", {955, 220}, 1);
    NextArrow->set_scale(0);
    NextArrow->set_opacity(255);
    PrevArrow = AddSprite(ToolLayer, "Side_Prev.png", {955, 690}, 1);
    PrevArrow->set_scale(0);
    // A list opens on its first page, so there is nothing to go back to yet.
    PrevArrow->set_opacity(kDim);

    Boy_Idel();
    Girl_Idel();

    // An invisible contact point: the move methods put it at the working end of the tool, and hits
    // are tested with its box instead of the tool's.
    Probe = AddSprite(this, "brush.png", kOffScreen);
    Probe->set_visible(false);
    // The mouths are invisible boxes too, used for pacifiers, milk and as the start of a falling
    // pacifier.
    BoyMouth = AddSprite(this, "brush.png", {688, 479});
    BoyMouth->set_visible(false);
    GirlMouth = AddSprite(this, "brush.png", {325, 479});
    GirlMouth->set_visible(false);
    PacifierCopy = AddSprite(this, "Baby_car_Pacifier_thumb5.png", kOffScreen, 30);
    PacifierCopy->set_visible(false);
    DiaperCopy = AddSprite(this, "Baby_car_Diper_thumb9.png", kOffScreen, 30);
    DiaperCopy->set_visible(false);
    PowderUse = AddSprite(this, "Baby_Powder_Use.png", kOffScreen, 30);
    // The anchor decides which point of the picture lies under the finger, and the probe offsets
    // in the move methods depend on it.
    PowderUse->set_anchor({0.8f, 0.75f});
    PowderUse->set_visible(false);
    MilkUse = AddSprite(this, "Baby_Milk_Use.png", kOffScreen, 30);
    MilkUse->set_anchor({0.5f, 0.2f});
    MilkUse->set_visible(false);
    LotionUse = AddSprite(this, "Baby_Lotion_use.png", kOffScreen, 30);
    LotionUse->set_anchor({0.5f, 0.2f});
    LotionUse->set_visible(false);
    RubHand = AddSprite(this, "hand_move.png", kHandHome, 30);
    RubHand->set_anchor({0.8f, 0.1f});
    Toy = AddSprite(this, "Baby_car_Toy_1.png", {527, 555});
    Toy->set_scale(sx, sy);
    Toy->set_anchor({0.5f, 0.2f});
    Toy->set_visible(false);

    BoyMouthHint = AddSprite(this, "Inidication_Hnd.png", BoyMouth->position() + Vec2{20, -60});
    GirlMouthHint = AddSprite(this, "Inidication_Hnd.png", GirlMouth->position() + Vec2{20, -60});
    BoyDiaperHint = AddSprite(this, "Inidication_Hnd.png", {0, 0});
    GirlDiaperHint = AddSprite(this, "Inidication_Hnd.png", {0, 0});
    for (Sprite* hint : {BoyMouthHint, GirlMouthHint, BoyDiaperHint, GirlDiaperHint}) hint->set_visible(false);
    // The pulse runs from the start even while the hints are hidden, so showing one needs only its
    // visibility.
    for (Sprite* hint : {BoyMouthHint, GirlMouthHint})
        hint->run(act::repeat(kEndless, act::sequence({act::scale_to(0.2, sx, 1.1f * sy), act::scale_to(0.2, sx, sy)})));

    registerListeners();
    // Cancelled touches need their own handler, as onTouchEnded could give an item, turn a page or
    // choose a toy.
    touchListener->on_cancelled = [this](Touch* t) { onTouchCancelled(t); };
    return true;
}

void Baby_CareHome::Boy_Idel() {
    BoyBusy = 0;
    // Brings back the eyebrow that takePacifierOut hides for the sad clip.
    mHelper::showSlot(Boy, "Eyebrow_Boy");
    TwinRig::Idle(Boy, TwinScene::CareHome, true);
}

void Baby_CareHome::Girl_Idel() {
    GirlBusy = 0;
    // The girl's eyebrow is restored here for the same reason as the boy's.
    mHelper::showSlot(Girl, "Eyebrow_Girl");
    TwinRig::Idle(Girl, TwinScene::CareHome, false);
}

// Each baby has its own timer key, so a reaction of one doesn't restart the other's wait.
TwinRig::IdleReturn Baby_CareHome::idleOf(bool boy) {
    if (boy) return {this, "Boy_Idel", [this] { Boy_Idel(); }, &BoyBusy};
    return {this, "Girl_Idel", [this] { Girl_Idel(); }, &GirlBusy};
}

void Baby_CareHome::Setting_Check() {
    const int sum = BoyPacifierDone + GirlPacifierDone + BoyDiaperDone + GirlDiaperDone + ToyDone + PowderDone +
                    BoyRubDone + GirlRubDone + BoyMilkDone + GirlMilkDone + LevelDone;
    // Ten steps count 1 each, so 9 means one is left. LevelDone then lifts the sum to 11, which
    // keeps later calls from opening the panel again.
    if (sum != 10) return;
    LevelDone = 1;
    if (Panel) Panel->OpenSettingPanel();
}

void Baby_CareHome::Reset() {
    OpenList = 0;
    const Vec2 win = WinSize();
    SidePanel->set_position(kPanelClosedX, win.y / 2 + 70);
    // A list still growing in must not finish on a closed panel.
    for (Sprite* a : {NextArrow, PrevArrow}) {
        a->stop_all();
        a->set_opacity(255);
        a->set_scale(0);
    }
    // Puts the arrows back to the first page's state, matching the items openList will show.
    PrevArrow->set_opacity(kDim);
    for (int k = 1; k <= kItems; ++k) {
        // All three lists are cleared, so this works whichever was open and whichever page it was
        // on.
        for (int tool = 1; tool <= 3; ++tool) {
            listItem(tool, k)->stop_all();
            listItem(tool, k)->set_scale(0);
        }
    }
}

// ---- touch began ----------------------------------------------------------------------------------------------

bool Baby_CareHome::onTouchBegan(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    selectThumbs(p);
    // A tap the toy accepts doesn't also pull out a pacifier; while the toy is busy the tap falls
    // through.
    if (!tapToy(p)) takePacifierOut(p);
    pickFromList(p);
    // Comes last so that a press on the rub hand wins over a tool or list chosen by the calls
    // above.
    pickRubHand(p);
    return true;
}

void Baby_CareHome::selectThumbs(Vec2 p) {
    for (int i = 1; i <= kTools; ++i) {
        Sprite* t = Thumbs[i - 1];
        // A thumb already in hand is ignored, and so is every thumb while Background is busy from
        // a page turn or a powder puff.
        if (!t->bounds().contains(p) || Background->is_busy() || i == ToolNo) continue;
        PlayEffect("tap.mp3");
        // A list still open closes, also when the rub hand was used since it opened.
        for (Sprite* old : {thumb(OpenList), thumb(ToolNo)}) {
            if (!old) continue;
            old->set_opacity(255);
            old->set_color(kWhite);
        }
        // Must follow the loop above, which still needs OpenList to find the thumb to restore;
        // Reset sets it to 0.
        if (OpenList) Reset();
        ToolNo = i;
        if (i <= 3) {
            t->set_opacity(kDim);
            t->set_color(kGrey);
            openList(i);
            // List tools keep their thumb in view, dimmed; the rest of the body is for tools that
            // leave their thumb.
            continue;
        }
        PlayEffect("tap.mp3");
        // A tool still flying home is taken from where its thumb stands; its pending return is dropped.
        t->stop_by_tag(kFlightTag);
        // The larger use sprite takes the thumb's place until it is back.
        t->set_visible(false);
        if (i == 4) {
            LotionUse->stop_by_tag(kFlightTag);
            LotionUse->set_position(t->position());
            LotionUse->set_visible(true);
            LotionUse->set_rotation(300);
            // Shadows mark the spots still waiting for cream; those filled on an earlier try get
            // none.
            for (int k = 1; k <= kDrops; ++k) {
                const std::string shadow = NumberedName("cream_drop_%d_shadow", k);
                if (BoyDrops[k - 1]->tag() != kPlacedTag) mHelper::showSlot(Boy, shadow.c_str());
                if (GirlDrops[k - 1]->tag() != kPlacedTag) mHelper::showSlot(Girl, shadow.c_str());
            }
        } else if (i == 5) {
            // Picking the powder up is enough for this step, but the check waits until
            // releasePowder.
            PowderDone = 1;
            // Ends any loop still playing before its handle is overwritten, as it could not be
            // stopped afterwards.
            stopLoopSound();
            SoundId = audio().play_effect("Powder.mp3", true);
            PowderUse->stop_all();
            PowderUse->set_position(t->position());
            PowderUse->set_visible(true);
        } else {
            MilkUse->stop_by_tag(kFlightTag);
            MilkUse->set_position(t->position());
            MilkUse->set_visible(true);
        }
    }
}

void Baby_CareHome::openList(int tool) {
    OpenList = tool;
    const Vec2 win = WinSize();
    SidePanel->set_position(kPanelOpenX, win.y / 2 + 70);
    std::vector<Node*> grow{NextArrow, PrevArrow};
    // Only the first page grows in; the remaining items stay at scale 0 until turnPage.
    for (int k = 1; k <= 5; ++k) grow.push_back(listItem(tool, k));
    for (Node* n : grow) n->run(act::sequence({act::wait(0), act::scale_to(0.15, 1.0f)}));
}

bool Baby_CareHome::tapToy(Vec2 p) {
    // Returning false for a busy toy lets onTouchBegan try the pacifiers with the same tap.
    if (!Toy->bounds().contains(p) || !Toy->visible() || Toy->is_busy()) return false;
    const float sx = FitScaleX(), sy = FitScaleY();
    // The tag is the number chooseToy stored: 9 and up are shaken, 1 to 8 are squashed.
    if (Toy->tag() > 8) {
        // Four turns of 0.2 s, played twice, last 1.6 s, the same time the laugh below is given.
        Toy->run(act::repeat(2, act::sequence({act::rotate_to(0.2, -10), act::rotate_to(0.2, 0),
                                               act::rotate_to(0.2, 10), act::rotate_to(0.2, 0)})));
        randomLaugh(1.6, true);
        Toy->run(act::repeat(2, SoundAction::create("Rattles.mp3", 1)));
    } else {
        Toy->run(act::sequence({act::scale_to(0.3, sx, 0.75f * sy), act::scale_to(0.3, sx, sy), act::wait(0.4)}));
        randomLaugh(1.34, false);
        Toy->run(SoundAction::create("effect_monkey_hint_1.mp3", 1));
    }
    return true;
}

void Baby_CareHome::takePacifierOut(Vec2 p) {
    const bool boy = BoyMouth->bounds().contains(p) && BoyPacifierNo >= 1;
    // The boy is tried first and a tap takes out at most one pacifier; a mouth without one doesn't
    // react.
    const bool girl = !boy && GirlMouth->bounds().contains(p) && GirlPacifierNo >= 1;
    if (!boy && !girl) return;
    SkeletonNode* baby = boy ? Boy : Girl;
    Sprite* mouth = boy ? BoyMouth : GirlMouth;
    // A reference, because the number is read for the slot and the falling picture and cleared
    // only at the end.
    int& number = boy ? BoyPacifierNo : GirlPacifierNo;
    PlayEffect("sade.mp3");
    PlayEffect("put_icebag.mp3");
    mHelper::hideSlot(baby, NumberedName("Pacifier _%d", number).c_str());
    Sprite* falling = AddSprite(this, NumberedName("Baby_car_Pacifier_thumb%d.png", number), mouth->position(), 20);
    falling->set_scale(FitScaleX(), FitScaleY());
    falling->run(act::sequence({act::move_to(0.3, {mouth->position().x, -600}), act::hide()}));
    // The eyebrow stays hidden for the 2 s of the reaction; the idle routine shows it again.
    mHelper::hideSlot(baby, boy ? "Eyebrow_Boy" : "Eyebrow_Girl");
    const bool odd = rand32("sad") & 1u;
    const char* sad = boy ? (odd ? "Sad_Eb" : "Sad") : (odd ? "Sad_G" : "Sad_Eb_G");
    TwinRig::React(baby, sad, 2, idleOf(boy));
    number = 0;
}

void Baby_CareHome::pickFromList(Vec2 p) {
    // A press on the shown list takes that list up again (the rub hand may have been used since it opened),
    // so a copy shown at the finger always follows it.
    for (int k = 1; k <= kItems; ++k)
        if (Sprite* item = listItem(OpenList, k); item && item->bounds().contains(p)) ToolNo = OpenList;
    for (int k = 1; k <= kItems; ++k) {
        if (OpenList == 1 && PacifierItems[k - 1]->bounds().contains(p)) {
            // The mouth hints appear only until the first pacifier has been given to either baby.
            if (Table->tag() != kPacifierGivenTag) {
                BoyMouthHint->set_visible(true);
                GirlMouthHint->set_visible(true);
            }
            PlayEffect("tap.mp3");
            PacifierCopy->set_picture(NumberedName("Baby_car_Pacifier_thumb%d.png", k));
            PacifierCopy->set_position(p);
            PacifierCopy->set_visible(true);
            // From here on onTouchMoved drags the copy, and the release tries to give item k.
            ItemNo = k;
        }
        if (OpenList == 2 && DiaperItems[k - 1]->bounds().contains(p)) {
            PlayEffect("tap.mp3");
            DiaperCopy->set_picture(NumberedName("Baby_car_Diper_thumb%d.png", k));
            DiaperCopy->set_position(p);
            DiaperCopy->set_visible(true);
            if (Background->tag() != kDiaperGivenTag) {
                const struct {
                    Sprite* hand;
                    Vec2 from;
                } hints[] = {{BoyDiaperHint, {667.5f, 287.5f}}, {GirlDiaperHint, {313, 287.5f}}};
                for (const auto& h : hints) {
                    // Without this, each new pick would add another endless loop to the same hand.
                    h.hand->stop_all();
                    // The hand jumps to its start, appears, glides 100 to the right in a second
                    // and vanishes, over and over.
                    h.hand->run(act::repeat(kEndless, act::sequence({act::move_to(0, h.from), act::show(),
                                                                      act::move_by(1, {100, 0}), act::wait(0.1),
                                                                      act::hide()})));
                }
            }
            ItemNo = k;
            break;
        }
    }
}

void Baby_CareHome::pickRubHand(Vec2 p) {
    if (!RubHand->bounds().contains(p) || !RubHand->visible()) return;
    PlayEffect("tap.mp3");
    // OpenList is left alone, so an open list stays up while the hand is used.
    ToolNo = 7;
    RubHand->stop_all();
    // The waiting pulse may have been stopped anywhere between 0.8 and full size.
    RubHand->set_scale(FitScaleX(), FitScaleY());
}

// ---- touch moved ----------------------------------------------------------------------------------------------

void Baby_CareHome::onTouchMoved(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    if (ItemNo >= 1 && ToolNo == 1) {
        // dropPacifier later tests the probe, so it has to follow the finger along with the copy.
        Probe->set_position(p);
        PacifierCopy->set_position(p);
    } else if (ItemNo >= 1 && ToolNo == 2) {
        Probe->set_position(p);
        DiaperCopy->set_position(p);
    }
    // lotionDone, drink and handLeaves set ToolNo to 0 in mid-drag; the remaining moves of that
    // touch then do nothing.
    switch (ToolNo) {
        case 4: moveLotion(p); break;
        case 5: movePowder(p); break;
        case 6: moveMilk(p); break;
        case 7: moveRubHand(p); break;
        default: break;
    }
}

void Baby_CareHome::moveLotion(Vec2 p) {
    const Size s = LotionUse->content_size();
    LotionUse->set_position(p);
    // Puts the probe up and to the left of the finger: for a picture of 200 by 160 it lies 175
    // left and 50 up.
    Probe->set_position(p.x - s.w / 2 - 75, p.y + s.h / 2 - 30);
    const Rect probe = Probe->bounds();
    const Vec2 win = WinSize();
    for (int k = 1; k <= kDrops; ++k) {
        for (int boy = 1; boy >= 0; --boy) {
            Sprite* target = (boy ? BoyDrops : GirlDrops)[k - 1];
            // A placed drop is skipped, so holding the bottle over one spot counts it once.
            if (!probe.intersects(target->bounds()) || target->tag() == kPlacedTag) continue;
            SkeletonNode* baby = boy ? Boy : Girl;
            int& count = boy ? BoyDropCount : GirlDropCount;
            PlayEffect("lotion_apply.mp3");
            target->set_tag(kPlacedTag);
            ++count;
            mHelper::showSlot(baby, NumberedName("cream_drop_%d", k).c_str());
            mHelper::hideSlot(baby, NumberedName("cream_drop_%d_shadow", k).c_str());
            // The last drop of a baby falls through to prepare rubbing: full cream opacity and a
            // rub count of 0.
            if (count != kDrops) continue;
            (boy ? BoyCreamAlpha : GirlCreamAlpha) = 1.0f;
            (boy ? BoyRubCount : GirlRubCount) = 0;
            CompleteBurst(this, {win.x / 2 + (boy ? 150.0f : -150.0f), win.y / 2}, 10);
            // 9 marks this baby as finished; whichever baby gets there second finds the other's 9
            // and sends the bottle home.
            count = 9;
            if ((boy ? GirlDropCount : BoyDropCount) == 9) lotionDone();
        }
    }
}

void Baby_CareHome::lotionDone() {
    ToolNo = 0;
    Sprite* t = Thumbs[3];
    // The flight home takes 0.1 s for each 100 of distance, so 400 away gives 0.4 s.
    const double time = FlightTime(LotionUse->position(), t->position(), 0.1, 100);
    const float sx = FitScaleX(), sy = FitScaleY();
    LotionUse->set_rotation(0);
    LotionUse->run(tagged(act::sequence({act::move_to(time, t->position()), act::hide()})));
    t->run(tagged(act::sequence({act::wait(time), act::show()})));
    // The hand may still be hidden by a drink's flight; it comes in shown.
    RubHand->stop_all();
    RubHand->set_visible(true);
    // Once the bottle is home, the hand slides in at its present height and pulses until it is
    // picked.
    RubHand->run(act::sequence(
        {act::wait(time), act::move_to(0.4, {kHandWait.x, RubHand->position().y}),
         act::repeat(kEndless, act::sequence({act::scale_to(0.3, 0.8f * sx, 0.8f * sy), act::scale_to(0.3, sx, sy)}))}));
}

void Baby_CareHome::releaseLotion() {
    Sprite* t = Thumbs[3];
    LotionUse->set_rotation(0);
    LotionUse->stop_all();
    // Letting go early puts the bottle back at once, without a flight. Placed drops keep their
    // tags and counts, so the next pick carries on from there.
    LotionUse->set_position(t->position());
    LotionUse->set_visible(false);
    t->set_visible(true);
    ToolNo = 0;
    for (int k = 1; k <= kDrops; ++k) {
        const std::string shadow = NumberedName("cream_drop_%d_shadow", k);
        mHelper::hideSlot(Boy, shadow.c_str());
        mHelper::hideSlot(Girl, shadow.c_str());
    }
}

void Baby_CareHome::movePowder(Vec2 p) {
    const Size s = PowderUse->content_size();
    PowderUse->set_position(p);
    Probe->set_position(p.x - s.w / 2 - 40, p.y - 55);
    // Moves arrive many times a second; a squeeze that is still running isn't started again.
    if (!Probe->bounds().intersects(kPowderArea) || PowderUse->is_busy()) return;
    const float sx = FitScaleX(), sy = FitScaleY();
    PowderUse->run(act::sequence({act::scale_to(0.3, 0.8f * sx, 0.9f * sy), act::scale_to(0.3, sx, sy)}));
    // The lock spaces out puffs and their sound. It is the same busy state that selectThumbs and
    // turnPage check.
    if (Background->is_busy()) return;
    PlayEffect("p6_powderselect.mp3");
    BusyLock(Background, 1);
    ParticleSystem* puff = ParticleSystem::create("powder.plist");
    // In the powder sprite's own space, so the puff moves along with the tool.
    puff->set_position(5, 25);
    PowderUse->add_child(puff);
}

void Baby_CareHome::releasePowder() {
    stopLoopSound();
    PowderUse->stop_all();
    PowderUse->set_position(Thumbs[4]->position());
    PowderUse->set_visible(false);
    // PowderDone was set at the pick, so this is where that step can first complete the level.
    Setting_Check();
    Thumbs[4]->set_visible(true);
    ToolNo = 0;
}

void Baby_CareHome::moveMilk(Vec2 p) {
    const Size s = MilkUse->content_size();
    MilkUse->set_position(p);
    // The probe sits at the top of the bottle: a picture 150 high puts it 115 above the finger.
    Probe->set_position(p.x, p.y + s.h - 35);
    if (!MilkUse->visible()) return;
    const Rect probe = Probe->bounds();
    if (probe.intersects(BoyMouth->bounds()))
        drink(true);
    else if (probe.intersects(GirlMouth->bounds()))
        drink(false);
}

void Baby_CareHome::drink(bool boy) {
    SkeletonNode* baby = boy ? Boy : Girl;
    Sprite* mouth = boy ? BoyMouth : GirlMouth;
    Sprite* t = Thumbs[5];
    MilkUse->set_visible(false);
    // Moved while hidden, so the flight home starts just below the mouth that drank and its time
    // is measured from there.
    MilkUse->set_position(mouth->position() - Vec2{0, 100});
    ToolNo = 0;
    // The baby drinks whatever it was doing: busy is not consulted.
    TwinRig::React(baby, "Drink", 4.67, idleOf(boy));
    // Has to follow React, which clears the tracks; the 4.67 s passed there cover both clips.
    baby->queue_clip(0, boy ? "Happy_Eb" : "Happy_Eb_G", false);
    (boy ? BoyMilkDone : GirlMilkDone) = 1;
    run(act::sequence({act::wait(1.67), SoundAction::create("baby_laught.mp3", 3)}));
    // Waits for the clips to end. The flag above is already set, so a check made by another step
    // in the meantime counts it.
    after("Setting_Check", 4.67, [this] { Setting_Check(); });
    int& pacifier = boy ? BoyPacifierNo : GirlPacifierNo;
    // A pacifier makes way for the milk without the fall and the sad clip of takePacifierOut.
    hidePrevious(baby, "Pacifier _%d", pacifier);
    pacifier = 0;

    const double time = FlightTime(MilkUse->position(), t->position(), 0.1, 100);
    // Two sounds of 0.84 s fill about the 1.67 s for which the bottle stays hidden.
    MilkUse->run(act::repeat(2, SoundAction::create("bay_milk_drink.mp3", 0.84)));
    MilkUse->run(
        tagged(act::sequence({act::wait(1.67), act::show(), act::move_to(time, t->position()), act::hide()})));
    t->run(tagged(act::sequence({act::wait(time + 1.67), act::show()})));
    // The rub hand is out of reach until the bottle has landed, since pickRubHand refuses a hidden
    // hand.
    RubHand->set_visible(false);
    RubHand->run(act::sequence({act::wait(time + 1.67), act::show()}));
}

void Baby_CareHome::releaseMilk() {
    MilkUse->stop_all();
    MilkUse->set_position(Thumbs[5]->position());
    MilkUse->set_visible(false);
    Thumbs[5]->set_visible(true);
    ToolNo = 0;
}

void Baby_CareHome::moveRubHand(Vec2 p) {
    RubHand->set_position(p);
    Probe->set_position(p.x, p.y + 40);
    const Rect probe = Probe->bounds();
    if (probe.intersects(kBoyRubArea) || probe.intersects(kGirlRubArea)) {
        // Starts the loop only when none is playing; otherwise each move would add one and lose
        // the former handle.
        if (SoundId == 0) SoundId = audio().play_effect("applying_mask.mp3", true);
    } else {
        stopLoopSound();
    }
    // Where the areas overlap the boy goes first, and the girl gets the move only if no step was
    // made on him.
    if (rubStep(true)) return;
    rubStep(false);
}

bool Baby_CareHome::rubStep(bool boy) {
    if (!Probe->bounds().intersects(boy ? kBoyRubArea : kGirlRubArea)) return false;
    SkeletonNode* baby = boy ? Boy : Girl;
    float& alpha = boy ? BoyCreamAlpha : GirlCreamAlpha;
    int& count = boy ? BoyRubCount : GirlRubCount;
    if (!RubStep(Background, 0.25, count, alpha, 0.05, RubMath::in_float)) return false;
    // The opacity is held at 0 or above, since repeated float subtraction may end slightly below
    // it.
    for (int k = 1; k <= kDrops; ++k)
        mHelper::SetOpacityItem(baby, NumberedName("cream_drop_%d", k).c_str(), std::max(alpha, 0.0f));
    // Twenty steps of 0.05 use up the full opacity of 1, so the cream is gone at this count.
    if (count != 20) return true;
    // Moves past 20 so the finish below runs once; 21 also tells the other baby's finish that this
    // one is done.
    count = 21;
    (boy ? BoyRubDone : GirlRubDone) = 1;
    Setting_Check();
    // A busy baby keeps its present clip; the step itself has already been counted.
    if (!(boy ? BoyBusy : GirlBusy)) {
        PlayEffect("happay.mp3");
        TwinRig::React(baby, boy ? "Happy_Eb" : "Happy_Eb_G", 2, idleOf(boy));
    }
    const Vec2 win = WinSize();
    CompleteBurst(this, {win.x / 2 + (boy ? 150.0f : -150.0f), win.y / 2}, 10);
    (boy ? BoyDropCount : GirlDropCount) = 0;
    for (int k = 1; k <= kDrops; ++k) {
        (boy ? BoyDrops : GirlDrops)[k - 1]->set_tag(0);
        mHelper::hideSlot(baby, NumberedName("cream_drop_%d", k).c_str());
    }
    if ((boy ? GirlRubCount : BoyRubCount) > 20) handLeaves();
    return true;
}

void Baby_CareHome::handLeaves() {
    // The hand drops out below, travels back hidden and is shown again at its home beyond the left
    // edge, ready for the next lotion.
    RubHand->run(act::sequence({act::move_to(0.2, {RubHand->position().x, -200}), act::hide(),
                                act::move_to(0.2, kHandHome), act::show()}));
    stopLoopSound();
    ToolNo = 0;
}

void Baby_CareHome::releaseRubHand() {
    // Unfinished rubbing leaves the hand at its waiting place, so it can be picked up again.
    RubHand->set_position(kHandWait);
    stopLoopSound();
    ToolNo = 0;
}

void Baby_CareHome::stopLoopSound() {
    // Powder and rubbing share this one handle. 0 means no loop, so calling this twice does no
    // harm.
    if (SoundId) audio().stop_effect(SoundId);
    SoundId = 0;
}

// ---- touch ended ----------------------------------------------------------------------------------------------

void Baby_CareHome::onTouchEnded(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    stopLoopSound();
    // A tool let go over an arrow may turn the page, and is put down all the same.
    const bool turned = turnPage(ToolLayer->to_local(to_world(p)));
    // releaseTool stands first in the condition, so it runs even when a page was turned; a turned
    // page then skips the drop.
    if (releaseTool() || turned) return;
    if (ItemNo >= 1 && ToolNo == 1)
        dropPacifier();
    else if (ItemNo >= 1 && ToolNo == 2)
        dropDiaper();
    else if (ToolNo == 3)
        chooseToy(ToolLayer->to_local(to_world(p)));
}

// A touch the system cuts off ends the drag as after a miss: no page turn, no drop, no choice.
void Baby_CareHome::onTouchCancelled(Touch*) {
    stopLoopSound();
    if (releaseTool()) return;
    if (ItemNo >= 1 && ToolNo == 1)
        pacifierHome();
    else if (ItemNo >= 1 && ToolNo == 2)
        diaperHome();
}

bool Baby_CareHome::releaseTool() {
    switch (ToolNo) {
        // Tools 4 to 7 are dealt with completely here; false leaves the list tools to the caller.
        case 4: releaseLotion(); return true;
        case 5: releasePowder(); return true;
        case 6: releaseMilk(); return true;
        case 7: releaseRubHand(); return true;
        default: return false;
    }
}

bool Baby_CareHome::turnPage(Vec2 p) {
    const bool next = NextArrow->bounds().contains(p) && !Background->is_busy() && NextArrow->opacity() == 255;
    const bool prev =
        !next && PrevArrow->bounds().contains(p) && !Background->is_busy() && PrevArrow->opacity() == 255;
    if (!next && !prev) return false;
    Sprite* tapped = next ? NextArrow : PrevArrow;
    Sprite* other = next ? PrevArrow : NextArrow;
    PlayEffect("tap.mp3");
    // Covers the two 0.12 s steps of the arrow below, which dims only after them and would
    // otherwise take a second tap.
    BusyLock(Background, 0.24);
    other->set_opacity(255);
    tapped->run(act::sequence({act::scale_to(0.12, 0.8f), act::scale_to(0.12, 1.0f), act::fade_to(0, kDim)}));
    if (listItem(ToolNo, 1)) {
        for (int k = 1; k <= kItems; ++k) {
            const bool firstPage = k <= 5;
            // On next, item 3 compares true with true and shrinks, while item 7 compares false
            // with true and grows; on previous it is the other way round.
            listItem(ToolNo, k)->run(act::scale_to(0.15, firstPage == next ? 0.0f : 1.0f));
        }
    }
    return true;
}

void Baby_CareHome::dropPacifier() {
    const Rect probe = Probe->bounds();
    const bool boy = probe.intersects(BoyMouth->bounds());
    if (boy || probe.intersects(GirlMouth->bounds())) {
        SkeletonNode* baby = boy ? Boy : Girl;
        int& number = boy ? BoyPacifierNo : GirlPacifierNo;
        uint8_t& busy = boy ? BoyBusy : GirlBusy;
        Table->set_tag(kPacifierGivenTag);
        (boy ? BoyPacifierDone : GirlPacifierDone) = 1;
        // Must come before the number is overwritten, or the old pacifier would stay visible
        // beside the new one.
        hidePrevious(baby, "Pacifier _%d", number);
        CompleteBurst(this, (boy ? BoyMouth : GirlMouth)->position(), 1000, burstScale());
        number = ItemNo;
        mHelper::showSlot(baby, NumberedName("Pacifier _%d", number).c_str());
        // Sucks until another step calls its idle: no timer.
        if (!busy) {
            // Set by hand, because this form of React leaves the busy byte alone.
            busy = 1;
            TwinRig::React(baby, "Eat_Idle", true);
        }
        Setting_Check();
    }
    // Reached on a hit and on a miss alike, so the copy goes away either way.
    pacifierHome();
}

void Baby_CareHome::pacifierHome() {
    BoyMouthHint->set_visible(false);
    GirlMouthHint->set_visible(false);
    // The copy is parked, not hidden; the next pick moves it back to the finger.
    PacifierCopy->set_position(kCopyPark);
    ItemNo = 0;
}

void Baby_CareHome::dropDiaper() {
    // Uses the box of the dragged picture itself, which is larger than a point, so it may touch
    // both areas; the boy then gets the diaper.
    const Rect box = DiaperCopy->bounds();
    const bool boy = box.intersects(kBoyDiaperArea);
    if (boy || box.intersects(kGirlDiaperArea)) {
        SkeletonNode* baby = boy ? Boy : Girl;
        int& number = boy ? BoyDiaperNo : GirlDiaperNo;
        Background->set_tag(kDiaperGivenTag);
        (boy ? BoyDiaperDone : GirlDiaperDone) = 1;
        Setting_Check();
        StopHintHand(BoyDiaperHint);
        StopHintHand(GirlDiaperHint);
        hidePrevious(baby, "Diaper_%d", number);
        number = ItemNo;
        mHelper::showSlot(baby, NumberedName("Diaper_%d", number).c_str());
        CompleteBurst(this, boy ? Vec2{701, 339} : Vec2{331, 334}, 1000, burstScale());
        // The new diaper is already on; being busy only costs the baby its clip and sound.
        if (!(boy ? BoyBusy : GirlBusy)) {
            TwinRig::React(baby, "Diaper_Apply", 2, idleOf(boy));
            // The remainder is 0 to 2, so the sound is one of Happy2 to Happy4.
            baby->run(SoundAction::create(NumberedName("Happy%d.mp3", 2 + int(rand32("happy") % 3)), 2));
        }
    }
    diaperHome();
}

void Baby_CareHome::diaperHome() {
    StopHintHand(BoyDiaperHint);
    StopHintHand(GirlDiaperHint);
    DiaperCopy->set_position(kCopyPark);
    // With no item in hand, further moves no longer drag the copy and a release gives nothing.
    ItemNo = 0;
}

void Baby_CareHome::chooseToy(Vec2 p) {
    for (int k = 1; k <= kItems; ++k) {
        // Toys are chosen on release, not dragged; p is in ToolLayer's space, where the items
        // live.
        if (!ToyItems[k - 1]->bounds().contains(p)) continue;
        ToyDone = 1;
        Setting_Check();
        randomLaugh(1.34, false);
        PlayEffect("tap.mp3");
        ToyNo = k;
        Toy->set_visible(true);
        // tapToy reads this tag to decide how the toy moves.
        Toy->set_tag(k);
        Toy->set_picture(NumberedName("Baby_car_Toy_%d.png", k));
        CompleteBurst(this, Toy->position(), 10);
        return;
    }
}

void Baby_CareHome::randomLaugh(double idleAfter, bool pacifierBlocks) {
    const bool boy = (rand32("laugh") & 1u) == 0;
    uint8_t& busy = boy ? BoyBusy : GirlBusy;
    // The draw picks one baby; if that one can't laugh, nobody does, as the other isn't tried.
    if (busy || (pacifierBlocks && (boy ? BoyPacifierNo : GirlPacifierNo) >= 1)) return;
    SkeletonNode* baby = boy ? Boy : Girl;
    TwinRig::React(baby, "Laugh", idleAfter, idleOf(boy));
    if (boy)
        baby->run(SoundAction::create(NumberedName("Happy%d.mp3", 2 + int(rand32("happy") & 1u)), 1.33));
    else
        baby->run(SoundAction::create("baby_laught.mp3", 1.33));
}

void Baby_CareHome::onKeyReleased(int code) {
    if (code == kKeyBack) BackToLevelScreen();
}
