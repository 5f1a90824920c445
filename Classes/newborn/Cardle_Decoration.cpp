#include "newborn/Cardle_Decoration.h"

#include <string>

#include "shell/ScreenHelpers.h"
#include "common/Sprites.h"
#include "common/Trails.h"
#include "common/Popups.h"
#include "common/Stickers.h"
#include "common/HintHand.h"
#include "common/LevelFlow.h"
#include "shell/Setting_panel.h"
#include "action/actions.h"
#include "particle/particle_system.h"
#include "render/render_target.h"
#include "scene/scene.h"
#include "scene/sprite.h"
#include "ui/label.h"
#include "ui/scroll_view.h"

using namespace stage;

namespace {
constexpr Vec2 kCradle1Pos{329.5f, 283}, kCradle2Pos{687.5f, 283};
constexpr float kRoomCradleScale = 0.85f;
constexpr Rgb kNotBuiltTint{180, 185, 185};

// The dim and the build and decor popups share this depth, below the settings panel at 15 and the
// reset popup at 8.
constexpr int kPopupZ = 5;
constexpr int kHeldPartZ = 5;
constexpr int kBuildBurstZ = 1000;
constexpr Vec2 kPartStart{-200, -200};
constexpr Vec2 kPartThumbPos[Cardle_Decoration::kPartCount] = {{256, 543}, {251, 204.5f}, {258.5f, 425.5f},
                                                               {258.5f, 337}};
// Index 0 here is part 1, as in the thumb and tag tables, so the three tables must keep the same
// order.
constexpr Vec2 kPartTargetPos[Cardle_Decoration::kPartCount] = {{362, 378.5f}, {781.5f, 379.5f}, {572.5f, 309},
                                                                {573, 418.5f}};
// Parts 1 and 2 are drawn over 3 and 4 once snapped; the tag is the depth.
constexpr int kPartTag[Cardle_Decoration::kPartCount] = {3, 3, 1, 1};

constexpr Vec2 kRoomPanelAway{1524, -500};
constexpr float kRoomButtonX = 40, kRoomButtonTopY = 605, kRoomButtonGap = 5;
constexpr float kRoomThumbX = 970, kRoomThumbTopY = 590, kRoomThumbGap = 10;
constexpr int kRoomBurstZ = 10;

// Both big cradles stand at this one point with only one shown at a time. That is why later code
// can use cradle 1's position while cradle 2 is being decorated.
constexpr Vec2 kBigCradlePos{614, 367};
constexpr Vec2 kDonePos{855.5f, 624};
constexpr float kIconX = 200;
constexpr float kIconY[Cardle_Decoration::kMenuCount] = {576, 479, 382, 285, 188};
constexpr float kListW = 200, kListH = 473;
constexpr float kListInnerH[Cardle_Decoration::kMenuCount] = {700, 700, 1140, 900, 900};
constexpr Vec2 kListStart{1193.99f, 385.8f}, kListOpen{230, 150};
// Lists are put away by moving them, not by hiding them: at x -510 a list 200 wide lies wholly
// left of the window.
constexpr Vec2 kListAway{-510, 315.8f}, kListSwitchedAway{-510, 290.8f};
constexpr int kListZ = 20;
constexpr float kListButtonX = 80;
constexpr int kStarZ = 100, kDecorBurstZ = 10;
constexpr float kStickerScale = 0.7f, kTextStickerScale = 0.85f;
constexpr int kResetZ = 8;
constexpr Vec2 kResetStart{0, 2500}, kResetGone{0, -1500};
// The baked picture sits on the room front this far from its centre, so stickers stand where they stood on
// the big cradle.
constexpr Vec2 kBakeOffset{-103, 20.5f};

// Entry n-1 is the tint that goes with cradle picture n. The number of entries is also the upper
// limit for the colour and seat numbers accepted by SetObject.
constexpr Rgb kCradleColors[6] = {{173, 173, 173}, {39, 167, 62},  {166, 137, 21},
                                  {179, 87, 32},   {43, 113, 214}, {209, 37, 171}};

// Thumb pictures and room pictures of the nursery categories (mobiles 6 and 7 share theirs).
const char* const kThumbPattern[Cardle_Decoration::kThumbSets] = {
    "Room_Dec_Wall_thumb%d.png", "Room_Dec_Floor_thumb%d.png", "Room_Dec_Carpet_thumb%d.png",
    "Room_Dec_Lamp_thumb%d.png", "Room_Dec_thumb%d.png",       "Room_Jhumer_thumb%d.png"};
// Matched with the thumb patterns by index, and the number filled in is the thumb's own. Thumb 3
// of set 2 therefore puts Room_dec_Floor3.png in the room, so both pictures must exist for each
// thumb.
const char* const kItemPattern[Cardle_Decoration::kThumbSets] = {
    "Room_dec_Wall%d.png", "Room_dec_Floor%d.png",      "Room_dec_Carpet%d.png",
    "Room_dec_Lamp%d.png", "Room_dec_Demoration%d.png", "Room_dec_Jhumer%d.png"};

// Turns a category number into a picture set number, both counted from 1: 5 stays 5, while 6 and 7
// both give 6.
int thumbSet(int c) { return c >= 6 ? 6 : c; }

// Width and height are scaled separately, so a picture may be stretched to suit the window. The
// anchor decides which point of the picture sits at the given position.
Sprite* fitted(const std::string& picture, Vec2 at, Vec2 anchor = {0.5f, 0.5f}) {
    Sprite* s = Sprite::create(picture);
    s->set_anchor(anchor);
    s->set_position(at);
    s->set_scale(FitScaleX(), FitScaleY());
    return s;
}
}  // namespace

Scene* Cardle_Decoration::createScene() { return sceneWith<Cardle_Decoration>(); }

Cardle_Decoration* Cardle_Decoration::create() { return createLayer<Cardle_Decoration>(); }

// The order of the build calls matters. BlackBg is created before the popups that share its depth,
// and DecorPopup must exist before the frame callback starts, because update looks up stickers in
// it. The colour and seat numbers start at 1 to match the pictures the cradles are created with,
// and StickerTag equal to kFirstStickerTag means that there are no stickers yet.
bool Cardle_Decoration::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, 15);

    Cradle1_ColorNo = Cradle1_SitNo = Cradle2_ColorNo = Cradle2_SitNo = 1;
    StickerZ = 1;
    StickerTag = kFirstStickerTag;
    CradleColors.assign(std::begin(kCradleColors), std::end(kCradleColors));

    buildRoom();
    BlackBg = DimPopup(this, kPopupZ);
    buildBuildPopup();
    buildCradles();
    buildDecorPopup();
    MenuNo = 1;

    const Vec2 win = WinSize();
    StickerTexture = RenderTarget::create(int(win.x), int(win.y));
    StickerTexture->set_position(win.x / 2, win.y / 2);
    add_child(StickerTexture);

    buildRoomPanel();
    RoomMenuNo = 1;
    on_frame([this](float) { update(); });
    buildResetPopup();

    registerListeners();
    touchListener->on_cancelled = [this](Touch*) { onTouchCancelled(); };
    return true;
}

// Floor and wall are visible from the start, while lamp, carpet and decoration are created hidden
// and appear when chooseRoomItem first picks them. Their anchors differ, and chooseRoomItem relies
// on that when it places its bursts.
void Cardle_Decoration::buildRoom() {
    const Vec2 win = WinSize();
    const float sx = FitScaleX();
    Floor = fitted("Room_dec_Floor6.png", {win.x / 2, 0}, {0.5f, 0});
    add_child(Floor);
    Wall = fitted("Room_dec_Wall6.png", {win.x / 2, win.y}, {0.5f, 1});
    add_child(Wall);
    Lamp = fitted("Room_dec_Lamp1.png", {234.5f, 400});
    Lamp->set_visible(false);
    add_child(Lamp);
    Carpet = fitted("Room_dec_Carpet1.png", {win.x / 2, 120});
    Carpet->set_visible(false);
    add_child(Carpet);
    Decoration = fitted("Room_dec_Demoration4.png", {win.x / 2, win.y}, {0.5f, 1});
    Decoration->set_visible(false);
    add_child(Decoration);

    // The mobiles hang from their top edge and drop in at their first choice.
    const auto mobile = [&](Vec2 at, Vec2 poolAt, Sprite*& item, Sprite*& pool) {
        item = fitted("Room_dec_Jhumer1.png", at, {0.5f, 1});
        item->set_scale(sx, 0);
        add_child(item);
        pool = fitted("Room_dec_Jhumer_Pool.png", poolAt);
        pool->set_visible(false);
        add_child(pool);
    };
    mobile({392.5f, 567.5f}, {435, 483.5f}, Jhumer1, Jhumer1_Pool);
    mobile({753.5f, 567.5f}, {797, 483.5f}, Jhumer2, Jhumer2_Pool);
}

// Each part exists twice: a thumb to pick from and a larger sprite that is dragged. The dragged
// one waits hidden until pickPart shows it.
void Cardle_Decoration::buildBuildPopup() {
    const Vec2 win = WinSize();
    const Vec2 centre{win.x / 2, win.y / 2};
    BuildPopup = ClosedPopup(this, kPopupZ);

    BuildPopup->add_child(fitted("Cardle_ShadowPopup.png", centre));
    BuildSilhouette = fitted("Cardle_Shadow.png", centre + Vec2{60, -5});
    BuildPopup->add_child(BuildSilhouette);
    for (int i = 1; i <= kPartCount; ++i) {
        const std::size_t k = std::size_t(i - 1);
        Sprite* thumb = Sprite::create(NumberedName("Cradle_Part_Thumb_%d.png", i));
        thumb->set_position(kPartThumbPos[k]);
        BuildPopup->add_child(thumb);
        PartThumbs[k] = thumb;

        Sprite* part = Sprite::create(NumberedName("Cradle_Part_Use%d.png", i));
        part->set_position(kPartStart);
        part->set_visible(false);
        // The tag isn't used for lookup here. It keeps the part's final depth, which snapPart
        // restores after the part has been raised for dragging.
        BuildPopup->add_child(part, 0, kPartTag[k]);
        PartUses[k] = part;
        PartTargets[k] = kPartTargetPos[k];
    }
}

void Cardle_Decoration::buildCradles() {
    const Vec2 win = WinSize();
    const float sx = FitScaleX(), sy = FitScaleY();
    Sprite* shadow = Sprite::create("Shadow.png");
    shadow->set_position(win.x / 2 - 195, win.y / 2 + 20);
    shadow->set_scale(kRoomCradleScale * sx, kRoomCradleScale * sy);
    add_child(shadow);

    // Stacks body, seat and front at one point, in that order. Before building, only the front
    // shows, tinted, and its opacity of kNotBuilt is what makes a tap open the build popup.
    // Changing that opacity for looks alone would change the game's stage.
    const auto cradle = [&](Vec2 at, Sprite*& body, Sprite*& sit, Sprite*& front) {
        const auto part = [&](const char* picture) {
            Sprite* s = Sprite::create(picture);
            s->set_position(at);
            s->set_scale(kRoomCradleScale * sx, kRoomCradleScale * sy);
            add_child(s);
            return s;
        };
        body = part("Main_Cradle_1.png");
        body->set_visible(false);
        sit = part("Main_Cradle_Sit_1.png");
        sit->set_visible(false);
        front = part("Main_Cradle_front_1.png");
        front->set_color(kNotBuiltTint);
        front->set_opacity(kNotBuilt);
    };
    cradle(kCradle1Pos, Cradle1_Body, Cradle1_Sit, Cradle1_Front);
    cradle(kCradle2Pos, Cradle2_Body, Cradle2_Sit, Cradle2_Front);

    // Placed at the body's position, so the cradles have to be created first. openBuild hides the
    // hand, buildDone shows both again when decorating becomes possible, and openDecor hides the
    // one that was used.
    const auto hand = [&](Vec2 at) {
        Sprite* h = Sprite::create("Inidication_Hnd.png");
        h->set_position(at);
        h->set_scale(sx, sy);
        add_child(h);
        HintHand(h, {HintPulse(1, 1.1f)});
        return h;
    };
    Hand1 = hand(Cradle1_Body->position());
    Hand2 = hand(Cradle2_Body->position());
}

// The whole panel is built at once but parked away from the room, so its buttons can't be hit
// until decorDone slides it to the origin. Category 1 starts selected, which has to agree with
// RoomMenuNo being set to 1 in init.
void Cardle_Decoration::buildRoomPanel() {
    const Vec2 win = WinSize();
    RoomPanel = Layer::create();
    RoomPanel->set_position(kRoomPanelAway);
    add_child(RoomPanel);

    RoomPanelLeft = fitted("Room_Dec_Panel.png", {50.5f, win.y / 2});
    RoomPanel->add_child(RoomPanelLeft);
    RoomPanelRight = fitted("Room_Dec_Panel2.png", {win.x - 55, win.y / 2});
    RoomPanel->add_child(RoomPanelRight);

    float y = kRoomButtonTopY;
    for (int m = 1; m <= kRoomCategories; ++m) {
        const std::size_t k = std::size_t(m - 1);
        Sprite* button = Sprite::create(m == 1 ? "MToy_Button_Select.png" : "MToy_Button.png");
        button->set_position(kRoomButtonX, y);
        RoomPanel->add_child(button);
        const Size size = button->content_size();
        Sprite* icon = Sprite::create(m == 1 ? NumberedName("Rood_Dec_Icon_Select%d.png", m)
                                             : NumberedName("Rood_Dec_Icon_%d.png", m));
        icon->set_position(size.w / 2, size.h / 2 + 5);
        button->add_child(icon);
        RoomMenuBtns[k] = button;
        RoomMenuIcons[k] = icon;
        y -= size.h + kRoomButtonGap;
    }

    // Every category's thumbs stand in one column, spaced by the wall thumbs.
    float thumbY[kThumbCount];
    y = kRoomThumbTopY;
    // The wall set runs first and fills thumbY, which the later sets only read. With wall thumbs
    // 100 high the column would be 590, 480, 370 and so on. Sets after the first start at scale 0
    // and grow when their category is chosen.
    for (int s = 1; s <= kThumbSets; ++s) {
        for (int t = 1; t <= kThumbCount; ++t) {
            Sprite* thumb = Sprite::create(NumberedName(kThumbPattern[s - 1], t));
            if (s == 1) {
                thumbY[t - 1] = y;
                y -= thumb->content_size().h + kRoomThumbGap;
            } else {
                thumb->set_scale(0);
            }
            thumb->set_position(kRoomThumbX, thumbY[t - 1]);
            RoomPanel->add_child(thumb);
            RoomThumbs[std::size_t(s - 1)][std::size_t(t - 1)] = thumb;
        }
    }
}

// Both cradles' three layers are created here, and openDecor picks the set to show. Five menu
// icons exist but only the first four lists receive buttons, since icon 5 opens the reset
// question.
void Cardle_Decoration::buildDecorPopup() {
    const Vec2 win = WinSize();
    DecorPopup = ClosedPopup(this, kPopupZ);

    DecorPopup->add_child(fitted("Car_Popup2.png", {win.x / 2, win.y / 2}));
    const auto big = [this](const char* picture) {
        Sprite* s = fitted(picture, kBigCradlePos);
        DecorPopup->add_child(s);
        return s;
    };
    BigCradle1_Body = big("Main_Cradle_1.png");
    // Never shown; it only carries the finger's point for the on-cradle test in dragSticker.
    Probe = fitted("brush.png", ParkPos);
    Probe->set_visible(false);
    DecorPopup->add_child(Probe);
    BigCradle1_Sit = big("Main_Cradle_Sit_1.png");
    BigCradle1_Front = big("Main_Cradle_front_1.png");
    BigCradle2_Body = big("Main_Cradle_1.png");
    BigCradle2_Sit = big("Main_Cradle_Sit_1.png");
    BigCradle2_Front = big("Main_Cradle_front_1.png");
    DoneBtn = fitted("Done_btn.png", kDonePos);
    DecorPopup->add_child(DoneBtn);

    for (int i = 1; i <= kMenuCount; ++i) {
        Sprite* icon = Sprite::create(NumberedName("Cradel_Main_Icon_%d.png", i));
        icon->set_position(kIconX, kIconY[i - 1]);
        DecorPopup->add_child(icon);
        MenuIcons[std::size_t(i - 1)] = icon;

        ScrollView* list = ScrollView::create(kListW, kListH, ScrollView::Direction::vertical);
        list->set_position(kListStart);
        list->set_inner_size(kListW, kListInnerH[i - 1]);
        DecorPopup->add_child(list, kListZ);
        MenuLists[std::size_t(i - 1)] = list;
    }

    const auto select = [this](Button* sender, Widget::TouchEvent type) { Select(sender, type); };
    // Buttons stack down their list from the first y, each by the height of the one above and a gap.
    const auto stack = [&](int list, float firstY, const std::vector<std::pair<int, std::string>>& buttons,
                           float firstGap, float gap) {
        float y = firstY;
        // The first button may be followed by a different gap. With buttons 100 high, a first y of
        // 630 and gaps of 20 and 10, the positions are 630, 510, 400.
        for (std::size_t k = 0; k < buttons.size(); ++k) {
            Button* b = Button::create(buttons[k].second);
            b->set_tag(buttons[k].first);
            b->set_position(kListButtonX, y);
            b->on_touch(select);
            MenuLists[std::size_t(list - 1)]->inner()->add_child(b);
            y -= b->content_size().h + (k == 0 ? firstGap : gap);
        }
    };
    // The hundreds digit of a tag names the list and the rest names the choice, counted from 1.
    // Choice 1 is the plain look, so colour thumb 2 has tag 103 and selects cradle picture 3.
    std::vector<std::pair<int, std::string>> colours{{101, "Dressup_none.png"}}, seats{{201, "Cradel_non.png"}},
        stickers, texts;
    for (int n = 1; n <= 5; ++n) {
        colours.emplace_back(101 + n, NumberedName("Cradle_Color_thumb_%d.png", n));
        seats.emplace_back(201 + n, NumberedName("Cradle_Mid_Thumb_%d.png", n));
    }
    for (int n = 1; n <= 10; ++n) {
        stickers.emplace_back(300 + n, NumberedName("Cradle_Stiker_%d.png", n));
        texts.emplace_back(400 + n, NumberedName("Cradle_Stiker_Txt%d.png", n));
    }
    stack(1, 630, colours, 20, 10);
    stack(2, 630, seats, 20, 10);
    stack(3, 1080, stickers, 10, 10);
    stack(4, 850, texts, 10, 10);

    MenuLists[0]->set_position(kListOpen);
    MenuNo = 1;
    MenuIcons[0]->set_picture(NumberedName("Cradel_Main_Icon_sel_%d.png", 1));
}

// The background sprite's tag doubles as the open flag: 0 means closed and kResetOpenTag means
// open. Being open is therefore known at once, without waiting for the popup's animation.
void Cardle_Decoration::buildResetPopup() {
    const Vec2 win = WinSize();
    const Vec2 centre{win.x / 2, win.y / 2};
    ResetPopup = ClosedPopup(this, kResetZ);

    ResetBg = Sprite::create("bg_black.png");
    ResetBg->set_position(centre);
    ResetBg->set_opacity(180);
    ResetBg->set_tag(0);
    ResetPopup->add_child(ResetBg);
    ResetBoard = Sprite::create("Delete_Popup.png");
    ResetBoard->set_position(centre);
    ResetPopup->add_child(ResetBoard);

    Label* question = Label::create("Are you sure to reset progress ?", "Amiri-Bold.ttf", 40);
    question->set_dimensions(400, 250);
    question->set_align(HAlign::centre, VAlign::centre);
    question->set_position(centre.x, centre.y + 20);
    question->set_text_color(Rgba8{210, 8, 255, 255});
    question->set_outline(Rgba8{255, 255, 255, 255}, 3);
    ResetPopup->add_child(question);

    NoBtn = Sprite::create("Pop_cancle.png");
    NoBtn->set_position(centre + Vec2{-50, -100});
    ResetPopup->add_child(NoBtn);
    YesBtn = Sprite::create("Done_btn.png");
    YesBtn->set_position(centre + Vec2{50, -100});
    ResetPopup->add_child(YesBtn);
}

// Finds the list by integer division, so tag 305 is looked up in list 3. Tags outside lists 1 to
// 4, and tags with no button, give null.
Button* Cardle_Decoration::listButton(int tag) const {
    const int list = tag / 100;
    if (list < 1 || list > 4) return nullptr;
    return dynamic_cast<Button*>(MenuLists[std::size_t(list - 1)]->inner()->child_by_tag(tag));
}

// Valid tags run from kFirstStickerTag up to but not including StickerTag. Tags aren't reused, so
// removed stickers leave gaps, and callers must check for null.
Sprite* Cardle_Decoration::sticker(int tag) const {
    return StickerOf(DecorPopup, tag, kFirstStickerTag, StickerTag);
}

bool Cardle_Decoration::resetOpen() const { return ResetBg && ResetBg->tag() == kResetOpenTag; }

// Runs every frame and derives the close buttons from SelSticker, so other methods only have to
// change that number. With SelSticker at 0 no visible sticker shows its close button.
void Cardle_Decoration::update() {
    for (int t = kFirstStickerTag; t < StickerTag; ++t) {
        Sprite* s = sticker(t);
        if (!s || !s->visible()) continue;
        if (Node* close = s->child_by_tag(kCloseTag)) close->set_visible(SelSticker != 0 && t == SelSticker);
    }
}

// Categories 6 and 7 return the same sprites, so which mobile a tap changes depends on RoomMenuNo
// and not on the thumb.
Sprite* Cardle_Decoration::roomThumb(int c, int t) const {
    if (c < 1 || c > kRoomCategories || t < 1 || t > kThumbCount) return nullptr;
    return RoomThumbs[std::size_t(thumbSet(c) - 1)][std::size_t(t - 1)];
}

Sprite* Cardle_Decoration::roomItem(int c) const {
    switch (c) {
        case 1: return Wall;
        case 2: return Floor;
        case 3: return Carpet;
        case 4: return Lamp;
        case 5: return Decoration;
        case 6: return Jhumer1;
        case 7: return Jhumer2;
        default: return nullptr;
    }
}

// Categories count from 1 and the task latch from 0, hence the subtraction.
void Cardle_Decoration::Setting_Check(int category) { RoomTasks.Done(category - 1, Panel); }

// Handles only what must react on press: picking a part, grabbing or closing a sticker, and
// answering the reset question. Taps on cradles, icons and room thumbs wait for onTouchEnded.
bool Cardle_Decoration::onTouchBegan(Touch* touch) {
    convertTouch(touch);
    // Touches are refused while the reset popup or the dim is animating, because the mode is
    // undecided then: a half-faded BlackBg is neither 0 for the room nor 255 for an open popup.
    if (ResetPopup->is_busy() || BlackBg->is_busy()) return false;

    // A closed popup (scale 0) converts every point to NaN, so nothing is picked there.
    const Vec2 world = touch->location();
    const Vec2 inPopup = BuildPopup->to_local(world);
    for (int i = 1; i <= kPartCount; ++i) {
        Sprite* thumb = PartThumbs[std::size_t(i - 1)];
        if (!thumb->visible() || !thumb->bounds().contains(inPopup)) continue;
        pickPart(i, inPopup);
        break;
    }
    // The sticker tabs, 3 and 4, take the press for stickers. While the reset question is open
    // MenuNo is 5, so the press falls through to its buttons.
    if ((MenuNo == 3 || MenuNo == 4) && BlackBg->opacity() == 255)
        stickerTouch(DecorPopup->to_local(world), world);
    else
        resetTouch(ResetPopup->to_local(world));
    return true;
}

// A held part has priority over a sticker. After a part snaps, PartNo is 0, so further movement of
// the same finger no longer drags it.
void Cardle_Decoration::onTouchMoved(Touch* touch) {
    convertTouch(touch);
    if (PartNo >= 1)
        dragPart(BuildPopup->to_local(touch->location()));
    else if ((MenuNo == 3 || MenuNo == 4) && DragSticker >= 1)
        dragSticker(DecorPopup->to_local(touch->location()));
}

// In the popups the lift first lets go of whatever is held or closes the decor popup, and then
// tests the menu icons. The room branch returns early, so a room tap never reaches the popup code.
void Cardle_Decoration::onTouchEnded(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    if (BlackBg->opacity() == 0) {
        roomTouch(p);
        return;
    }
    const Vec2 inPopup = DecorPopup->to_local(touch->location());
    if (PartNo >= 1) {
        releasePart();
    } else if (DoneBtn->bounds().contains(inPopup) && !resetOpen()) {
        // A sticker still held is let go by the release rule first, so it never bakes half-transparent.
        if (DragSticker >= 1) releaseSticker(inPopup);
        decorDone();
    } else {
        releaseSticker(inPopup);
    }
    menuTouch(inPopup);
}

// Gives an interrupted drag the same ending as a lift, so no part or sticker stays held. It works
// from the stored touchPoint and starts no taps, unlike onTouchEnded.
void Cardle_Decoration::onTouchCancelled() {
    if (PartNo >= 1) releasePart();
    if (DragSticker >= 1 && (MenuNo == 3 || MenuNo == 4)) releaseSticker(DecorPopup->to_local(to_world(touchPoint)));
}

// Marks the cradle as built when the popup opens, not when the last part snaps. The cradle is then
// already complete behind the dim when the popup goes away, and a tap on a cradle in this state
// opens nothing.
void Cardle_Decoration::openBuild(int cradle) {
    PlayEffect("tap.mp3");
    Sprite* front = cradle == 1 ? Cradle1_Front : Cradle2_Front;
    Sprite* body = cradle == 1 ? Cradle1_Body : Cradle2_Body;
    Sprite* sit = cradle == 1 ? Cradle1_Sit : Cradle2_Sit;
    front->set_opacity(kBuilt);
    body->set_visible(true);
    sit->set_visible(true);
    front->set_color(kWhite);
    body->set_color(kWhite);
    (cradle == 1 ? Hand1 : Hand2)->set_visible(false);
    // Every build starts clean, whatever the one before left on the silhouette.
    for (int i = 1; i <= kPartCount; ++i) {
        const std::size_t k = std::size_t(i - 1);
        PartUses[k]->set_position(kPartStart);
        PartUses[k]->set_visible(false);
        PartThumbs[k]->set_visible(true);
    }
    BuildPopup->run(act::scale_to(0.2, 1.0f));
    FadeDim(BlackBg, 255, 0.2, 0, 0.1);
}

// The thumb is hidden while its part is out, which also stops it from being picked twice. The part
// is raised above the placed ones until it snaps.
void Cardle_Decoration::pickPart(int i, Vec2 at) {
    PlayEffect("tap.mp3");
    PartThumbs[std::size_t(i - 1)]->set_visible(false);
    PartNo = i;
    Sprite* part = PartUses[std::size_t(i - 1)];
    part->set_z(kHeldPartZ);
    part->set_position(at);
    part->set_visible(true);
}

// Snapping happens during the drag, as soon as the part is closer than kSnapDistance to its own
// target. The finger doesn't have to be lifted, and the other parts' targets are ignored.
void Cardle_Decoration::dragPart(Vec2 at) {
    Sprite* part = PartUses[std::size_t(PartNo - 1)];
    part->set_position(at);
    if (distance(part->position(), PartTargets[std::size_t(PartNo - 1)]) < kSnapDistance) snapPart();
}

// The thumb stays hidden, so a placed part can't be taken again. PartNo is cleared before the
// touch ends, otherwise onTouchEnded would call releasePart and throw the part back.
void Cardle_Decoration::snapPart() {
    Sprite* part = PartUses[std::size_t(PartNo - 1)];
    part->set_position(PartTargets[std::size_t(PartNo - 1)]);
    part->set_z(part->tag());
    part->set_scale(0.8f);
    part->run(act::scale_to(0.2, 1.0f));
    PartNo = 0;
    ++PartCnt;
    PlayEffect("tap.mp3");
    if (PartCnt == kPartCount) buildDone();
}

// The counter is reset here so that the second cradle starts from zero. The popup waits 2 seconds
// and shrinks for 0.25, and the 2.15 and 0.1 given to the dim add up to the same 2.25.
void Cardle_Decoration::buildDone() {
    PartCnt = 0;
    CompleteBurst(BuildPopup, BuildSilhouette->position(), kBuildBurstZ, (FitScaleX() + FitScaleY()) / 2);
    // Once the popup has gone, a second finished cradle makes both decoratable.
    FadeDim(BlackBg, 0, 0.1, 2.15, 0, [this] {
        // After the first cradle the other front is still kNotBuilt, so nothing changes. Only when
        // both are kBuilt do they move on to kDecoratable together.
        if (Cradle1_Front->opacity() != kBuilt || Cradle2_Front->opacity() != kBuilt) return;
        Hand1->set_visible(true);
        Hand2->set_visible(true);
        Cradle1_Front->set_opacity(kDecoratable);
        Cradle2_Front->set_opacity(kDecoratable);
    });
    BuildPopup->run(act::sequence({act::wait(2), act::scale_to(0.25, 0.0f)}));
}

// Called when a part is let go before it has snapped. The part is parked out of the way and its
// thumb returns, so it can be tried again; PartCnt is unchanged.
void Cardle_Decoration::releasePart() {
    Sprite* part = PartUses[std::size_t(PartNo - 1)];
    part->set_position(ParkPos);
    PartThumbs[std::size_t(PartNo - 1)]->set_visible(true);
    PartNo = 0;
}

// A cradle that is built while the other isn't matches neither opacity, so tapping it does
// nothing. Where the two fronts overlap, cradle 1 gets the tap.
void Cardle_Decoration::roomTouch(Vec2 p) {
    const auto tapCradle = [this](int cradle, Sprite* front) {
        if (front->opacity() == kNotBuilt)
            openBuild(cradle);
        else if (front->opacity() == kDecoratable)
            openDecor(cradle);
    };
    if (Cradle1_Front->bounds().contains(p))
        tapCradle(1, Cradle1_Front);
    else if (Cradle2_Front->bounds().contains(p))
        tapCradle(2, Cradle2_Front);

    const Vec2 inPanel = RoomPanel->to_local(to_world(p));
    roomMenuTouch(inPanel);
    roomThumbTouch(inPanel);
}

// The chosen category and a button that is still locked from a recent tap are skipped. The old
// button and icon are reset while RoomMenuNo still holds the old number, so that assignment must
// stay after them.
void Cardle_Decoration::roomMenuTouch(Vec2 inPanel) {
    for (int m = 1; m <= kRoomCategories; ++m) {
        Sprite* button = RoomMenuBtns[std::size_t(m - 1)];
        if (!button->bounds().contains(inPanel) || m == RoomMenuNo || button->is_busy()) continue;
        BusyLock(button, 0.15);
        RoomMenuBtns[std::size_t(RoomMenuNo - 1)]->set_picture("MToy_Button.png");
        PlayEffect("tap.mp3");
        RoomMenuIcons[std::size_t(RoomMenuNo - 1)]->set_picture(NumberedName("Rood_Dec_Icon_%d.png", RoomMenuNo));
        RoomMenuNo = m;
        // A thumb still bouncing from the last choice must not grow back in the new category.
        for (auto& set : RoomThumbs)
            for (Sprite* thumb : set) {
                thumb->stop_all();
                thumb->set_scale(0);
            }
        for (int t = 1; t <= kThumbCount; ++t) roomThumb(m, t)->run(act::scale_to(0.2, 1.0f));
        button->set_picture("MToy_Button_Select.png");
        RoomMenuIcons[std::size_t(m - 1)]->set_picture(NumberedName("Rood_Dec_Icon_Select%d.png", m));
        return;
    }
}

// Only the thumbs of the current category are tested, since all sets share one column. A thumb
// still bouncing is ignored, and the task is marked even when the same item is chosen again.
void Cardle_Decoration::roomThumbTouch(Vec2 inPanel) {
    const int c = RoomMenuNo;
    for (int t = 1; t <= kThumbCount; ++t) {
        Sprite* thumb = roomThumb(c, t);
        if (!thumb->bounds().contains(inPanel) || thumb->is_busy()) continue;
        PressBounce(thumb, 0.8f, 0.1);
        Setting_Check(c);
        chooseRoomItem(c, t);
        return;
    }
}

// Swaps the picture on the existing sprite and then centres a burst on it, allowing for its
// anchor. The size is read after the swap so that it belongs to the new picture.
void Cardle_Decoration::chooseRoomItem(int c, int t) {
    Sprite* item = roomItem(c);
    item->set_picture(NumberedName(kItemPattern[thumbSet(c) - 1], t));
    const Size size = item->content_size();
    const Vec2 at = item->position();
    switch (c) {
        // This burst is a child of the wall and uses the wall's own coordinates; the others are
        // placed in layer coordinates. The floor is anchored at its bottom, so half its height is
        // added, while carpet and lamp are centred already.
        case 1: CompleteBurst(Wall, {size.w / 2, size.h / 2}, kRoomBurstZ); return;
        case 2: CompleteBurst(this, {at.x, at.y + size.h / 2 + 60}, kRoomBurstZ); return;
        case 3:
        case 4: item->set_visible(true); CompleteBurst(this, at, kRoomBurstZ); return;
        case 5: item->set_visible(true); break;
        default: {
            item->set_visible(true);
            (c == 6 ? Jhumer1_Pool : Jhumer2_Pool)->set_visible(true);
            if (!item->is_busy()) item->run(act::ease(Ease::out, 0.2, act::scale_to(0.3, 1.0f, 1.0f)));
            break;
        }
    }
    // Reached by decoration and mobiles, which hang from their top edge. A mobile at y 567.5 with
    // a picture 200 high gets its burst at 467.5.
    CompleteBurst(this, {at.x, at.y - size.h / 2}, kRoomBurstZ);
}

// Tags the cradle's body as opened, which decorDone later checks, and sets CradleNo, on which
// every later choice, sticker and bake depends. Stickers are sorted by opacity: with cradle 2
// open, one carrying kCradle1Sticker is hidden.
void Cardle_Decoration::openDecor(int cradle) {
    PlayEffect("tap.mp3");
    (cradle == 1 ? Hand1 : Hand2)->set_visible(false);
    (cradle == 1 ? Cradle1_Body : Cradle2_Body)->set_tag(kOpenedTag);
    CradleNo = cradle;
    for (Sprite* s : {BigCradle1_Body, BigCradle1_Sit, BigCradle1_Front}) s->set_visible(cradle == 1);
    for (Sprite* s : {BigCradle2_Body, BigCradle2_Sit, BigCradle2_Front}) s->set_visible(cradle == 2);
    if (MenuNo >= 1 && MenuNo <= 4) hideList(MenuNo, kListAway);
    // Each cradle shows only its own stickers.
    for (int t = kFirstStickerTag; t < StickerTag; ++t)
        if (Sprite* s = sticker(t)) s->set_visible((s->opacity() == kCradle1Sticker) == (cradle == 1));
    // Comes after hideList, since the old tab may be tab 1 itself; in the other order its list
    // would end up parked.
    showList(1);
    DecorPopup->run(act::scale_to(0.2, 1.0f));
    FadeDim(BlackBg, 255, 0.2, 0, 0.1);
}

// Doesn't touch MenuNo, so a caller must follow with showList to keep the number and the open list
// in step.
void Cardle_Decoration::hideList(int i, Vec2 at) {
    MenuLists[std::size_t(i - 1)]->set_position(at);
    MenuLists[std::size_t(i - 1)]->scroll_to_bottom(0.15);
    MenuIcons[std::size_t(i - 1)]->set_picture(NumberedName("Cradel_Main_Icon_%d.png", i));
}

void Cardle_Decoration::showList(int i) {
    MenuNo = i;
    MenuLists[std::size_t(i - 1)]->set_position(kListOpen);
    MenuLists[std::size_t(i - 1)]->scroll_to_top(0.15);
    MenuIcons[std::size_t(i - 1)]->set_picture(NumberedName("Cradel_Main_Icon_sel_%d.png", i));
}

// The old icon is reset while MenuNo still names it, before showList or the reset branch changes
// the number. Tapping the current tab does nothing.
void Cardle_Decoration::menuTouch(Vec2 inPopup) {
    if (resetOpen()) return;
    for (int i = 1; i <= 4; ++i) {
        if (i == MenuNo || !MenuIcons[std::size_t(i - 1)]->bounds().contains(inPopup)) continue;
        if (MenuNo >= 1 && MenuNo <= 4) MenuLists[std::size_t(MenuNo - 1)]->set_position(kListSwitchedAway);
        if (MenuNo >= 1 && MenuNo <= 4) MenuLists[std::size_t(MenuNo - 1)]->scroll_to_bottom(0.15);
        PlayEffect("tap.mp3");
        MenuIcons[std::size_t(MenuNo - 1)]->set_picture(NumberedName("Cradel_Main_Icon_%d.png", MenuNo));
        showList(i);
        return;
    }
    if (MenuNo == 5 || !MenuIcons[4]->bounds().contains(inPopup)) return;
    // Remembers the tab so that answering no can return to it. Its list stays where it is behind
    // the question.
    Last_press = MenuNo;
    PlayEffect("tap.mp3");
    MenuIcons[std::size_t(MenuNo - 1)]->set_picture(NumberedName("Cradel_Main_Icon_%d.png", MenuNo));
    MenuNo = 5;
    MenuIcons[4]->set_picture(NumberedName("Cradel_Main_Icon_sel_%d.png", 5));
    openReset();
}

// Lists 1 and 2 change the cradle through a flying star, while lists 3 and 4 add a sticker at
// once. Only a finished press counts, and none does while the reset question is open.
void Cardle_Decoration::Select(Node* sender, Widget::TouchEvent type) {
    if (type != Widget::TouchEvent::ended || !sender || resetOpen()) return;
    PressBounce(sender);
    const int tag = sender->tag();
    if ((tag >= 101 && tag <= 199) || (tag >= 201 && tag <= 299)) {
        // The star flies from where the finger left the list to the big cradle.
        auto* list = dynamic_cast<ScrollView*>(sender->parent() ? sender->parent()->parent() : nullptr);
        // A button sits in the list's inner container, so the list is two parents up. If it isn't
        // found, the button's own origin is the starting point.
        const Vec2 from = DecorPopup->to_local(list ? list->last_touch_end() : sender->to_world({0, 0}));
        const Vec2 to = tag < 200 ? BigCradle1_Front->position() : BigCradle1_Sit->position();
        // SetObject is passed as the star's callback, so it reads CradleNo when it runs and not at
        // the tap.
        StarTrail(DecorPopup, from, to, 0.2, [this, tag] { SetObject(tag); }, kStarZ);
    } else if ((tag >= 301 && tag <= 399) || (tag >= 401 && tag <= 499)) {
        addSticker(tag);
    }
}

// Changes only the big cradle and the stored numbers; the room cradle follows when bake runs. Tag
// 104 gives n 4, which sets front and body to picture 4.
void Cardle_Decoration::SetObject(int tag) {
    const bool first = CradleNo == 1;
    if (tag >= 101 && tag <= 199) {
        const int n = tag - 100;
        // Numbers beyond the colour table are dropped, because bake uses the stored number to
        // index it.
        if (n > int(CradleColors.size())) return;
        (first ? Cradle1_ColorNo : Cradle2_ColorNo) = n;
        (first ? BigCradle1_Front : BigCradle2_Front)->set_picture(NumberedName("Main_Cradle_front_%d.png", n));
        (first ? BigCradle1_Body : BigCradle2_Body)->set_picture(NumberedName("Main_Cradle_%d.png", n));
        if (first) RoomMenuIcons[5]->set_color(CradleColors[std::size_t(n - 1)]);
        CompleteBurst(DecorPopup, BigCradle1_Front->position(), kDecorBurstZ);
    } else if (tag >= 201 && tag <= 299) {
        const int n = tag - 200;
        if (n > int(CradleColors.size())) return;
        (first ? Cradle1_SitNo : Cradle2_SitNo) = n;
        Sprite* seat = first ? BigCradle1_Sit : BigCradle2_Sit;
        seat->set_picture(NumberedName("Main_Cradle_Sit_%d.png", n));
        CompleteBurst(DecorPopup, seat->position(), kDecorBurstZ);
    }
}

// Selection and drag are cleared before baking. The popup shrinks while bake runs at once, so the
// room cradle is already up to date when the dim lifts.
void Cardle_Decoration::decorDone() {
    DragSticker = 0;
    PlayEffect("tap.mp3");
    SelSticker = 0;
    // Holds once both cradles have been opened for decorating. Clearing cradle 2's tag keeps a
    // later visit to cradle 1 from running the slide again.
    if (Cradle1_Body->tag() == kOpenedTag && Cradle2_Body->tag() == kOpenedTag) {
        Cradle2_Body->set_tag(0);
        RoomPanel->run(act::ease(Ease::back_out, act::move_to(0.2, {0, 0})));
    }
    DecorPopup->run(act::scale_to(0.3, 0.0f));
    FadeDim(BlackBg, 0, 0.3);
    bake();
}

// Draws the visible stickers into a window-sized transparent texture and hangs it on the room
// front. Since openDecor hides the other cradle's stickers, visible means belonging to this
// cradle. Close buttons are hidden first, or the selected one would be drawn into the picture.
void Cardle_Decoration::bake() {
    const bool first = CradleNo == 1;
    const Vec2 win = WinSize();
    // Cradle 2 bakes into a target of its own each time; its sprite keeps the texture alive.
    RenderTarget* target = first ? StickerTexture : RenderTarget::create(int(win.x), int(win.y));
    target->begin(Rgba8{0, 0, 0, 0});
    for (int t = StickerTag - 1; t >= kFirstStickerTag; --t) {
        Sprite* s = sticker(t);
        if (!s || !s->visible()) continue;
        if (Node* close = s->child_by_tag(kCloseTag)) close->set_visible(false);
        target->draw(s);
    }
    target->end();

    const int colour = first ? Cradle1_ColorNo : Cradle2_ColorNo;
    const int seat = first ? Cradle1_SitNo : Cradle2_SitNo;
    RoomMenuIcons[first ? 5 : 6]->set_color(CradleColors[std::size_t(colour - 1)]);
    Sprite* front = first ? Cradle1_Front : Cradle2_Front;
    (first ? Cradle1_Sit : Cradle2_Sit)->set_picture(NumberedName("Main_Cradle_Sit_%d.png", seat));
    (first ? Cradle1_Body : Cradle2_Body)->set_picture(NumberedName("Main_Cradle_%d.png", colour));
    front->set_picture(NumberedName("Main_Cradle_front_%d.png", colour));

    // Each bake holds all of the cradle's stickers, so the earlier picture is removed first.
    // Without this, deleted or moved stickers would remain visible underneath.
    front->remove_child_by_tag(kBakedTag);
    Sprite* baked = Sprite::create(target->texture());
    baked->set_flip_y(true);
    const Size size = front->content_size();
    // The texture's centre is the window's centre, not the big cradle's. In a window 1024 wide
    // that is 512, about 102 left of the big cradle at 614, which is why the offset is negative in
    // x.
    baked->set_position(Vec2{size.w / 2, size.h / 2} + kBakeOffset);
    front->add_child(baked, 0, kBakedTag);
    // The target for cradle 1 is a child of this layer, so left visible it would show the stickers
    // a second time.
    target->set_visible(false);
}

// Tags of 400 and above are text stickers: 407 gives n 7 from the text pictures, and 307 gives n 7
// from the others. Numbers outside 1 to 10 add nothing.
void Cardle_Decoration::addSticker(int tag) {
    const bool text = tag >= 400;
    const int n = tag - (text ? 400 : 300);
    if (n < 1 || n > 10) return;
    const Vec2 win = WinSize();
    Sprite* s = Sprite::create(NumberedName(text ? "Cradle_Stiker_Txt%d.png" : "Cradle_Stiker_%d.png", n));
    s->set_position(win.x / 2 + (text ? 200.0f : 0.0f), win.y / 2);
    s->set_tag(StickerTag);
    s->set_scale(text ? kTextStickerScale : kStickerScale);
    // The opacity is also the ownership mark that openDecor reads, so it can't be changed freely
    // for appearance.
    s->set_opacity(CradleNo == 1 ? kCradle1Sticker : kCradle2Sticker);
    DecorPopup->add_child(s, StickerZ);
    Sprite* close = Sprite::create("Stiker_close.png");
    const Size size = s->content_size();
    close->set_position(size.w, size.h);
    close->set_tag(kCloseTag);
    s->add_child(close);
    // A new sticker starts selected, so update shows its close button. Both counters then move on,
    // giving the next sticker its own tag and a higher depth.
    SelSticker = StickerTag;
    ++StickerZ;
    ++StickerTag;
}

// Stickers are tested before close buttons, so a point on both grabs the sticker. A grabbed
// sticker gets the next depth, which brings it above those placed or touched before.
bool Cardle_Decoration::stickerTouch(Vec2 inPopup, Vec2 world) {
    if (Sprite* s = StickerAt(DecorPopup, inPopup, kFirstStickerTag, StickerTag)) {
        PlayEffect("tap.mp3");
        ++StickerZ;
        s->set_z(StickerZ);
        DragSticker = SelSticker = s->tag();
        return true;
    }
    // With no sticker ever added the tag range is empty and there is nothing to search.
    if (StickerTag <= kFirstStickerTag) return false;
    Sprite* s = StickerCloseAt(DecorPopup, world, kFirstStickerTag, StickerTag, kCloseTag);
    if (!s) return false;
    DragSticker = 0;
    DeleteSticker(DecorPopup, s, StickerZ);
    SelSticker = 0;
    return true;
}

// Opacity shows at once whether letting go here would keep the sticker. Cradle 1's body serves for
// both cradles because the two stand at the same point, even when it is hidden.
void Cardle_Decoration::dragSticker(Vec2 inPopup) {
    Sprite* s = sticker(DragSticker);
    if (!s) return;
    Probe->set_position(inPopup);
    s->set_position(inPopup);
    const bool on = BigCradle1_Body->bounds().contains(Probe->position());
    s->set_opacity(on ? (CradleNo == 1 ? kCradle1Sticker : kCradle2Sticker) : kOffCradle);
}

// With nothing held, a lift only clears the selection, so tapping empty space hides the close
// button. A sticker let go on the cradle stays selected, while one marked kOffCradle is handed to
// DropSticker and deselected.
void Cardle_Decoration::releaseSticker(Vec2 inPopup) {
    if ((MenuNo != 3 && MenuNo != 4) || DragSticker == 0) {
        SelSticker = 0;
        return;
    }
    Sprite* s = sticker(DragSticker);
    if (s && s->opacity() == kOffCradle) {
        DropSticker(DecorPopup, s, inPopup, StickerZ);
        SelSticker = 0;
    }
    DragSticker = 0;
}

// The lists handle touches themselves, outside this layer's touch methods, so they have to be
// switched off separately while the question is open.
void Cardle_Decoration::setListsEnabled(bool on) {
    for (ScrollView* list : MenuLists) list->set_enabled(on);
}

// Position and scale are both set again, because closeReset leaves the popup below the window and
// flattened.
void Cardle_Decoration::openReset() {
    ResetBg->set_tag(kResetOpenTag);
    ResetPopup->set_position(kResetStart);
    ResetPopup->run(act::together({act::move_to(0.3, {0, 0}), act::scale_to(0.3, 1.0f)}));
    setListsEnabled(false);
}

// The steps run one after another: a short wait, the move down, then the height shrinks to 0. The
// popup counts as busy for all of this, so onTouchBegan refuses touches until it has gone.
void Cardle_Decoration::closeReset() {
    ResetPopup->run(act::sequence({act::wait(0.25), act::move_to(0.3, kResetGone), act::scale_to(0.3, 1.0f, 0.0f)}));
}

// Either answer clears the open flag, enables the lists and leaves MenuNo on a normal tab. A press
// elsewhere changes nothing, so the question stays open.
void Cardle_Decoration::resetTouch(Vec2 inReset) {
    if (NoBtn->bounds().contains(inReset)) {
        ResetBg->set_tag(0);
        PressBounce(NoBtn, 0.8f, 0.12);
        setListsEnabled(true);
        MenuIcons[4]->set_picture(NumberedName("Cradel_Main_Icon_%d.png", 5));
        MenuNo = Last_press;
        if (MenuNo >= 1 && MenuNo <= 4) {
            MenuLists[std::size_t(MenuNo - 1)]->set_position(kListOpen);
            MenuIcons[std::size_t(MenuNo - 1)]->set_picture(NumberedName("Cradel_Main_Icon_sel_%d.png", MenuNo));
        }
        closeReset();
        return;
    }
    if (!YesBtn->bounds().contains(inReset)) return;
    setListsEnabled(true);
    ResetBg->set_tag(0);
    PressBounce(YesBtn, 0.8f, 0.12);
    closeReset();
    MenuIcons[4]->set_picture(NumberedName("Cradel_Main_Icon_%d.png", 5));
    // The old list is parked before showList opens list 1, which also works when the old tab was
    // 1. The old icon was already reset when the question opened.
    if (Last_press >= 1 && Last_press <= 4) MenuLists[std::size_t(Last_press - 1)]->set_position(kListAway);
    showList(1);

    // Only the cradle being decorated starts over; its stickers are the shown ones.
    const bool first = CradleNo == 1;
    (first ? Cradle1_ColorNo : Cradle2_ColorNo) = 1;
    (first ? Cradle1_SitNo : Cradle2_SitNo) = 1;
    (first ? BigCradle1_Sit : BigCradle2_Sit)->set_picture("Main_Cradle_Sit_1.png");
    (first ? BigCradle1_Front : BigCradle2_Front)->set_picture("Main_Cradle_front_1.png");
    (first ? BigCradle1_Body : BigCradle2_Body)->set_picture("Main_Cradle_1.png");
    // Hidden stickers belong to the other cradle and are kept. StickerTag isn't lowered, so their
    // tags stay inside the searched range.
    for (int t = StickerTag - 1; t >= kFirstStickerTag; --t)
        if (Sprite* s = sticker(t); s && s->visible()) s->remove_from_parent();
}

void Cardle_Decoration::onKeyReleased(int code) {
    if (code == kKeyBack) BackToLevelScreen();
}
