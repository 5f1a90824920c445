#include "newborn/Cardle_Decoration.h"

#include <string>

#include "common/LevelHelpers.h"
#include "shell/Setting_panel.h"
#include "action/actions.h"
#include "scene/scene.h"
#include "scene/sprite.h"

using namespace stage;

namespace {
constexpr Vec2 kCradle1Pos{329.5f, 283}, kCradle2Pos{687.5f, 283};
constexpr float kRoomCradleScale = 0.85f;
constexpr Rgb kNotBuiltTint{180, 185, 185};

constexpr int kPopupZ = 5;
constexpr int kHeldPartZ = 5;
constexpr int kBuildBurstZ = 1000;
constexpr Vec2 kPartStart{-200, -200};
constexpr Vec2 kPartThumbPos[Cardle_Decoration::kPartCount] = {{256, 543}, {251, 204.5f}, {258.5f, 425.5f},
                                                               {258.5f, 337}};
constexpr Vec2 kPartTargetPos[Cardle_Decoration::kPartCount] = {{362, 378.5f}, {781.5f, 379.5f}, {572.5f, 309},
                                                                {573, 418.5f}};
// Parts 1 and 2 are drawn over 3 and 4 once snapped; the tag is the depth.
constexpr int kPartTag[Cardle_Decoration::kPartCount] = {3, 3, 1, 1};

constexpr Vec2 kRoomPanelAway{1524, -500};
constexpr float kRoomButtonX = 40, kRoomButtonTopY = 605, kRoomButtonGap = 5;
constexpr float kRoomThumbX = 970, kRoomThumbTopY = 590, kRoomThumbGap = 10;
constexpr int kRoomBurstZ = 10;

constexpr Rgb kCradleColors[6] = {{173, 173, 173}, {39, 167, 62},  {166, 137, 21},
                                  {179, 87, 32},   {43, 113, 214}, {209, 37, 171}};

// Thumb pictures and room pictures of the nursery categories (mobiles 6 and 7 share theirs).
const char* const kThumbPattern[Cardle_Decoration::kThumbSets] = {
    "Room_Dec_Wall_thumb%d.png", "Room_Dec_Floor_thumb%d.png", "Room_Dec_Carpet_thumb%d.png",
    "Room_Dec_Lamp_thumb%d.png", "Room_Dec_thumb%d.png",       "Room_Jhumer_thumb%d.png"};
const char* const kItemPattern[Cardle_Decoration::kThumbSets] = {
    "Room_dec_Wall%d.png", "Room_dec_Floor%d.png",      "Room_dec_Carpet%d.png",
    "Room_dec_Lamp%d.png", "Room_dec_Demoration%d.png", "Room_dec_Jhumer%d.png"};

int thumbSet(int c) { return c >= 6 ? 6 : c; }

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

bool Cardle_Decoration::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, 15);

    Cradle1_ColorNo = Cradle1_SitNo = Cradle2_ColorNo = Cradle2_SitNo = 1;
    CradleColors.assign(std::begin(kCradleColors), std::end(kCradleColors));

    buildRoom();
    BlackBg = DimPopup(this, kPopupZ);
    buildBuildPopup();
    buildCradles();
    buildRoomPanel();
    RoomMenuNo = 1;

    registerListeners();
    touchListener->on_cancelled = [this](Touch*) { onTouchCancelled(); };
    return true;
}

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

void Cardle_Decoration::buildBuildPopup() {
    const Vec2 win = WinSize();
    const Vec2 centre{win.x / 2, win.y / 2};
    BuildPopup = Layer::create();
    BuildPopup->set_position(0, 0);
    BuildPopup->set_scale(0);
    add_child(BuildPopup, kPopupZ);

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

void Cardle_Decoration::Setting_Check(int category) { RoomTasks.Done(category - 1, Panel); }

bool Cardle_Decoration::onTouchBegan(Touch* touch) {
    convertTouch(touch);
    if (BlackBg->is_busy()) return false;

    // A closed popup (scale 0) converts every point to NaN, so nothing is picked there.
    const Vec2 inPopup = BuildPopup->to_local(touch->location());
    for (int i = 1; i <= kPartCount; ++i) {
        Sprite* thumb = PartThumbs[std::size_t(i - 1)];
        if (!thumb->visible() || !thumb->bounds().contains(inPopup)) continue;
        pickPart(i, inPopup);
        break;
    }
    return true;
}

void Cardle_Decoration::onTouchMoved(Touch* touch) {
    convertTouch(touch);
    if (PartNo >= 1) dragPart(BuildPopup->to_local(touch->location()));
}

void Cardle_Decoration::onTouchEnded(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    if (BlackBg->opacity() != 0) {
        if (PartNo >= 1) releasePart();
        return;
    }
    roomTouch(p);
}

void Cardle_Decoration::onTouchCancelled() {
    if (PartNo >= 1) releasePart();
}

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

void Cardle_Decoration::pickPart(int i, Vec2 at) {
    PlayEffect("tap.mp3");
    PartThumbs[std::size_t(i - 1)]->set_visible(false);
    PartNo = i;
    Sprite* part = PartUses[std::size_t(i - 1)];
    part->set_z(kHeldPartZ);
    part->set_position(at);
    part->set_visible(true);
}

void Cardle_Decoration::dragPart(Vec2 at) {
    Sprite* part = PartUses[std::size_t(PartNo - 1)];
    part->set_position(at);
    if (distance(part->position(), PartTargets[std::size_t(PartNo - 1)]) < kSnapDistance) snapPart();
}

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

void Cardle_Decoration::buildDone() {
    PartCnt = 0;
    CompleteBurst(BuildPopup, BuildSilhouette->position(), kBuildBurstZ, (FitScaleX() + FitScaleY()) / 2);
    // Once the popup has gone, a second finished cradle makes both decoratable.
    FadeDim(BlackBg, 0, 0.1, 2.15, 0, [this] {
        if (Cradle1_Front->opacity() != kBuilt || Cradle2_Front->opacity() != kBuilt) return;
        Hand1->set_visible(true);
        Hand2->set_visible(true);
        Cradle1_Front->set_opacity(kDecoratable);
        Cradle2_Front->set_opacity(kDecoratable);
    });
    BuildPopup->run(act::sequence({act::wait(2), act::scale_to(0.25, 0.0f)}));
}

void Cardle_Decoration::releasePart() {
    Sprite* part = PartUses[std::size_t(PartNo - 1)];
    part->set_position(ParkPos);
    PartThumbs[std::size_t(PartNo - 1)]->set_visible(true);
    PartNo = 0;
}

void Cardle_Decoration::roomTouch(Vec2 p) {
    const auto tapCradle = [this](int cradle, Sprite* front) {
        if (front->opacity() == kNotBuilt) openBuild(cradle);
    };
    if (Cradle1_Front->bounds().contains(p))
        tapCradle(1, Cradle1_Front);
    else if (Cradle2_Front->bounds().contains(p))
        tapCradle(2, Cradle2_Front);

    const Vec2 inPanel = RoomPanel->to_local(to_world(p));
    roomMenuTouch(inPanel);
    roomThumbTouch(inPanel);
}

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

void Cardle_Decoration::chooseRoomItem(int c, int t) {
    Sprite* item = roomItem(c);
    item->set_picture(NumberedName(kItemPattern[thumbSet(c) - 1], t));
    const Size size = item->content_size();
    const Vec2 at = item->position();
    switch (c) {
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
    CompleteBurst(this, {at.x, at.y - size.h / 2}, kRoomBurstZ);
}

void Cardle_Decoration::onKeyReleased(int code) {
    if (code == kKeyBack) BackToLevelScreen();
}
