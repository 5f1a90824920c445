/*
 * Runs the bedtime scene as a chain in which each finished step makes the next node tappable. An
 * opacity of 254 marks a node as armed and a tag of 1 marks it as used up; onTouchEnded tests both
 * and calls the step's method. CoverBaby runs twice and then starts the bees, the fourth CatchBee
 * raises the toy panel, ChooseToy arms the lamp, LampOff arms the musical box, and OpenMusicBox
 * starts the timer that ends the level. Background also carries the repeating sounds, so stopping
 * its actions silences the current one.
 */
#include "care/SleepingViwe.h"

#include <vector>

#include "action/actions.h"
#include "audio/audio.h"
#include "shell/ScreenHelpers.h"
#include "common/Sprites.h"
#include "common/Trails.h"
#include "shell/Idles.h"
#include "common/LoopSound.h"
#include "common/HintHand.h"
#include "common/LevelFlow.h"
#include "common/TwinRig.h"
#include "core/log.h"
#include "core/random.h"
#include "scene/sprite.h"
#include "shell/GameFlags.h"
#include "shell/SoundAction.h"
#include "shell/Setting_panel.h"
#include "shell/mHelper.h"
#include "skeleton/skeleton.h"

using namespace stage;

namespace {
constexpr Vec2 kLampPos{946.5f, 481.5f};
constexpr Vec2 kMusicBoxPos{71.5f, 554.5f};
constexpr Vec2 kBedPos{516.5f, 369.5f};
constexpr Vec2 kBedToyPos{512, 540};
constexpr float kBoyBlanketX = 696, kGirlBlanketX = 345, kBlanketY = 129, kCoveredY = 199;
constexpr float kBabyScale = 1.3f;
constexpr float kBeeScale = 0.7f;
constexpr Vec2 kBee1Place[3] = {{887.5f, 473.5f}, {151.5f, 403.5f}, {687, 165}};
constexpr float kThumbX1 = 123.5f, kThumbY = 124, kThumbGap = 45;
// The largest 32-bit count, used as a repeat number that will not run out during play.
constexpr uint32_t kEndless = 4294967295u;

const char* const kEyeliner[] = {"Eyeliner_Girl_Left", "Eyeliner_Girl_Right"};

// A bee's fly-in: after `delay`, from `start` to its place in `seconds`.
struct FlyIn {
    double delay;
    Vec2 start;
    double seconds;
};

// One step of a bee's loop: a move by or to a point (2 s each), or a turn of the bee's face.
struct LoopStep {
    enum Kind { by, to, mirror, unmirror } kind;
    Vec2 v{0, 0};
};
using Loop = std::vector<LoopStep>;

// Picks a path by which baby was covered last and by the bee's number, 3 or 4; bees 1 and 2 hover
// in place and have no loop. Each path ends in an absolute move, so the relative moves before it
// cannot add up and carry the bee further away with every pass. For boy3, a pass starting at (80,
// 384) goes through (90, 424), (110, 514) and (190, 554), then back to (80, 384).
const Loop& beeLoop(bool boyLast, int bee) {
    static const Loop boy3{{LoopStep::by, {10, 40}},  {LoopStep::mirror},        {LoopStep::by, {20, 90}},
                           {LoopStep::mirror},        {LoopStep::by, {80, 40}},  {LoopStep::unmirror},
                           {LoopStep::to, {80, 384}}};
    static const Loop boy4{{LoopStep::unmirror},        {LoopStep::by, {150, -250}}, {LoopStep::by, {-600, 40}},
                           {LoopStep::mirror},          {LoopStep::by, {-20, 40}},   {LoopStep::to, {700, 384}}};
    static const Loop girl3{{LoopStep::by, {-550, 40}}, {LoopStep::mirror},          {LoopStep::by, {-20, -290}},
                            {LoopStep::mirror},         {LoopStep::by, {710, 40}},   {LoopStep::unmirror},
                            {LoopStep::to, {680, 584}}};
    static const Loop girl4{{LoopStep::unmirror},         {LoopStep::by, {-20, -350}}, {LoopStep::by, {-300, 40}},
                            {LoopStep::mirror},           {LoopStep::by, {-20, 440}},  {LoopStep::to, {700, 334}}};
    if (boyLast) return bee == 3 ? boy3 : boy4;
    return bee == 3 ? girl3 : girl4;
}

// The loop as endless passes; the probe flies the same path without turning.
Action* loopAction(Node* node, const Loop& loop, bool faces) {
    // Each path has four moves of 2 s, so a pass lasts 8 s. Turns add only a call, which lets the
    // probe leave them out and still keep pace with its bee.
    std::vector<Action*> steps;
    for (const LoopStep& s : loop) {
        switch (s.kind) {
            case LoopStep::by: steps.push_back(act::move_by(2, s.v)); break;
            case LoopStep::to: steps.push_back(act::move_to(2, s.v)); break;
            case LoopStep::mirror:
            case LoopStep::unmirror:
                if (faces) {
                    // A negative x scale flips the picture; the size stays 0.7 both ways, so y
                    // must keep the plain value.
                    const float sx = s.kind == LoopStep::mirror ? -kBeeScale : kBeeScale;
                    steps.push_back(act::call([node, sx] { node->set_scale(sx, kBeeScale); }));
                }
                break;
        }
    }
    return act::repeat(kEndless, act::sequence(steps));
}

}  // namespace

Scene* SleepingViwe::createScene() { return sceneWith<SleepingViwe>(); }

bool SleepingViwe::init() {
    if (!ScreenLayer::init()) return false;
    const Vec2 win = WinSize();
    const Vec2 centre{win.x / 2, win.y / 2};

    Panel = Setting_panel::addTo(this, 15);

    Background = FittedSprite("sleep_view_BG.png", centre);
    add_child(Background, 0);

    Lamp = FittedSprite("Sleep_lamp.png", kLampPos);
    add_child(Lamp, 0);
    LampLight = FittedSprite("Sleep_lamp_light.png", {Lamp->content_size().w / 2, Lamp->content_size().h / 2});
    Lamp->add_child(LampLight);

    DarkScreen = FittedSprite("Sleep_dark_screen.png", centre);
    // Fully transparent at first; LampOff fades it in over the scene.
    DarkScreen->set_opacity(0);
    add_child(DarkScreen, 2);

    MusicBox = FittedSprite("Sleep_musical_box_close.png", kMusicBoxPos);
    add_child(MusicBox, 2);

    Bed = FittedSprite("Sleep_bed.png", kBedPos);
    add_child(Bed, 0);

    BedToy = Sprite::create("Sleep_Toy_3.png");
    BedToy->set_position(kBedToyPos);
    // Scale 0 keeps the toy out of sight until ChooseToy grows it.
    BedToy->set_scale(0);
    add_child(BedToy, 0);

    const TwinPair twins = TwinRig::Build(this, TwinScene::Sleeping);
    Boy = twins.Boy;
    Girl = twins.Girl;

    BoyBlanket = FittedSprite("Sleep_blanket.png", {kBoyBlanketX, kBlanketY});
    add_child(BoyBlanket, 0);
    GirlBlanket = FittedSprite("Sleep_blanket.png", {kGirlBlanketX, kBlanketY});
    add_child(GirlBlanket, 0);

    // 1 the girl, 2 the boy.
    const bool boyFirst = ((rand32("shiverer") & 1u) + 1) == 2;
    Sprite* firstBlanket = boyFirst ? BoyBlanket : GirlBlanket;
    Hand = Sprite::create("Inidication_hand.png");
    Hand->set_position(firstBlanket->position());
    Hand->set_scale(FitScaleX(), FitScaleY());
    add_child(Hand, 17);
    HintHand(Hand, {HintPulse(1, 1.2f, 0.3)});

    // One baby shivers while the other idles; CoverBaby later swaps the roles. Both blankets must
    // exist by now, because Shiver arms one of them.
    Shiver(boyFirst);
    TwinRig::Idle(boyFirst ? Girl : Boy, TwinScene::Sleeping, !boyFirst);

    // Added after the blankets at the same depth, so its place in this sequence matters and it
    // should stay behind them in the code.
    BedFront = FittedSprite("Sleep_bedfront.png", kBedPos);
    add_child(BedFront, 0);

    buildBees();
    buildToyPanel();
    registerListeners();
    return true;
}

// Makes each bee together with an invisible probe that takes its touches. The bee's opacity tells
// whether it has arrived and the probe's tag whether it was caught, so both must be checked.
void SleepingViwe::buildBees() {
    const float mid = WinSize().y / 2;
    for (int k = 0; k < kBeeCount; ++k) {
        SkeletonNode* bee = mHelper::createAnimation("Mosquito.json", "Mosquito.atlas", 1.0f);
        // An empty skeleton keeps the step playable: it still gets armed, and its probe can still
        // be tapped, so the count can reach four.
        if (!bee) {
            log::error("sleep", "no bee skeleton: an empty one flies instead");
            bee = SkeletonNode::create(SkeletonData::create_empty());
        }
        bee->set_position(680, mid + 150);
        bee->set_scale(kBeeScale);
        bee->set_visible(false);
        add_child(bee, 5);
        mHelper::printAllAnimation(bee);
        Bees[std::size_t(k)] = bee;

        Sprite* probe = Sprite::create("Brush_1.png");
        probe->set_position(680, mid + 250);
        // Enlarged four times to give a generous touch area; hiding the probe does not matter, as
        // only its bounds are tested.
        probe->set_scale(4);
        probe->set_visible(false);
        add_child(probe, 15);
        Probes[std::size_t(k)] = probe;
    }
    const uint32_t place = rand32("bee1") & 3u;
    // Draws 0 to 3, with 2 and 3 both meaning the third place: that place has a chance of one
    // half, the other two a quarter each.
    BeePlace[0] = kBee1Place[place < 2 ? place : 2];
    BeePlace[1] = BeePlace[3] = {680, mid + 150};
    BeePlace[2] = {680, mid};
    Bees[0]->set_position(BeePlace[0]);
    // The second place is near the left edge, so the bee is mirrored there.
    if (place == 1) Bees[0]->set_scale(-kBeeScale, kBeeScale);
    Probes[0]->set_position(BeePlace[0]);
    Probes[1]->set_position(BeePlace[1]);
    Bees[2]->set_position(BeePlace[2]);
}

void SleepingViwe::buildToyPanel() {
    ToyPanel = Layer::create();
    // The panel waits 500 below its final place, which puts thumbs at y 124 in the panel at -376
    // in the scene, out of reach until the last bee is caught.
    ToyPanel->set_position(0, -500);
    add_child(ToyPanel, 5);

    ToyTable = Sprite::create("MomSpaTable.png");
    ToyTable->set_position(WinSize().x / 2, 66);
    ToyPanel->add_child(ToyTable);

    float x = kThumbX1;
    for (int k = 1; k <= kToyCount; ++k) {
        Sprite* thumb = Sprite::create(NumberedName("Sleep_Toy_Thumb%d.png", k));
        thumb->set_position(x, kThumbY);
        ToyPanel->add_child(thumb);
        ToyThumbs[std::size_t(k - 1)] = thumb;
        // Spacing follows each picture's own width: a thumb 100 wide puts the next centre 145
        // further right.
        x += thumb->content_size().w + kThumbGap;
    }
}

bool SleepingViwe::onTouchBegan(Touch* touch) {
    convertTouch(touch);
    return true;
}

void SleepingViwe::onTouchMoved(Touch* touch) { convertTouch(touch); }

void SleepingViwe::onTouchEnded(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    // The thumbs are children of the moving panel, so their bounds are in its coordinates and the
    // scene point cannot be compared with them.
    const Vec2 inPanel = ToyPanel->to_local(touch->location());
    // Armed means opacity 254 and not yet used. A blanket starts with neither mark, so tapping it
    // before its baby shivers does nothing.
    auto armed = [&p](Node* n) { return n->bounds().contains(p) && n->tag() != 1 && n->opacity() == 254; };

    if (armed(BoyBlanket)) {
        CoverBaby(true);
    } else if (armed(MusicBox)) {
        OpenMusicBox();
    } else if (armed(GirlBlanket)) {
        CoverBaby(false);
    } else if (BoyBlanket->tag() == 1 && GirlBlanket->tag() == 1) {
        // Reached only with both babies covered. The break lets one touch catch one bee, even
        // where probes overlap.
        for (int k = 0; k < kBeeCount; ++k) {
            Sprite* probe = Probes[std::size_t(k)];
            if (probe->bounds().contains(p) && probe->tag() != 1 && Bees[std::size_t(k)]->opacity() == 254) {
                CatchBee(k + 1);
                break;
            }
        }
    }
    // Tested before the toys on purpose: the touch that picks the first toy arms the lamp too late
    // to switch it off as well. Once the lamp is off, the tag check below closes the toy choice,
    // even within the same touch.
    if (armed(Lamp)) LampOff();
    if (Lamp->tag() != 1) {
        // Another toy can replace the first while the lamp is on; tapping the current one again is
        // ignored.
        for (int k = 1; k <= kToyCount; ++k)
            if (ToyThumbs[std::size_t(k - 1)]->bounds().contains(inPanel) && k != ToyNo) ChooseToy(k);
    }
}

void SleepingViwe::ShowEyeliner(bool show) {
    for (const char* slot : kEyeliner) show ? mHelper::showSlot(Girl, slot) : mHelper::hideSlot(Girl, slot);
}

// Starts the shivering sound and animation and arms this baby's blanket. One sound id serves both
// babies, so the previous sound has to be stopped before this is called again.
void SleepingViwe::Shiver(bool boy) {
    StartLoopSound(ShiverSoundId, "Baby Shivring.mp3");
    TwinRig::React(boy ? Boy : Girl, boy ? "Idle_Wave" : "Idle_Wave_G", true);
    (boy ? BoyBlanket : GirlBlanket)->set_opacity(254);
    if (!boy) ShowEyeliner(false);
}

// Disarms the blanket, pulls it up from y 129 to 199 and returns the baby to idling. The other
// blanket's tag then decides what follows: if it is already used, the bees come; if not, the other
// baby starts to shiver.
void SleepingViwe::CoverBaby(bool boy) {
    StopLoopSound(ShiverSoundId);
    PlayEffect("tap.mp3");
    StopHintHand(Hand);

    Sprite* blanket = boy ? BoyBlanket : GirlBlanket;
    blanket->set_opacity(255);
    blanket->set_tag(1);
    blanket->run(act::move_to(0.2, {blanket->position().x, kCoveredY}));

    TwinRig::Idle(boy ? Boy : Girl, TwinScene::Sleeping, boy);
    if (!boy) ShowEyeliner(true);

    Sprite* other = boy ? GirlBlanket : BoyBlanket;
    if (other->tag() == 1) {
        BeesCome(boy);
        return;
    }
    Hand->set_position(other->position());
    Hand->set_visible(true);
    Shiver(!boy);
}

// Flies the bees in and arms each on arrival, so a bee cannot be caught in flight. Bee 1 can be
// tapped after 0.8 s, bee 3 after 0.5 + 1.1 = 1.6 s and bee 4 after 0.6 + 1.4 = 2 s. The hint hand
// appears at 0.8 s, just as bee 1 arrives.
void SleepingViwe::BeesCome(bool boyLast) {
    Hand->set_position(BeePlace[0] + Vec2{25, 0});
    Hand->run(act::sequence({act::wait(0.8), act::show()}));

    const float mid = WinSize().y / 2;
    const std::array<FlyIn, kBeeCount> flights =
        boyLast ? std::array<FlyIn, kBeeCount>{FlyIn{0, {BeePlace[0].x, mid}, 0.8}, FlyIn{0, {480, mid + 150}, 0.8},
                                               FlyIn{0.5, {700, mid}, 1.1}, FlyIn{0.6, {1180, mid + 150}, 1.4}}
                : std::array<FlyIn, kBeeCount>{FlyIn{0, {BeePlace[0].x + 50, mid}, 0.8},
                                               FlyIn{0, {780, mid + 150}, 0.8}, FlyIn{0.5, {1180, mid}, 1.1},
                                               FlyIn{0.6, {1180, mid + 150}, 1.4}};
    std::array<Vec2, kBeeCount> targets = BeePlace;
    if (!boyLast) targets[3] = {680, mid + 170};

    for (int k = 0; k < kBeeCount; ++k) {
        const FlyIn& f = flights[std::size_t(k)];
        SkeletonNode* bee = Bees[std::size_t(k)];
        std::vector<Action*> steps{act::wait(f.delay), act::place(f.start), act::show(),
                                   act::move_to(f.seconds, targets[std::size_t(k)]),
                                   act::call([bee] { bee->set_opacity(254); })};
        // Bees 3 and 4 keep moving, so their probes get the same delay, start, flight and loop; a
        // change to one sequence must be made to the other or touches will miss the bee. The first
        // two probes already stand at their bees' places.
        if (k >= 2) {
            steps.push_back(loopAction(bee, beeLoop(boyLast, k + 1), true));
            Sprite* probe = Probes[std::size_t(k)];
            probe->run(act::sequence({act::wait(f.delay), act::place(f.start),
                                      act::move_to(f.seconds, targets[std::size_t(k)]),
                                      loopAction(probe, beeLoop(boyLast, k + 1), false)}));
        }
        bee->run(act::sequence(steps));
        IdleQueue(bee, "Tap", "Tap_EB", 200);
    }
    Background->run(act::repeat(kEndless, SoundAction::create("Bee_2.mp3", 2.53)));
}

void SleepingViwe::CatchBee(int k) {
    // On the fourth catch the buzzing is cut first; stopping the effects after the catch sound
    // below would silence that as well. Stopping Background's actions keeps the buzz from starting
    // again.
    if (++BeeCount == kBeeCount) {
        audio().stop_all_effects();
        Background->stop_all();
        ToyPanel->run(act::jump_to(0.5, {0, 0}, 200, 1));
    }
    PlayEffect("jums.mp3");
    StopHintHand(Hand);

    Sprite* probe = Probes[std::size_t(k - 1)];
    SkeletonNode* bee = Bees[std::size_t(k - 1)];
    // The tag makes a second tap on this probe count for nothing, so BeeCount rises once per bee.
    probe->set_tag(1);
    probe->stop_all();
    // Ends the endless loop, which would otherwise keep moving the bee during its exit. The exit
    // takes 0.6 s: two hops, with the shrink filling the second half.
    bee->stop_all();
    TwinRig::React(bee, "Tap_EB");
    bee->run(act::together({act::sequence({act::wait(0.3), act::scale_to(0.3, 0)}),
                            act::jump_by(0.6, {0, 0}, 80, 2), act::rotate_by(0.4, 360)}));
}

void SleepingViwe::ChooseToy(int k) {
    ToyNo = k;
    Sprite* thumb = ToyThumbs[std::size_t(k - 1)];
    PressBounce(thumb, 0.7f, 0.2, true, 0.85f);

    BedToy->set_picture(NumberedName("Sleep_Toy_%d.png", k));
    BedToy->set_visible(true);
    BedToy->run(act::together({act::jump_by(0.4, {0, 0}, 50, 2),
                               act::sequence({act::scale_to(0.2, 0.8f), act::scale_to(0.2, 1)})}));

    // The thumb's position is in panel coordinates; going through world coordinates gives the star
    // trail its start in this layer.
    const Vec2 from = to_local(ToyPanel->to_world(thumb->position()));
    StarTrail(this, from, BedToy->position(), 0.2, [] {}, 100);

    // Arms the lamp; choosing another toy simply sets the same value again.
    Lamp->set_opacity(254);
    Hand->set_position(Lamp->position() + Vec2{5, 0});
    Hand->set_visible(true);
}

// Darkens the room and puts the twins to sleep. Earlier effects are stopped before the switch
// sound is played, so that the click itself is heard.
void SleepingViwe::LampOff() {
    audio().stop_all_effects();
    PlayEffect("nightlight_switch.mp3");
    StopHintHand(Hand);
    Hand->set_position(MusicBox->position() + Vec2{0, -50});
    Hand->run(act::sequence({act::wait(0.5), act::show()}));

    Sprite* box = MusicBox;
    // The musical box becomes tappable after 0.5 s, together with the hand and the end of the
    // fade.
    box->run(act::sequence({act::wait(0.5), act::call([box] { box->set_opacity(254); })}));

    Lamp->set_opacity(254);
    // The opacity stays at 254, so this tag is what disarms the lamp and locks the toy choice.
    Lamp->set_tag(1);
    LampLight->run(act::fade_to(0.5, 0));
    DarkScreen->run(act::fade_to(0.5, 255));

    // A yawn follows every 2 s pause until OpenMusicBox stops Background's actions.
    Background->run(act::forever(act::sequence({act::wait(2), SoundAction::create("yawn.mp3", 2.16)})));
    ShowEyeliner(false);
    IdleQueuePair({Boy, "Sleep_before", "Sleep"}, {Girl, "Sleep_before_G", "Sleep_G"}, 199, "sleep");
}

// Replaces the yawns and the running music with the lullaby, sets both twins sleeping in a loop
// and clears the toy panel away. The tag keeps a second tap from starting the note timer again.
void SleepingViwe::OpenMusicBox() {
    MusicBox->run(act::sequence({act::wait(0.3), act::repeat(kEndless, SoundAction::create("BabySleep.mp3", 5.28))}));
    Background->stop_all();
    PlayEffect("tap.mp3");

    audio().stop_music();
    isBg_Change = true;
    audio().play_music("MusicBox.mp3", true);

    TwinRig::React(Boy, "Sleep", true);
    TwinRig::React(Girl, "Sleep_G", true);

    MusicBox->set_tag(1);
    StopHintHand(Hand);
    MusicBox->set_picture("Sleep_musical_box_open.png");

    // The first note rises at once; the timer waits 0.7 s before adding the next.
    SetNode();
    every("SetNode", 0.7, stage::forever, 0.7, [this] { SetNode(); });
    after("SetSetting", 2, [this] { SetSetting(); });

    ToyTable->run(act::move_to(0.3, {ToyTable->position().x, -900}));
    for (Sprite* thumb : ToyThumbs) thumb->run(act::move_to(0.3, {thumb->position().x, -900}));
}

// Rocking and rising run side by side on the note. The rocking has no end of its own; it stops
// when the rise removes the note after 8.2 s. With a new note every 0.7 s, about twelve are in the
// air at once.
void SleepingViwe::SetNode() {
    const int n = int(rand32("note") % 6u) + 1;
    Sprite* note = Sprite::create(NumberedName("Sleep_Music_Node_%d.png", n));
    // Anchored at the bottom centre, so the note rocks about its foot.
    note->set_anchor({0.5f, 0});
    note->set_position(MusicBox->position() + Vec2{-20, -35});
    add_child(note, 6);
    note->run(act::repeat(kEndless, act::sequence({act::rotate_to(0.2, -5), act::rotate_to(0.2, 5), act::wait(0.2),
                                                   act::rotate_to(0.2, 0)})));
    note->run(act::sequence({act::wait(0.2), act::move_by(8, {700, 650}), act::remove_self()}));
}

void SleepingViwe::SetSetting() {
    if (Panel) Panel->OpenSettingPanel();
}

void SleepingViwe::onKeyReleased(int code) {
    if (code == kKeyBack) BackToLevelScreen();
}
