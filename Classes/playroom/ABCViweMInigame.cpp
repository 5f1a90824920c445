/*
 * Runs an alphabet board and its picture quiz. A lifted touch goes to the board or to the quiz by
 * the overlay's opacity and by whether an action is running on it, so the overlay is both the
 * dimmer and the input lock. A tapped tile stores LetterNo, dims the board and schedules
 * Set_Options, which fills the popup. The right picture closes the popup, reveals the board
 * picture and clears LetterNo; at 26 right answers Complet plays the ending.
 */
#include "playroom/ABCViweMInigame.h"

#include <algorithm>

#include "shell/ScreenHelpers.h"
#include "common/Sprites.h"
#include "common/Popups.h"
#include "common/Shuffle.h"
#include "shell/SoundAction.h"
#include "action/actions.h"
#include "core/random.h"
#include "particle/particle_system.h"
#include "scene/scene.h"
#include "scene/sprite.h"
#include "ui/label.h"

using namespace stage;

namespace {
// The board's rows: letters, y and the x of the first tile; tiles stand 90 apart.
struct TileRow {
    int first, last;
    float y, x;
};
constexpr TileRow kRows[] = {{1, 6, 638.5f, 300}, {7, 13, 488.5f, 253}, {14, 20, 338.5f, 253}, {21, 26, 188.5f, 310}};
constexpr float kTileStep = 90;
constexpr float kPictureRaise = 20;

constexpr uint8_t kIntroDim = 150, kPopupDim = 200;
constexpr int kOverlayZ = 2, kPopupZ = 5, kMarkZ = 3, kEndZ = 20;
constexpr Vec2 kQuestionPos{465.5f, 668.5f};
constexpr float kQuestionLetterX = 464;
constexpr Rgba8 kQuestionColor{184, 64, 1, 255};
constexpr Vec2 kFirstOption{400, 530};
constexpr float kOptionGap = 30;
constexpr float kOptionScale = 0.8f, kFoundScale = 0.5f, kTappedScale = 0.6f;
// One step below full opacity: the eye sees no difference, but optionTouch reads it to tell the
// right picture from the wrong ones, which stay at 255.
constexpr uint8_t kRightPicture = 254;

// A mark on an option that fades away: "wrong.png" or "Right_Tap.png".
void flashMark(Node* popup, const char* picture, Vec2 at) {
    Sprite* mark = Sprite::create(picture);
    mark->set_position(at);
    popup->add_child(mark, kMarkZ);
    mark->run(act::sequence({act::wait(0.1), act::fade_out(0.4), act::remove_self()}));
}
}  // namespace

Scene* ABCViweMInigame::createScene() { return sceneWith<ABCViweMInigame>(); }

Sprite* ABCViweMInigame::tile(int n) const { return n >= 1 && n <= kLetters ? Tiles[n - 1] : nullptr; }
Sprite* ABCViweMInigame::boardPicture(int n) const { return n >= 1 && n <= kLetters ? Pictures[n - 1] : nullptr; }
Sprite* ABCViweMInigame::option(int k) const { return k >= 1 && k <= kOptions ? Options[k - 1] : nullptr; }

bool ABCViweMInigame::init() {
    if (!ScreenLayer::init()) return false;
    const Vec2 win = WinSize();
    addBackground("alphabet_bg.png");

    for (const TileRow& row : kRows)
        for (int n = row.first; n <= row.last; ++n) {
            // Letter 8 is the second in the row that starts at 7: x = 253 + 90 * 1 = 343, y =
            // 488.5.
            const Vec2 at{row.x + kTileStep * float(n - row.first), row.y};
            Sprite* t = Sprite::create(NumberedName("ABCD_Latter_%d.png", n));
            t->set_position(at);
            add_child(t);
            Tiles[n - 1] = t;
            Sprite* pic = Sprite::create(NumberedName("ABCD_Object_%d.png", n));
            pic->set_position(at.x, at.y + kPictureRaise);
            pic->set_scale(0);
            add_child(pic);
            Pictures[n - 1] = pic;
            OptionOrder[n - 1] = n;
        }

    // The intro: the panel drops away, then the board wakes up (the overlay's action is the lock).
    Overlay = DimPopup(this, kOverlayZ, kIntroDim);
    Overlay->set_scale(1);
    IntroPanel = Sprite::create("ABCD_Text_panel2.png");
    IntroPanel->set_position(win.x / 2, win.y / 2);
    add_child(IntroPanel, kOverlayZ);
    IntroPanel->run(
        act::sequence({act::wait(1.8), act::ease(Ease::back_out, act::move_to(0.8, {win.x / 2, -500}))}));
    // Done at 2.7 seconds, just after the panel's 2.6. Opacity 0 with no action left is what
    // boardMode waits for, so this fade opens the board.
    Overlay->run(act::sequence({act::wait(2.5), act::fade_to(0.2, 0)}));

    Popup = Layer::create();
    Popup->set_scale(0);
    add_child(Popup, kPopupZ);
    PopupPicture = Sprite::create("ABCD_Popup.png");
    PopupPicture->set_position(win.x / 2, win.y / 2);
    Popup->add_child(PopupPicture);
    Question = Label::create("Which item begin with", "BRLNSDB.TTF", 40);
    Question->set_position(kQuestionPos);
    Question->set_text_color(kQuestionColor);
    Popup->add_child(Question);
    QuestionLetter = Sprite::create(NumberedName("ABCD_Latter_%d.png", 1));
    QuestionLetter->set_position(kQuestionLetterX, Question->content_size().h / 2);
    QuestionLetter->set_scale(0.7f);
    Question->add_child(QuestionLetter);

    // Laid out once, two to a row, from the sizes of the first six pictures.
    Vec2 at = kFirstOption;
    for (int k = 1; k <= kOptions; ++k) {
        Sprite* o = Sprite::create(NumberedName("ABCD_Object_%d.png", k));
        o->set_scale(kOptionScale);
        o->set_position(at);
        Popup->add_child(o);
        Options[k - 1] = o;
        const Size size = o->content_size();
        // Odd options stand on the left and even ones end the row. If the first picture is 200
        // wide, the second stands at x = 400 + 200 + 30 = 630; if the second is 150 high, the next
        // row is at y = 530 - (150 - 30) = 410. Set_Options later swaps the pictures but keeps
        // these places.
        if (k % 2 == 1) {
            at.x += size.w + kOptionGap;
        } else {
            at = {kFirstOption.x, at.y - (size.h - kOptionGap)};
        }
    }
    LetterNo = 0;

    addBackButton();
    registerListeners();
    return true;
}

// --- touches -----------------------------------------------------------------------------------------

bool ABCViweMInigame::onTouchBegan(Touch* touch) {
    backButtonTouched(convertTouch(touch));
    return true;
}

void ABCViweMInigame::onTouchMoved(Touch* touch) { convertTouch(touch); }

void ABCViweMInigame::onTouchEnded(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    // A busy overlay also comes this way, and boardMode then refuses each hit, so taps during a
    // fade or a lock do nothing. Options are children of Popup, so their branch first turns the
    // point into its space.
    if (Overlay->opacity() == 0 || Overlay->is_busy())
        boardTouch(p);
    else
        optionTouch(Popup->to_local(to_world(p)));
}

bool ABCViweMInigame::boardMode() const { return Overlay->opacity() == 0 && !Overlay->is_busy(); }

// Every node is tested; the first hit busies the overlay, so later ones fail. A scale-0 node takes no tap.
void ABCViweMInigame::boardTouch(Vec2 p) {
    for (int n = 1; n <= kLetters; ++n) {
        Sprite* pic = boardPicture(n);
        if (pic->bounds().contains(p) && boardMode() && !pic->is_busy()) pictureTapped(n);
        if (tile(n)->bounds().contains(p) && boardMode()) letterTapped(n);
    }
}

void ABCViweMInigame::pictureTapped(int n) {
    boardPicture(n)->run(act::sequence({act::scale_to(0.2, 0.45f), act::scale_to(0.2, kTappedScale)}));
    BusyLock(Overlay, 0.5);
    PlayEffect(NumberedName("Object_%d.mp3", n));
}

// Starts the quiz for tile n. The tile shrinks to scale 0 and is not grown again, so it cannot be
// tapped for a second quiz.
void ABCViweMInigame::letterTapped(int n) {
    Sprite* t = tile(n);
    PlayEffect("tap.mp3");
    CompleteBurst(this, t->position(), 0, 1.0f, false);
    PlayEffect(NumberedName("alphabet_%d.mp3", n));
    LetterNo = n;
    t->run(act::scale_to(0.3, 0.0f));
    Overlay->run(act::sequence({act::wait(0.3), act::fade_to(0.3, kPopupDim)}));
    Overlay->run(act::sequence({act::wait(0.3), SoundAction::create("pop_up_open.mp3", 0.3)}));
    // At 0.5 seconds the overlay is still fading, from 0.3 to 0.6, so the options begin to appear
    // before a tap on them can count.
    after("Set_Options", 0.5, [this] { Set_Options(); });
}

void ABCViweMInigame::optionTouch(Vec2 p) {
    for (Sprite* o : Options) {
        if (!o->bounds().contains(p)) continue;
        BusyLock(Overlay, 0.5);
        if (o->opacity() == 255)
            wrongOption(o);
        else
            rightOption(o);
    }
}

void ABCViweMInigame::wrongOption(Sprite* o) {
    WrongAnswer();
    flashMark(Popup, "wrong.png", o->position());
}

// Counted from the tap, the popup shrinks from 0.5 to 0.8 seconds, the overlay clears from 0.6 to
// 0.8 and the board picture grows from 0.8 to 1.1, on a board that is visible again.
void ABCViweMInigame::rightOption(Sprite* o) {
    ++RightCount;
    RightAnswer(Popup, o->position(), kMarkZ, "", "positive_ding_1.mp3");
    flashMark(Popup, "Right_Tap.png", o->position());
    Popup->run(act::sequence({act::wait(0.5), act::scale_to(0.3, 0.0f)}));
    Overlay->run(act::sequence({act::wait(0.6), act::fade_to(0.2, 0)}));
    Overlay->run(act::sequence({act::wait(0.5), SoundAction::create("pop_up_close.mp3", 0.3)}));
    if (Sprite* pic = boardPicture(LetterNo))
        pic->run(act::sequence({act::wait(0.8), act::scale_to(0.3, kFoundScale)}));
    PlayEffect(NumberedName("Object_%d.mp3", LetterNo));
    // Cleared only now, because the board picture and the word's sound above are both looked up by
    // this number.
    LetterNo = 0;
    if (RightCount == kLetters) after("Complet", 1, [this] { Complet(); });
}

// --- the quiz and the end ----------------------------------------------------------------------------

void ABCViweMInigame::Set_Options() {
    const int letter = LetterNo;
    Popup->run(act::together({act::scale_to(0.2, 1.0f), act::jump_by(0.2, {0, 0}, 50, 1)}));

    // Only the first six entries are shown. If the letter is not among them it overwrites one at
    // random, and the six stay distinct. For letter 5, the entries 9 2 14 20 7 11 with a random 8
    // (8 % 6 = 2) become 9 2 5 20 7 11.
    const std::vector<int> order = ShuffleOrder(kLetters, 44, 2);
    std::copy(order.begin(), order.end(), OptionOrder.begin());
    if (std::find(OptionOrder.begin(), OptionOrder.begin() + kOptions, letter) == OptionOrder.begin() + kOptions)
        OptionOrder[rand32("option") % kOptions] = letter;

    QuestionLetter->set_scale(0);
    QuestionLetter->set_picture(NumberedName("ABCD_Latter_%d.png", letter));
    PopIn(QuestionLetter, 0.3, 0.2, 0.7f);

    for (int k = 1; k <= kOptions; ++k) {
        Sprite* o = option(k);
        o->set_scale(0);
        // Full opacity comes back first, because this slot may still hold 254 from the last quiz
        // and would pass as right.
        o->set_opacity(255);
        o->set_picture(NumberedName("ABCD_Object_%d.png", OptionOrder[k - 1]));
        if (OptionOrder[k - 1] == letter) o->set_opacity(kRightPicture);
        PopIn(o, k <= 3 ? 0.2 : 0.35, 0.3, kOptionScale);
    }
    // The overwrite can leave one number twice and another missing, so the list returns to 1 to
    // 26.
    for (int n = 1; n <= kLetters; ++n) OptionOrder[n - 1] = n;
}

// The burst's z of 20 puts it in front of the popup. The board is not reset here.
void ABCViweMInigame::Complet() {
    PlayEffect("object_tap_sparkle.mp3");
    const Vec2 win = WinSize();
    auto* burst = ParticleSystem::create("FullScreen_tool.plist");
    burst->set_position(win.x / 2, win.y / 2);
    add_child(burst, kEndZ);
    PulseBackButton(1, 0.8f);
}
