/*
 * Plays snakes and ladders between the child, turn 1, and the computer, turn 2. A tap on the dice
 * leads through roll, SetRand_No, Player_Move and CheckPoint, after which the turn passes and the
 * computer's throw starts by itself; a throw that moves nobody goes through SetNext instead. A
 * token's tag is its square, 0 while it waits off the board, and a marker's opacity tells whether
 * a ladder or a snake begins there. Locks on Background keep touches from starting a second throw
 * meanwhile.
 */
#include "playroom/SapSidi.h"

#include <cmath>
#include <string>
#include <vector>

#include "playroom/Instrument_Viwe.h"
#include "playroom/SnakesBoard.h"
#include "shell/SoundAction.h"
#include "action/actions.h"
#include "audio/audio.h"
#include "core/random.h"
#include "particle/particle_system.h"
#include "render/frame_animation.h"
#include "scene/director.h"
#include "scene/scene.h"
#include "scene/sprite.h"
#include "ui/label.h"
#include "shell/ScreenHelpers.h"
#include "common/LoopSound.h"
#include "common/ToolReturn.h"
#include "common/Shuffle.h"

using namespace stage;

namespace {
constexpr uint32_t kForever = 4294967295u;
constexpr Rgb kFadeWhite{255, 255, 255};
constexpr Rgba8 kStartOutline{215, 97, 1, 255};
constexpr Rgba8 kNeedOutline{18, 140, 230, 255};
constexpr float kOutlineWidth = 2;
constexpr int kMessageZ = 5, kPopupZ = 20;
constexpr double kReplayFade = 0.5, kBackFadeWhite = 0.6;

// Waiting places beside square 1, and the offsets of two tokens sharing a square.
constexpr Vec2 kChildWaits{-117, -14}, kComputerWaits{-93, 14}, kShareOffset{12, 14};

Sprite* AddScaled(Node* parent, const std::string& picture, Vec2 at) {
    Sprite* s = AddSprite(parent, picture, at);
    s->set_scale(FitScaleX(), FitScaleY());
    return s;
}

// A token along a snake: a move of 0.05 s to each point, one after another.
void SlideAlong(Node* token, const std::vector<Vec2>& path) {
    // All moves are started together and kept apart by their waits: the third point waits 0.1 s
    // and is reached at 0.15 s. A path of 10 points takes 0.5 s, and an empty one does nothing.
    for (size_t i = 0; i < path.size(); ++i)
        token->run(act::sequence({act::wait(0.05 * double(i)), act::move_to(0.05, path[i])}));
}

// Grows to 1.1 with an overshoot, then settles to 1, drawing back first.
Action* GrowAndSettle(double delay) {
    return act::sequence({act::wait(delay), act::ease(Ease::back_out, act::scale_to(0.3, 1.1f)),
                          act::ease(Ease::back_in, act::scale_to(0.1, 1.0f))});
}
}  // namespace

Scene* SapSidi::createScene() { return sceneWith<SapSidi>(); }

Vec2 SapSidi::SquarePlace(int n) { return SnakesBoard::SquarePlace(n); }

Vec2 SapSidi::dicePlace(int turn) const {
    const Sprite* i = icon(turn);
    return {i ? i->position().x : 0, WinSize().y / 2 - 45};
}

bool SapSidi::init() {
    if (!ScreenLayer::init()) return false;
    audio().stop_all_effects();
    // buildBoard makes an arrow for each player and so needs the count first; fillTables needs the
    // markers from buildBoard, and fillPaths the snake tails from fillTables.
    PlayerCount = 2;
    buildBoard();
    fillTables();
    const Vec2 win = WinSize();
    MessagePanel = AddSprite(this, "Sapsidi_Panel.png", {win.x / 2, win.y / 2 - 70}, kMessageZ);
    MessagePanel->set_visible(false);
    MessageLabel = Label::create("Game Start With 1", "Amiri-Bold.ttf", 43);
    MessageLabel->set_bold(true);
    MessageLabel->set_anchor({0.5f, 0});
    MessageLabel->set_outline(kStartOutline, kOutlineWidth);
    const Size panel = MessagePanel->content_size();
    MessageLabel->set_position(panel.w / 2, panel.h / 2 - 70);
    MessagePanel->add_child(MessageLabel, kMessageZ);
    arrow(1)->set_visible(true);
    buildPopup();
    fillPaths();
    registerListeners();
    return true;
}

void SapSidi::buildBoard() {
    const Vec2 win = WinSize();
    addBackground("SnakAndLadders_bg.png");
    addBackButton();
    Board = AddScaled(this, "SnakAndLaddersBoard.png", {win.x / 2, win.y / 2});
    TurnNo = 1;
    Icons[0] = AddSprite(this, "mini_Player_Icon.png", {89, win.y / 2});
    Icons[1] = AddSprite(this, "mini_Com_Icon.png", {935, win.y / 2});
    for (int t = 1; t <= PlayerCount; ++t) {
        Sprite* a = AddSprite(this, "SAL_Hint_arrow.png", icon(t)->position() - Vec2{0, 155});
        a->set_visible(false);
        a->run(act::repeat(kForever, act::jump_by(0.3, {0, 0}, 15, 1)));
        Arrows[t - 1] = a;
    }
    ResultFace = AddScaled(this, "Dice_Show_1.png", dicePlace(1));
    ResultFace->set_visible(false);
    Dice = AddScaled(this, "Dice_1.png", dicePlace(1));
    // The markers are hidden and serve as a lookup: fillTables writes into their opacity what
    // CheckPoint reads back.
    for (int n = 1; n <= kSquares; ++n) {
        Sprite* m = AddSprite(this, "brush.png", SquarePlace(n));
        m->set_visible(false);
        Label* number = Label::create(std::to_string(n), "Amiri-Bold.ttf", 35);
        number->set_text_color({255, 0, 0, 255});
        const Size size = m->content_size();
        number->set_position(size.w / 2, size.h / 2);
        m->add_child(number);
        Markers[n - 1] = m;
    }
    Tokens[0] = AddSprite(this, "mini_Player2.png", SquarePlace(1) + kChildWaits);
    Tokens[1] = AddSprite(this, "mini_Player1.png", SquarePlace(1) + kComputerWaits);
    for (Sprite* t : Tokens) t->set_tag(0);
}

void SapSidi::fillTables() {
    // These are the frames of the tumbling dice; the number thrown is drawn separately in
    // SetRand_No.
    DiceFaces = {1, 2, 3, 4, 5, 6};
    for (int i = 0; i < kTableSize; ++i) {
        LadderFoot[i] = SnakesBoard::kLadders[size_t(i)].from;
        LadderTop[i] = SnakesBoard::kLadders[size_t(i)].to;
        if (Sprite* m = marker(LadderFoot[i])) m->set_opacity(kLadderFoot);
    }
    for (int i = 0; i < kTableSize; ++i) {
        SnakeHead[i] = SnakesBoard::kSnakes[size_t(i)].from;
        SnakeTail[i] = SnakesBoard::kSnakes[size_t(i)].to;
        if (Sprite* m = marker(SnakeHead[i])) m->set_opacity(kSnakeHead);
    }
}

void SapSidi::buildPopup() {
    const Vec2 win = WinSize();
    const Vec2 mid{win.x / 2, win.y / 2};
    Popup = Layer::create();
    add_child(Popup, kPopupZ);
    AddSprite(Popup, "SAL_popup_bg.png", mid);
    Rays = AddSprite(Popup, "SAL_rays.png", mid);
    Rays->run(act::repeat(kForever, act::rotate_by(2, 360)));
    AddSprite(Popup, "SAL_panel.png", mid);
    ResultText = AddSprite(Popup, "SAL_Cemplete.png", mid + Vec2{0, 10});
    ResultText->set_anchor({0.5f, 0.1f});
    NextButton = AddSprite(Popup, "SAL_next_button.png", mid + Vec2{65, -40});
    NextButton->set_scale(0);
    ReplayButton = AddSprite(Popup, "SAL_replay_button.png", mid + Vec2{-65, -40});
    ReplayButton->set_scale(0);
    // The children are laid out around the window's centre in the popup's own space, so the popup
    // waits up here and gameOver brings them into place by moving it to (0, 0).
    Popup->set_position(win.x / 2, win.y + 1500);
    for (int k = 1; k <= 3; ++k) {
        Sprite* star = AddSprite(Popup, NumberedName("SAL_Star%d.png", k), {0, 0});
        star->set_anchor({0.5f, 0});
        star->set_scale(0);
        Stars[k - 1] = star;
    }
    Stars[0]->set_position(mid + Vec2{-110, 90});
    Stars[1]->set_position(mid + Vec2{0, 140});
    Stars[2]->set_position(mid + Vec2{110, 90});
}

// SnakePath counts from 1 while the snake tables count from 0: the snake at SnakeHead[2] uses
// SnakePath[3].
void SapSidi::fillPaths() {
    for (int k = 1; k <= kTableSize; ++k) {
        const SnakesBoard::Points drawn = SnakesBoard::kSnakePoints[size_t(k - 1)];
        SnakePath[k].assign(drawn.begin(), drawn.end());
    }
    // The tail square's own place is the last point, so the token comes to rest there wherever the
    // drawn curve ends.
    for (int k = 1; k <= kTableSize; ++k) SnakePath[k].push_back(SquarePlace(SnakeTail[k - 1]));
}

bool SapSidi::onTouchBegan(Touch* touch) {
    convertTouch(touch);
    return !Background->is_busy() && !ResultFace->is_busy();
}

void SapSidi::onTouchMoved(Touch* touch) { convertTouch(touch); }

void SapSidi::onTouchEnded(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    // The popup's buttons have their boxes in the popup's space, so the point is carried over
    // through world coordinates.
    const Vec2 inPopup = Popup->to_local(to_world(p));
    // The tap is tested on ResultFace, not on Dice: showTurn puts both at the same place, and the
    // bounds are compared even while the face is hidden.
    if (ResultFace->bounds().contains(p) && !ResultFace->is_busy() && !isGameOver) {
        rollChild();
    } else if (isGameOver && ReplayButton->bounds().contains(inPopup)) {
        PressBounce(ReplayButton, 0.8f, 0.2);
        leaveTo(&SapSidi::createScene, kReplayFade);
    } else if (isGameOver && NextButton->bounds().contains(inPopup)) {
        // The replay branch needs no such call, because SapSidi::init stops the effects itself.
        audio().stop_all_effects();
        PressBounce(NextButton, 0.8f, 0.2);
        leaveTo(&Instrument_Viwe::createScene, kReplayFade);
    } else if (BackButton->bounds().contains(p)) {
        PressBounce(BackButton, kBackSqueeze, 0.2, true, kBackRest);
        leaveTo(&Instrument_Viwe::createScene, kBackFadeWhite);
    }
}

void SapSidi::leaveTo(Scene* (*make)(), double fade) {
    // A scene built for a request the director will ignore would still run its set-up.
    if (director().change_pending()) return;
    director().replace(make(), Fade{fade, kFadeWhite});
}

void SapSidi::rollChild() {
    arrow(TurnNo)->set_visible(false);
    roll(0.08);
}

void SapSidi::PlayComputer() {
    // LoopSoundId holds one sound and roll overwrites it, so whatever still loops must be stopped
    // while its id is known.
    StopLoopSound(LoopSoundId);
    roll(0.1);
}

void SapSidi::roll(double frame) {
    ShuffleOrder(DiceFaces, 6, 2, "faces", "faces");
    std::vector<std::string> frames;
    for (int f : DiceFaces) frames.push_back(NumberedName("Dice_%d.png", f));
    // One to four rounds of the six faces: a draw of 2 gives 3 rounds, which take 1.44 s at the
    // child's 0.08 s a frame.
    const uint32_t loops = (rand32("loops") & 3u) + 1;
    FrameAnimation* anim = FrameAnimation::create(std::move(frames), frame, loops);
    BusyLock(Background, anim->duration());
    LoopSoundId = audio().play_effect("dice_Snd.mp3", true);
    Dice->run(act::sequence({act::animate(anim), act::call([this] { SetRand_No(); })}));
}

void SapSidi::SetRand_No() {
    StopLoopSound(LoopSoundId);
    arrow(TurnNo)->set_visible(false);
    const int n = int(rand32("dice") % 6) + 1;
    Dice->stop_all();
    Dice->set_visible(false);
    Dice->set_rotation(0);
    ResultFace->set_visible(true);
    ResultFace->stop_all();
    ResultFace->set_rotation(0);
    ResultFace->set_picture(NumberedName("Dice_Show_%d.png", n));
    // A token with tag 0 enters the board with a 1; one already on it may use whatever was thrown.
    if (token(TurnNo)->tag() >= 1 || n == 1) {
        // Both players share this mark: once either has entered, a failed start throw passes the
        // turn after 0.2 s without the message.
        MessageLabel->set_tag(kEnteredTag);
        Player_Move(n);
    } else if (MessageLabel->tag() == kEnteredTag) {
        BusyLock(Background, 0.2);
        after("SetNext", 0.2, [this] { SetNext(); });
    } else {
        MessageLabel->set_outline(kStartOutline, kOutlineWidth);
        MessageLabel->set_text("Game Start With 1");
        MessagePanel->run(act::sequence({act::show(), act::wait(1.1), act::hide()}));
        // The label grows in for 0.1 s, waits 1 s and is flattened as the panel hides at 1.1 s,
        // ready to grow again next time.
        MessageLabel->run(act::sequence({act::scale_to(0.1, 1, 1), act::wait(1), act::scale_to(0, 1, 0)}));
        BusyLock(Background, 1);
        after("SetNext", 1, [this] { SetNext(); });
    }
}

void SapSidi::Player_Move(int n) {
    Sprite* t = token(TurnNo);
    const int i = t->tag(), m = i + n;
    // The last square needs an exact throw. With 3 squares to go, a 5 makes the token hop where it
    // is, its tag stays, and the message asks for 3.
    if (m > kSquares) {
        t->run(act::jump_by(0.1, {0, 0}, 25, 1));
        BusyLock(Background, 0.1);
        arrow(TurnNo)->set_visible(false);
        MessageLabel->set_text("You Need Parfect " + std::to_string(kSquares - i));
        MessagePanel->run(act::sequence({act::show(), act::wait(1), act::hide()}));
        MessageLabel->run(act::sequence({act::scale_to(0.1, 1, 1), act::wait(0.8), act::scale_to(0.1, 1, 0)}));
        MessageLabel->set_outline(kNeedOutline, kOutlineWidth);
        BusyLock(Background, 1);
        after("SetNext", 1, [this] { SetNext(); });
        return;
    }
    // The tag changes now, ahead of the picture; CheckPoint, called once the hops are over, reads
    // it as the square reached.
    t->set_tag(m);
    // SetRand_No lets a waiting token through with a 1, so m is 1 here and the token goes to
    // square 1.
    if (i == 0) {
        ParticleSystem* start = ParticleSystem::create("Start_Game.plist");
        start->set_position(SquarePlace(1));
        add_child(start);
        BusyLock(Background, 0.3);
        t->run(act::sequence({act::wait(0), SoundAction::create("Char_Jump.mp3", 0.2)}));
        t->run(act::sequence({act::jump_to(0.1, SquarePlace(1), 20, 1), act::wait(0.2),
                              act::call([this] { CheckPoint(); })}));
        return;
    }
    // Hop 0 lands on the token's present square, which also recentres it if it was sharing. From
    // square 4 with a 3, the hops go to 4, 5, 6 and 7, starting at 0, 0.1, 0.2 and 0.3 s;
    // CheckPoint follows at 0.6 s, where the last lock ends too.
    for (int k = 0; k <= n; ++k) {
        const double d = 0.1 * k;
        t->run(act::sequence({act::wait(d), SoundAction::create("Char_Jump.mp3", 0.2)}));
        std::vector<Action*> hop{act::wait(d), act::jump_to(0.1, SquarePlace(i + k), 20, 1)};
        if (k == n) {
            hop.push_back(act::wait(0.2));
            hop.push_back(act::call([this] { CheckPoint(); }));
        }
        t->run(act::sequence(std::move(hop)));
        BusyLock(Background, d + (k == n ? 0.3 : 0.2));
    }
}

void SapSidi::CheckPoint() {
    Sprite* t = token(TurnNo);
    const int s = t->tag();
    const Sprite* m = marker(s);
    // The length of the slide in seconds; 0 means neither ladder nor snake, and the turn can pass
    // at once.
    float e = 0;
    if (m && m->opacity() == kLadderFoot) {
        for (int b = 0; b < kTableSize; ++b) {
            if (LadderFoot[b] != s) continue;
            const Vec2 top = SquarePlace(LadderTop[b]);
            // Set before the flight, so that the test for the last square below sees where the
            // ladder ends.
            t->set_tag(LadderTop[b]);
            e = float(FlightTime(t->position(), top, 0.2, 100));
            BusyLock(Background, e);
            t->run(act::move_to(e, top));
            LoopSoundId = audio().play_effect("Sidi.mp3", true);
            break;
        }
    } else if (m && m->opacity() == kSnakeHead) {
        for (int c = 0; c < kTableSize; ++c) {
            if (SnakeHead[c] != s) continue;
            t->set_tag(SnakeTail[c]);
            const std::vector<Vec2>& path = SnakePath[c + 1];
            SlideAlong(t, path);
            LoopSoundId = audio().play_effect("Drop_Snak.mp3", true);
            // One step more than SlideAlong needs: 10 points slide for 0.5 s and e is 0.55.
            e = float(0.05 * double(path.size()) + 0.05);
            BusyLock(Background, e);
            break;
        }
    }
    // Returns before passTurn, because gameOver takes the winner from TurnNo.
    if (t->tag() == kSquares) {
        gameOver();
        return;
    }
    // Check_No_Player stops the slide's sound and sets the tokens on their squares, so after a
    // ladder or snake it has to wait for the end.
    if (e > 0)
        Background->run(act::sequence({act::wait(e), act::call([this] { Check_No_Player(); })}));
    else
        Check_No_Player();
    // Must come before passTurn; afterwards TurnNo names the other player's arrow.
    arrow(TurnNo)->set_visible(false);
    passTurn();
    if (e > 0) {
        if (TurnNo % 2 == 0) after("PlayComputer", e, [this] { PlayComputer(); });
        const Vec2 at = dicePlace(TurnNo);
        // The turn has already passed, but face and dice stay with the old player until the slide
        // is over.
        ResultFace->run(act::sequence({act::wait(e), act::place(at), act::hide()}));
        Dice->run(act::sequence({act::wait(e), act::place(at), act::show()}));
        arrow(TurnNo)->run(act::sequence({act::wait(e), act::show()}));
    } else {
        if (TurnNo % 2 == 0) PlayComputer();
        showTurn();
    }
}

void SapSidi::passTurn() { TurnNo = TurnNo < PlayerCount ? TurnNo + 1 : 1; }

void SapSidi::showTurn() {
    arrow(TurnNo)->set_visible(true);
    const Vec2 at = dicePlace(TurnNo);
    ResultFace->set_position(at);
    ResultFace->set_visible(false);
    Dice->set_position(at);
    Dice->set_visible(true);
}

void SapSidi::Check_No_Player() {
    StopLoopSound(LoopSoundId);
    Sprite* child = token(1);
    Sprite* computer = token(2);
    // Two tokens on one square are drawn 12 and 14 to either side of its centre. Waiting tokens
    // both have tag 0 and must not match, as they have places of their own.
    if (child->tag() >= 1 && child->tag() == computer->tag()) {
        const Vec2 at = SquarePlace(child->tag());
        computer->set_position(at + kShareOffset);
        child->set_position(at - kShareOffset);
        return;
    }
    // Also undoes the offset of a token left alone after the other has moved on.
    for (Sprite* t : Tokens)
        if (t->tag() >= 1) t->set_position(SquarePlace(t->tag()));
}

void SapSidi::SetNext() {
    arrow(TurnNo)->set_visible(false);
    passTurn();
    if (TurnNo % 2 == 0) PlayComputer();
    showTurn();
}

void SapSidi::Skip_Turn() {
    int t = TurnNo;
    for (int step = 0; step < PlayerCount; ++step) {
        t = t < PlayerCount ? t + 1 : 1;
        if (token(t)->opacity() == kPlain) {
            TurnNo = t;
            return;
        }
    }
}

void SapSidi::SnakDrop() {
    SlideAlong(token(2), SnakePath[1]);
}

void SapSidi::gameOver() {
    // Drops the timers still due, so that no pending turn starts behind the popup.
    cancel_timers();
    Sprite* winner = token(TurnNo);
    winner->set_opacity(kWinnerOpacity);
    isGameOver = true;
    for (Sprite* a : Arrows) {
        a->stop_all();
        a->set_visible(false);
    }
    PlayEffect("effect_clap_1.mp3");
    Popup->run(act::jump_to(0.15, {0, 0}, -50, 1));
    // The stars grow in, then flip without end.
    auto starAnimation = [](double delay) {
        return act::sequence({GrowAndSettle(delay), act::repeat(kForever, act::sequence({act::scale_to(0.3, -1, 1),
                                                                                      act::scale_to(0.3, 1, 1)}))});
    };
    // The child's win brings three stars, 0.25 s apart; the computer's brings the middle one
    // alone.
    if (token(1)->tag() == kSquares) {
        ResultText->set_picture("SapSidi_Txt1.png");
        Stars[0]->run(starAnimation(0.3));
        Stars[1]->run(starAnimation(0.55));
        Stars[2]->run(starAnimation(0.8));
    } else {
        Stars[1]->run(starAnimation(0.3));
        ResultText->set_picture("SapSidi_Txt2.png");
    }
    for (Sprite* s : {NextButton, ReplayButton, ResultText}) s->run(GrowAndSettle(0.3));
    // Called directly, since CheckPoint returns on a win before its own call.
    Check_No_Player();
}
