/*
 * Runs a cycle of wishes beside five pictures that open mini-games. Char_think picks a baby and a
 * toy and opens the bubble, Close_think shuts it, and each sets a timer for the other until a
 * right delivery breaks in and times the next wish by the toy's play. The wished toy is known by
 * its thumb's opacity, the toy in hand by ToyNo, and BusyLock on the background keeps new touches
 * out. Timers go by name, so the names given to after and cancel must match.
 */
#include "playroom/Instrument_Viwe.h"

#include "common/TwinRig.h"
#include "playroom/ABCViweMInigame.h"
#include "playroom/ColorBook_Minigame.h"
#include "playroom/Color_learnviwe.h"
#include "playroom/SapSidi.h"
#include "playroom/ShapeViwe_minigame.h"
#include "shell/Setting_panel.h"
#include "shell/mHelper.h"
#include "action/actions.h"
#include "core/random.h"
#include "particle/particle_system.h"
#include "scene/director.h"
#include "scene/sprite.h"
#include "skeleton/skeleton.h"
#include "shell/ScreenHelpers.h"
#include "common/Sprites.h"
#include "common/Trails.h"
#include "common/LoopSound.h"
#include "common/LevelFlow.h"

using namespace stage;

namespace {
constexpr Vec2 kTablePos{512.5f, 63};
constexpr Vec2 kThumbPos[Instrument_Viwe::kToyCount] = {{92, 99.5f}, {292, 99}, {507.5f, 70}, {714.5f, 70.5f},
                                                        {917.5f, 85}};
constexpr Vec2 kRoomPos[5] = {{69, 221}, {919.5f, 277}, {155.5f, 302}, {919, 481}, {851, 172.5f}};
constexpr Vec2 kBoyRingPos{320, 294.5f}, kGirlRingPos{655, 294.5f};
constexpr Vec2 kBubblePos{401, 553}, kBubbleInside{100, 140};
constexpr float kBubbleContent = 0.7f;
constexpr int kCopyZ = 10;
constexpr int kTappedTag = 1;
// One step below full opacity, too little to notice: this value on a thumb is the record of which
// toy is wished for.
constexpr uint8_t kWished = 254;
// A missed drop leaves the copy here, not at ParkPos.
constexpr Vec2 kMissPos{-500, -400};
// The babies' zones: a drop is on a baby when the copy's box overlaps its zone.
constexpr Rect kBoyZone{219, 213, 200, 300}, kGirlZone{600, 213, 200, 300};

constexpr double kFirstWish = 0.3, kWishShown = 3.5, kNextWish = 0.3;
constexpr double kHeadTouch = 1.83;

// What a toy does in the hands of the baby who wished for it.
struct ToyPlay {
    const char* clip;
    int times;  // 0: looping
    const char* sound;
    double play;  // the lock, and when the receiver goes back to idle (stopping the sound)
    double next;  // the next wish
};
// Row k - 1 belongs to toy k. The drum's player goes idle at 1.67 s and the next wish follows at
// 1.68 s; the piano clip loops until the idle at 3 s ends it.
constexpr ToyPlay kToyPlay[Instrument_Viwe::kToyCount] = {
    {"Play_With_Ball", 1, "ball_0.mp3", 5.47, 5.47},      {"Drum_Apply", 1, "Toy_Drum.mp3", 1.67, 1.68},
    {"Play_With_Piano", 0, "Piano_Music.mp3", 3, 3},      {"Play_With_Toy_2", 3, "toy_xylophone2.mp3", 3, 3},
    {"Rattle_Play", 1, "rattle.mp3", 2, 2}};

// The room pictures breathe, each to its own first pause.
Action* roomPulse() {
    // Drawn once, when the action is built, so a picture keeps its rhythm: a draw of 0.5 gives 0.8
    // s of rest and 0.4 s of movement, 1.2 s a round.
    const double pause = rand_unit("pulse") + 0.3;
    return act::repeat(4294967295u,
                       act::sequence({act::wait(pause), act::scale_to(0.2, 0.9f), act::scale_to(0.2, 1.0f)}));
}
}  // namespace

Scene* Instrument_Viwe::createScene() { return sceneWith<Instrument_Viwe>(); }

Sprite* Instrument_Viwe::thumb(int k) const { return k >= 1 && k <= kToyCount ? Thumbs[k - 1] : nullptr; }
Sprite* Instrument_Viwe::copy(int k) const { return k >= 1 && k <= kToyCount ? Copies[k - 1] : nullptr; }
Sprite* Instrument_Viwe::roomPicture(int n) const {
    return n >= kFirstGame && n <= kLastGame ? RoomPictures[n - kFirstGame] : nullptr;
}

bool Instrument_Viwe::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, 15);

    const Vec2 win = WinSize();
    Background = Sprite::create("Instrument_ViweBG.png");
    Background->set_position(win.x / 2, win.y / 2);
    Background->set_scale(FitScaleX(), FitScaleY());
    add_child(Background);

    Sprite* table = Sprite::create("MomSpaTable.png");
    table->set_position(kTablePos);
    add_child(table);

    for (int k = 1; k <= kToyCount; ++k) {
        Sprite* t = Sprite::create(NumberedName("Thumb_toy%d.png", k));
        t->set_position(kThumbPos[k - 1]);
        add_child(t);
        Thumbs[k - 1] = t;
    }
    // The copies are what the finger drags; a thumb keeps its place and is hidden meanwhile.
    for (int k = 1; k <= kToyCount; ++k) {
        Sprite* c = Sprite::create(NumberedName("Thumb_toy%d.png", k));
        c->set_position(ParkPos);
        add_child(c, kCopyZ);
        Copies[k - 1] = c;
    }
    for (int n = kFirstGame; n <= kLastGame; ++n) {
        Sprite* p = Sprite::create(NumberedName("Thumb_toy%d.png", n));
        p->set_position(kRoomPos[n - kFirstGame]);
        add_child(p);
        RoomPictures[n - kFirstGame] = p;
    }

    const TwinPair twins = TwinRig::Build(this, TwinScene::Instrument);
    Boy = twins.Boy;
    Girl = twins.Girl;

    BoyRing = RingHint(this, kBoyRingPos, 0.5f);
    GirlRing = RingHint(this, kGirlRingPos, 0.5f);
    BoyBubble = MakeWishBubble(this, "Baby_Think_Popup.png", kBubblePos, false, "Thumb_toy1.png", kBubbleInside,
                               kBubbleContent);
    GirlBubble = MakeWishBubble(this, "Baby_Think_Popup.png", kBubblePos, true, "Thumb_toy1.png", kBubbleInside,
                                kBubbleContent);

    for (Sprite* p : RoomPictures) p->run(roomPulse());
    if (Boy) mHelper::printAllAnimation(Boy);

    Boy_Idel();
    Girl_Idel();
    after("Char_think", kFirstWish, [this] { Char_think(); });

    registerListeners();
    touchListener->on_cancelled = [this](Touch*) { onTouchCancelled(); };
    return true;
}

// --- the babies --------------------------------------------------------------------------------------

void Instrument_Viwe::Boy_Idel() {
    // The toy's sound ends here, so whatever sends the boy to idle also silences his toy.
    StopLoopSound(BoySoundId);
    TwinRig::Idle(Boy, TwinScene::Instrument, true);
}

void Instrument_Viwe::Girl_Idel() {
    StopLoopSound(GirlSoundId);
    TwinRig::Idle(Girl, TwinScene::Instrument, false);
}

// --- the wishes --------------------------------------------------------------------------------------

void Instrument_Viwe::setThumbsReady() {
    // Clears the wish mark from whichever thumb has it, so no toy counts as wished for between two
    // wishes.
    for (Sprite* t : Thumbs) t->set_opacity(255);
}

void Instrument_Viwe::Char_think() {
    BoyRing->set_visible(false);
    GirlRing->set_visible(false);
    if (RightCount >= 8 && Background->tag() != kDoneTag) {
        // The tag keeps the panel from opening again at later wishes; the wishes themselves go on.
        Background->set_tag(kDoneTag);
        if (Panel) Panel->OpenSettingPanel();
    }
    setThumbsReady();

    const uint32_t r = rand32("wisher") % 5;
    // Of the five draws, 1 and 3 go to the boy and 0, 2 and 4 to the girl.
    WishChar = (r == 1 || r == 3) ? kBoy : kGirl;
    const int toy = int(rand32("toy") % 5) + 1;
    Thumbs[toy - 1]->set_opacity(kWished);
    BusyLock(Background, 0.4);
    OpenWishBubble(bubble(WishChar), NumberedName("Thumb_toy%d.png", toy));
    after("Close_think", kWishShown, [this] { Close_think(); });
}

// Shuts both bubbles without asking whose wish it was. With the mark cleared, a toy still in hand
// no longer counts as wished for, even by the baby who asked.
void Instrument_Viwe::Close_think() {
    setThumbsReady();
    BusyLock(Background, 0.25);
    CloseWishBubble(BoyBubble);
    CloseWishBubble(GirlBubble);
    after("Char_think", kNextWish, [this] { Char_think(); });
}

// --- touches -----------------------------------------------------------------------------------------

bool Instrument_Viwe::onTouchBegan(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    if (Background->is_busy()) return false;

    for (int n = kFirstGame; n <= kLastGame; ++n) {
        Sprite* pic = roomPicture(n);
        if (!pic->bounds().contains(p) || pic->tag() == kTappedTag) continue;
        GameNo = n;
        // Ends the endless pulse; the tag set below makes the picture ignore further taps during
        // the 0.5 s before the game opens.
        pic->stop_all();
        PlayEffect("tap.mp3");
        pic->set_tag(kTappedTag);
        after("gotoMinigame", 0.5, [this] { gotoMinigame(); });
    }

    for (int k = 1; k <= kToyCount; ++k) {
        Sprite* t = thumb(k);
        if (!t->visible() || !t->bounds().contains(p)) continue;
        PlayEffect("tap.mp3");
        t->set_visible(false);
        Sprite* c = copy(k);
        c->set_position(p);
        c->set_visible(true);
        c->run(act::jump_by(0.2, {0, 0}, 30, 1));
        // From here to the release, a nonzero ToyNo is the sign that a drag is on.
        ToyNo = k;
        (WishChar == kBoy ? BoyRing : GirlRing)->set_visible(true);
        break;
    }
    return true;
}

void Instrument_Viwe::onTouchMoved(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    if (ToyNo) copy(ToyNo)->set_position(p);
}

void Instrument_Viwe::onTouchEnded(Touch* touch) {
    convertTouch(touch);
    if (!ToyNo) return;
    BoyRing->set_visible(false);
    GirlRing->set_visible(false);

    // Judged against the wish open at the release, not the one at pick-up.
    const bool wished = thumb(ToyNo)->opacity() == kWished;
    const Rect box = copy(ToyNo)->bounds();
    bool right = false;
    // The zones are 181 apart in x (419 to 600), so a wide copy can touch both. With the girl
    // wishing, such a drop first counts as wrong for the boy and then as right for her; a right
    // drop for the boy skips her test.
    if (box.intersects(kBoyZone)) {
        if (wished && WishChar == kBoy) {
            rightDelivery(true);
            right = true;
        } else {
            wrongDrop(true);
        }
    }
    if (!right && box.intersects(kGirlZone)) {
        if (wished && WishChar == kGirl) {
            rightDelivery(false);
            right = true;
        } else {
            wrongDrop(false);
        }
    }
    if (!right) putToyBack();
    copy(ToyNo)->set_visible(false);
    // Cleared last, because the delivery, the return and the line above look the toy up by this
    // number.
    ToyNo = 0;
}

// A cancelled drag ends as a miss: the toy is back on the table, nothing else happens.
void Instrument_Viwe::onTouchCancelled() {
    if (!ToyNo) return;
    BoyRing->set_visible(false);
    GirlRing->set_visible(false);
    putToyBack();
    copy(ToyNo)->set_visible(false);
    ToyNo = 0;
}

// Needs ToyNo from 1 to 5, since thumb and copy give null otherwise; both callers rule out 0
// first.
void Instrument_Viwe::putToyBack() {
    thumb(ToyNo)->set_visible(true);
    copy(ToyNo)->set_position(kMissPos);
}

void Instrument_Viwe::onKeyReleased(int code) {
    if (code == kKeyBack) BackToLevelScreen();
}

// --- deliveries --------------------------------------------------------------------------------------

void Instrument_Viwe::wrongDrop(bool boy) {
    // The wish stays open: neither its timers nor RightCount are touched.
    PlayEffect("No_sound.mp3");
    if (boy)
        TwinRig::React(Boy, "Head_Touch", kHeadTouch, {this, "Boy_Idel", [this] { Boy_Idel(); }});
    else
        TwinRig::React(Girl, "Head_Touch", kHeadTouch, {this, "Girl_Idel", [this] { Girl_Idel(); }});
}

void Instrument_Viwe::rightDelivery(bool boy) {
    thumb(ToyNo)->set_visible(true);
    ++RightCount;
    // The wish is closed by hand, so its own timer must go first. Close_think then sets a
    // Char_think 0.3 s away, which is dropped again because receiverPlays places the next wish at
    // the end of the play.
    cancel("Close_think");
    Close_think();
    cancel("Char_think");
    // An idle return left from a wrong drop would cut the play short: from a head touch of 1.83 s
    // begun 1 s ago, it would fire 0.83 s into the ball's 5.47 s.
    cancel(boy ? "Boy_Idel" : "Girl_Idel");
    onlookerReacts(!boy);
    receiverPlays(boy);
}

void Instrument_Viwe::onlookerReacts(bool boy) {
    SkeletonNode* baby = boy ? Boy : Girl;
    const TwinRig::IdleReturn back = boy ? TwinRig::IdleReturn{this, "Boy_Idel", [this] { Boy_Idel(); }}
                                         : TwinRig::IdleReturn{this, "Girl_Idel", [this] { Girl_Idel(); }};
    // A draw of 0 lands in the default branch, the thinking pose.
    switch (rand32("reaction") % 3) {
        case 1:
            PlayEffect(boy ? "happay.mp3" : "g_happy_1.mp3");
            TwinRig::React(baby, "Laughing", 1.33, back);
            break;
        case 2:
            PlayEffect(NumberedName("Happy%d.mp3", int(rand32("happy") % 3) + 2));
            PlayEffect("Cleap.mp3");
            TwinRig::React(baby, "Clapping", 1.67, back);
            break;
        default:
            PlayEffect("Thinking.mp3");
            TwinRig::React(baby, "Think", 2.5, back);
            break;
    }
}

void Instrument_Viwe::receiverPlays(bool boy) {
    const ToyPlay& play = kToyPlay[ToyNo - 1];
    SkeletonNode* baby = boy ? Boy : Girl;
    if (baby) {
        // Empties the track so that the toy clip starts at once instead of queuing behind the
        // idle.
        baby->clear_track(0);
        // A count of 0 queues one looping clip; toy 4, with a count of 3, gets its short clip
        // three times in a row.
        if (play.times == 0)
            baby->queue_clip(0, play.clip, true);
        else
            for (int i = 0; i < play.times; ++i) baby->queue_clip(0, play.clip, false);
    }
    StartLoopSound(boy ? BoySoundId : GirlSoundId, play.sound);
    // Keeps new touches out for the whole play, so a second delivery cannot overlap this one.
    BusyLock(Background, play.play);
    if (boy)
        after("Boy_Idel", play.play, [this] { Boy_Idel(); });
    else
        after("Girl_Idel", play.play, [this] { Girl_Idel(); });
    after("Char_think", play.next, [this] { Char_think(); });
}

// --- the mini-games ----------------------------------------------------------------------------------

void Instrument_Viwe::gotoMinigame() {
    // A number outside 6 to 10 returns before the replace, so this null does not reach the
    // director.
    Scene* game = nullptr;
    switch (GameNo) {
        case 6: game = ABCViweMInigame::createScene(); break;
        case 7: game = ShapeViwe_minigame::createScene(); break;
        case 8: game = Color_learnviwe::createScene(); break;
        case 9: game = ColorBook_Minigame::createScene(); break;
        case 10: game = SapSidi::createScene(); break;
        default: return;
    }
    director().replace(game);
}
