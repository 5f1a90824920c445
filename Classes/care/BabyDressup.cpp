/*
 * Dresses two skeleton babies from seven scrolling lists. A finished list selection sends a star
 * to the baby; when it lands, SetChar changes the skeleton slots, the Worn table and the stored
 * outfit together. CharNo, ThumbNo and ScrollNo hold the active baby, the open category and the
 * shown list, and SetChar reads the first two at landing time, not at pick time. A switch of baby
 * or category takes the old list away before SetScroll brings the next one. Background and
 * LeftPanel double as timers: an action running on them marks a voice, a switch or an apply clip
 * in progress.
 */
#include "care/BabyDressup.h"

#include "action/actions.h"
#include "common/TwinRig.h"
#include "core/color.h"
#include "core/log.h"
#include "core/random.h"
#include "scene/sprite.h"
#include "shell/Setting_panel.h"
#include "shell/SoundAction.h"
#include "shell/mHelper.h"
#include "skeleton/skeleton.h"
#include "ui/widget.h"
#include "shell/ScreenHelpers.h"
#include "common/Sprites.h"
#include "common/Thumbs.h"
#include "common/Trails.h"

using namespace stage;
using OutfitRecord::Baby;

namespace {
constexpr float kListShownX = 940, kListWaitX = 1260, kListGoneX = 1440;
constexpr float kThumbX = 55, kThumbTopY = 600, kThumbGap = 13;
constexpr double kWindow = 1.33;  // the voice's and the apply clip's time
// Below 255, and onTouchEnded takes a category thumb at full opacity alone, so this value both
// greys the sticker thumb and switches it off.
constexpr uint8_t kStickerOff = 190;

// Star target and burst point by baby (0 boy, 1 girl) and category - 1.
constexpr Vec2 kStarTarget[2][5] = {{{669, 269}, {667.5f, 478}, {669, 393}, {673.5f, 153}, {679, 274.5f}},
                                    {{352, 274.5f}, {340.5f, 472}, {340.5f, 386.5f}, {339, 153}, {352, 274.5f}}};
constexpr Vec2 kBurstPoint[2][5] = {{{669, 269}, {667.5f, 478}, {669, 393}, {673.5f, 153}, {669, 269}},
                                    {{352, 274.5f}, {340.5f, 472}, {340.5f, 386.5f}, {339, 153}, {352, 274.5f}}};

// Item pictures of lists 1 to 7.
const char* const kItemPicture[BabyDressup::kListCount] = {
    "boy_dress_thumb_%d.png", "boy_cap_thumb_%d.png",    "goggle_thumb_%d.png",   "shoes_thumb_%d.png",
    "sticker_thumb_%d.png",   "girl_dress_thumb_%d.png", "girl_cap_thumb_%d.png"};

const char* const kApplyClip[2][5] = {
    {"Dress_Apply", "Cap_Apply", "Goggles_Apply", "Shoes_Apply", "Sticker_Apply"},
    {"Dress_Apply_G", "Cap_Apply_G", "Goggles_Apply_G", "Shoes_Apply_G", "Sticker_Apply_G"}};

// Item tags are 100 * list + item number, so the "none" item of list 7 has tag 706 and its third
// cap 703. SetChar depends on this when it subtracts the list's hundred.
constexpr int kNone = 6;  // the "none" item's number in every list

Baby babyOf(int charNo) { return charNo == 1 ? OutfitRecord::kBoy : OutfitRecord::kGirl; }

// A baby button's mark, at its middle, shown only on the active baby's button.
constexpr int kMarkTag = 5;
// Does nothing for a button without a tagged mark, so the mark must be added before the first
// call.
void setActive(Sprite* button, bool active) {
    if (Node* mark = button->child_by_tag(kMarkTag)) mark->set_visible(active);
}
}  // namespace

Scene* BabyDressup::createScene() { return sceneWith<BabyDressup>(); }

// Dresses and caps have a list per baby, while goggles, shoes and stickers share lists 3 to 5.
// Category 2 gives list 7 for the girl and list 2 for the boy; category 4 gives 4 for both.
int BabyDressup::ListOf(int category, int charNo) {
    if (charNo == 2 && category == OutfitRecord::kDress) return 6;
    if (charNo == 2 && category == OutfitRecord::kCap) return 7;
    return category;
}

bool BabyDressup::init() {
    if (!ScreenLayer::init()) return false;
    const Vec2 win = WinSize();

    Panel = Setting_panel::addTo(this, 15);
    Background = FittedSprite("baby_dressup_bg.png", {win.x / 2, win.y / 2});
    add_child(Background);
    LeftPanel = FittedSprite("dressup_side_panel.png", {64, win.y / 2});
    add_child(LeftPanel);

    for (int n = 1; n <= kListCount; ++n) {
        ListView* list = ListView::create(120, 550, ScrollView::Direction::vertical);
        list->set_anchor({0.5f, 0.5f});
        list->set_position(kListWaitX, win.y / 2 + 5);
        add_child(list, 5);
        list->on_select([this](ListView* l, ListView::Select type) { onListItemSelected(l, type); });
        for (int k : {kNone, 1, 2, 3, 4, 5}) {
            const int tag = 100 * n + k;
            stage::Panel* item = stage::Panel::create(120, 115);
            item->set_tag(tag);
            item->set_touch_enabled(true);
            Sprite* picture = Sprite::create(k == kNone ? std::string("Dressup_none.png")
                                                         : NumberedName(kItemPicture[n - 1], k));
            picture->set_position(55, 80);
            picture->set_tag(tag);
            item->add_child(picture);
            list->push_item(item);
        }
        // The list waits at its bottom so that SetScroll's scroll to the top has a distance to
        // roll through.
        list->scroll_to_bottom(0.05, ScrollView::Scroll::linear);
        Lists[std::size_t(n - 1)] = list;
    }

    float y = kThumbTopY;
    for (int k = 1; k <= kCategoryCount; ++k) {
        Sprite* thumb = Sprite::create(NumberedName("dressup_Main_Thumb%d_1.png", k));
        thumb->set_position(kThumbX, y);
        add_child(thumb);
        Thumbs[std::size_t(k - 1)] = thumb;
        // The step down is the height of the thumb just placed plus the gap: after a thumb 100
        // high the next one stands at 600 - 113 = 487.
        y -= thumb->content_size().h + kThumbGap;
    }
    ThumbNo = 1;
    Thumbs[0]->set_picture(NumberedName("dressup_Main_Thumb%d_2.png", 1));

    RightPanel = Sprite::create("Dressup_Right_Side-Panel.png");
    RightPanel->set_scale(FitScaleX(), FitScaleY());
    RightPanel->set_position(1024 - RightPanel->content_size().w / 2 - 15, win.y / 2);
    add_child(RightPanel);

    const TwinPair twins = TwinRig::Build(this, TwinScene::Dressup);
    Boy = twins.Boy;
    Girl = twins.Girl;
    CharNo = 1;

    auto button = [this](const char* picture, Vec2 at, bool active) {
        Sprite* b = Sprite::create(picture);
        b->set_position(at);
        add_child(b);
        Sprite* mark = Sprite::create("dressup_button_selected.png");
        mark->set_position(b->content_size().w / 2, b->content_size().h / 2);
        b->add_child(mark, 0, kMarkTag);
        setActive(b, active);
        if (active) b->set_color(kThumbGrey);
        return b;
    };
    BoyButton = button("dressup_boy_button.png", {win.x / 2 + 60, 690}, true);
    GirlButton = button("dressup_girl_button.png", {win.x / 2 - 40, 690}, false);

    // A switch before this first list shows takes its place; then this call is dropped.
    Background->run(act::sequence({act::wait(0.1), act::call([this] {
                                       if (ScrollNo == 0) SetScroll(1);
                                   })}));
    GirlButton->run(act::sequence({act::wait(0.3), act::call([this] { GirlIdel(); })}));
    BoyIdel();
    mHelper::printAllAnimation(Girl);

    // Needs Boy and Girl built, and must come before SetStickerThumb, which reads the Worn table
    // filled here.
    SetDefaultChar();
    SetStickerThumb();
    registerListeners();
    return true;
}

void BabyDressup::BoyIdel() { TwinRig::Idle(Boy, TwinScene::Dressup, true); }
void BabyDressup::GirlIdel() { TwinRig::Idle(Girl, TwinScene::Dressup, false); }

void BabyDressup::ShowSlots(Baby b, int category, int v, bool show) {
    SkeletonNode* node = b == OutfitRecord::kBoy ? Boy : Girl;
    for (const std::string& slot : OutfitRecord::Slots(b, category, v))
        show ? mHelper::showSlot(node, slot.c_str()) : mHelper::hideSlot(node, slot.c_str());
}

void BabyDressup::SetDefaultChar() {
    Worn = OutfitRecord::ReadAll();
    for (Baby b : {OutfitRecord::kBoy, OutfitRecord::kGirl})
        for (int c = 1; c <= kCategoryCount; ++c) {
            const int v = Worn[b][std::size_t(c - 1)];
            if (v <= 0) continue;
            // The girl's hair slots give way to a cap, as in SetChar; without this, hair and cap
            // would show together when a stored outfit is put back on.
            if (b == OutfitRecord::kGirl && c == OutfitRecord::kCap)
                for (const char* hair : OutfitRecord::GirlHair()) mHelper::hideSlot(Girl, hair);
            ShowSlots(b, c, v, true);
        }
}

// Ready while the active baby wears a dress, else greyed at 190.
void BabyDressup::SetStickerThumb() {
    Sprite* thumb = Thumbs[OutfitRecord::kSticker - 1];
    const bool dressed = Worn[babyOf(CharNo)][OutfitRecord::kDress - 1] > 0;
    thumb->set_opacity(dressed ? 255 : kStickerOff);
    thumb->set_color(dressed ? kWhite : kThumbGrey);
}

// Moves list n in but takes no other list away; the switch methods run TakeListAway first, while
// ScrollNo still names the old list. A number outside 1 to 7 changes nothing.
void BabyDressup::SetScroll(int n) {
    if (n < 1 || n > kListCount) return;
    ScrollNo = n;
    ListView* list = Lists[std::size_t(n - 1)];
    list->set_position(kListShownX, list->position().y);
    list->scroll_to_top(0.3, ScrollView::Scroll::linear);
}

// Also puts the open category's thumb back to its plain picture, so it has to run before ThumbNo
// changes.
void BabyDressup::TakeListAway() {
    // Before the first list has come there is none to take away.
    if (ScrollNo >= 1) {
        ListView* list = Lists[std::size_t(ScrollNo - 1)];
        list->scroll_to_bottom(0.05, ScrollView::Scroll::linear);
        list->set_position(kListGoneX, list->position().y);
    }
    Thumbs[std::size_t(ThumbNo - 1)]->set_picture(NumberedName("dressup_Main_Thumb%d_1.png", ThumbNo));
}

void BabyDressup::onListItemSelected(ListView* list, ListView::Select type) {
    // Background is busy for 0.3 s after a switch of baby and for 1.33 s after a voice starts, so
    // picks made in those times are dropped.
    if (type != ListView::Select::end || Background->is_busy()) return;
    Node* item = list->item(list->selected_index());
    if (!item) return;
    item->run(act::sequence({act::scale_to(0.2, 0.9f), act::scale_to(0.1, 1)}));

    const int tag = item->tag();
    // ScrollNo is still 0 until the first list has come; the max keeps the index at 0 rather than
    // below it.
    const Vec2 from = to_local(Lists[std::size_t(std::max(ScrollNo, 1) - 1)]->last_touch_end());
    PlayEffect("tap.mp3");

    int category = tag / 100, b = CharNo - 1;
    // Turns the list number back into a category and a baby for the star's target: tag 703 gives
    // 7, so category 2 and the girl. Lists 3 to 5 serve both babies, so there b stays with the
    // active one.
    if (category == 6 || category == 7) {
        category -= 5;
        b = 1;
    } else if (category == 1 || category == 2) {
        b = 0;
    }
    if (category < 1 || category > kCategoryCount) return;
    StarTrail(this, from, kStarTarget[b][category - 1], 0.5, [this, tag] { SetChar(tag); }, 500);
}

void BabyDressup::SetChar(int t) {
    const Baby b = babyOf(CharNo);
    const int c = ThumbNo;
    // With the girl's caps open, tag 703 gives 703 - 700 = 3. If goggles were opened during the
    // flight it gives 703 - 300 = 403, and the range check below drops it.
    const int k = t - 100 * ListOf(c, CharNo);
    auto& worn = Worn[b];
    // A star sent from another list (the baby or category changed in its flight) carries nothing to put on.
    if (k < 1 || k > kNone) return;
    if (c == OutfitRecord::kSticker && k != kNone && worn[OutfitRecord::kDress - 1] == 0) return;

    // Several stars can be in flight at once. The first to land starts the voice; one that lands
    // while it plays is still put on, but without a second voice.
    if (!Background->is_busy()) {
        Background->run(act::wait(kWindow));
        PlayEffect(NumberedName("Char_dressup_%d.mp3", int(rand32("voice") % 5u) + 1));
    }

    // The old item comes off before the new one goes on. Picking the item already worn hides and
    // shows the same slots, so it stays on.
    const int u = worn[std::size_t(c - 1)];
    const bool girlCap = b == OutfitRecord::kGirl && c == OutfitRecord::kCap;
    if (girlCap) {
        for (const char* hair : OutfitRecord::GirlHair()) mHelper::hideSlot(Girl, hair);
        if (u > 0) {
            mHelper::hideSlot(Girl, NumberedName("Girl_Cap_%d", u).c_str());
            for (int back : {3, 4}) mHelper::hideSlot(Girl, NumberedName("Girl_Cap_%d_Back", back).c_str());
        }
    } else if (u > 0) {
        ShowSlots(b, c, u, false);
    }

    if (k == kNone) {
        worn[std::size_t(c - 1)] = 0;
        OutfitRecord::Write(b, c, 0);
        if (c == OutfitRecord::kDress) {
            // A dress taken off takes its sticker along, on the skeleton, in Worn and in the
            // record, which keeps the rule that a sticker is not worn without a dress.
            if (worn[OutfitRecord::kSticker - 1] > 0) {
                ShowSlots(b, OutfitRecord::kSticker, worn[OutfitRecord::kSticker - 1], false);
                worn[OutfitRecord::kSticker - 1] = 0;
                OutfitRecord::Write(b, OutfitRecord::kSticker, 0);
            }
            SetStickerThumb();
        }
        if (girlCap) {
            for (const char* hair : OutfitRecord::GirlHair()) mHelper::showSlot(Girl, hair);
            for (int back : {3, 4}) mHelper::hideSlot(Girl, NumberedName("Girl_Cap_%d_Back", back).c_str());
        }
    } else {
        worn[std::size_t(c - 1)] = k;
        OutfitRecord::Write(b, c, k);
        ShowSlots(b, c, k, true);
        if (c == OutfitRecord::kDress) SetStickerThumb();
    }

    CompleteBurst(this, kBurstPoint[b][c - 1], 1000, (FitScaleX() + FitScaleY()) / 2);

    // LeftPanel's running action is the lock for the apply clip. An item that lands within 1.33 s
    // of the last clip's start is put on without a clip of its own.
    if (!LeftPanel->is_busy()) {
        const bool rattle = b == OutfitRecord::kBoy && c == OutfitRecord::kSticker;
        LeftPanel->run(rattle ? static_cast<Action*>(SoundAction::create("rattle.mp3", kWindow))
                              : static_cast<Action*>(act::wait(kWindow)));
        SkeletonNode* node = baby(CharNo);
        const bool boy = b == OutfitRecord::kBoy;
        TwinRig::React(node, kApplyClip[b][c - 1], kWindow,
                       TwinRig::IdleReturn{this, boy ? "BoyIdel" : "GirlIdel",
                                           [this, boy] { boy ? BoyIdel() : GirlIdel(); }, nullptr});
    }

    // Ten tasks numbered 0 to 9: the boy's dress is 0 * 5 + 0 = 0, the girl's sticker 1 * 5 + 4 =
    // 9. Picking "none" counts as well, since this line runs for it too.
    Latch.Done(int(b) * kCategoryCount + (c - 1), Panel);
}

bool BabyDressup::onTouchBegan(Touch* touch) {
    convertTouch(touch);
    return true;
}

void BabyDressup::onTouchMoved(Touch* touch) { convertTouch(touch); }

void BabyDressup::onTouchEnded(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    if (BoyButton->bounds().contains(p) && CharNo != 1)
        SwitchBaby(1);
    else if (GirlButton->bounds().contains(p) && CharNo != 2)
        SwitchBaby(2);
    for (int k = 1; k <= kCategoryCount; ++k) {
        Sprite* thumb = Thumbs[std::size_t(k - 1)];
        if (thumb->bounds().contains(p) && thumb->opacity() == 255) SwitchCategory(k);
    }
}

// Opens the new baby's dress list whatever category was open before. Background's 0.3 s wait holds
// off list picks while the buttons and the list change.
void BabyDressup::SwitchBaby(int b) {
    PlayEffect("Put_Part.mp3");
    Background->run(act::wait(0.3));
    CharNo = b;
    Sprite* on = b == 1 ? BoyButton : GirlButton;
    Sprite* off = b == 1 ? GirlButton : BoyButton;
    // A quick switch back must not leave the squeeze's grey to come on the button that is no longer active.
    off->stop_all();
    off->set_scale(1);
    off->set_color(kWhite);
    on->run(act::sequence({act::scale_to(0.15, 0.8f), act::scale_to(0.15, 1),
                           act::call([on] { on->set_color(kThumbGrey); })}));
    setActive(on, true);
    setActive(off, false);

    TakeListAway();
    SetStickerThumb();
    ThumbNo = 1;
    Thumbs[0]->set_picture(NumberedName("dressup_Main_Thumb%d_2.png", 1));
    const int list = ListOf(1, b);
    Background->run(act::sequence({act::wait(0.01), act::call([this, list] { SetScroll(list); })}));
}

// A tap on the category already open is not refused: its list goes away and rolls in afresh.
void BabyDressup::SwitchCategory(int k) {
    PlayEffect("Put_Part.mp3");
    TakeListAway();
    ThumbNo = k;
    Sprite* thumb = Thumbs[std::size_t(k - 1)];
    thumb->set_picture(NumberedName("dressup_Main_Thumb%d_2.png", k));
    PressBounce(thumb, 0.8f, 0.15, false);
    const int list = ListOf(k, CharNo);
    Background->run(act::sequence({act::wait(0.01), act::call([this, list] { SetScroll(list); })}));
}

void BabyDressup::onKeyReleased(int code) {
    if (code == kKeyBack) BackToLevelScreen();
}
