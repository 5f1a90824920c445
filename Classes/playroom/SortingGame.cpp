/*
 * Shared parts of a sorting game: the two panels, the name label, the drawn order, the hint hand
 * and the closing sequence. A derived game calls the builders from its init, then showName and
 * hintFirst as items appear, and endGame after the last one. Cancelled touches and the end of the
 * game come back to it through cancelDrag and ToolComplet.
 */
#include "playroom/SortingGame.h"

#include "action/actions.h"
#include "shell/ScreenHelpers.h"
#include "common/HintHand.h"
#include "common/Shuffle.h"
#include "scene/sprite.h"
#include "ui/label.h"

using namespace stage;

namespace {
constexpr float kOffX = 1500;
// The wait outlasts the 0.5 second slide, so ToolComplet runs once the panels have moved away.
constexpr double kSlide = 0.5, kCompleteAfter = 1.67;
}  // namespace

void SortingGame::addPanels() {
    ItemPanel = Sprite::create("Color_Panel.png");
    ItemPanel->set_position(369.5f, 59.5f);
    ItemPanel->set_scale(FitScaleX(), FitScaleY());
    add_child(ItemPanel);
    NamePanel = Sprite::create("Color_Text_panel.png");
    NamePanel->set_position(586.5f, 63.5f);
    NamePanel->set_scale(FitScaleX(), FitScaleY());
    add_child(NamePanel);
}

// Needs addPanels first: the label is a child of NamePanel and is centred in that panel's own
// coordinates. It stays at scale 0 until showName pops it in.
void SortingGame::addNameLabel(const std::string& text, float size) {
    NameLabel = Label::create(text, "BRLNSDB.TTF", size);
    const Size panel = NamePanel->content_size();
    NameLabel->set_position(panel.w / 2, panel.h / 2 + 3.5f);
    NameLabel->set_scale(0);
    NamePanel->add_child(NameLabel);
}

void SortingGame::drawOrder(int most, int least) {
    const std::vector<int> order = ShuffleOrder(kItems, most, least);
    // Shifts the order to start at index 1, so order[0] lands in Randum_No[1] and entry 0 is left
    // alone.
    for (int i = 1; i <= kItems; ++i) Randum_No[std::size_t(i)] = order[std::size_t(i - 1)];
}

void SortingGame::addHintHand() {
    Hand = Sprite::create("Inidication_hand.png");
    Hand->set_scale(FitScaleX(), FitScaleY());
    Hand->set_visible(false);
    add_child(Hand, 15);
}

void SortingGame::showName(const std::string& name) {
    NameLabel->set_text(name);
    NameLabel->set_text_color({255, 255, 255, 255});
    NameLabel->set_outline({0, 0, 0, 255}, 2);
    PopIn(NameLabel, 0, 0.4, 1.5f);
}

void SortingGame::hintFirst(Vec2 item, Vec2 target, double seconds) {
    Sprite* hand = Hand;
    // The inner call runs 0.4 seconds later, after this method has returned, so the places and the
    // time are captured by value.
    hand->run(act::sequence({act::wait(0.4), act::call([hand, item, target, seconds] {
                                 HintHand(hand, {HintJump(item), HintShow(), HintMove(target, seconds),
                                                 HintWait(0.3), HintHide()});
                             })}));
}

void SortingGame::routeCancel() {
    // Call this after the listeners are registered; with no touchListener yet, nothing is hooked
    // up and a cancelled touch would not reach cancelDrag.
    if (touchListener) touchListener->on_cancelled = [this](Touch*) { cancelDrag(); };
}

void SortingGame::endGame() {
    ItemPanel->run(act::move_to(kSlide, {kOffX, ItemPanel->position().y}));
    NamePanel->run(act::move_to(kSlide, {kOffX, NamePanel->position().y}));
    PlayEffect("effect_clap.mp3");
    after("ToolComplet", kCompleteAfter, [this] { ToolComplet(); });
}
