/*
 * Gives the screens their common building blocks: scaling to the window, sprites and popups, timed
 * effects, stickers, hint hands, shuffles and the end-of-level latch. Most of them queue actions
 * on a node and return at once, so their results appear over the following frames. A running
 * action also serves as an input lock: code that tests is_busy on a node waits until its actions
 * have ended. Functions that take an optional parent still build and return their node when it is
 * null, and the caller then has to attach it.
 */
#include "common/LevelHelpers.h"

#include <cmath>
#include <cstdio>
#include <numeric>
#include <vector>

#include "shell/LevelScreen.h"
#include "shell/Setting_panel.h"
#include "shell/mHelper.h"
#include "action/actions.h"
#include "audio/audio.h"
#include "core/log.h"
#include "core/random.h"
#include "particle/particle_system.h"
#include "scene/director.h"
#include "scene/sprite.h"
#include "skeleton/skeleton.h"

using namespace stage;

Vec2 WinSize() {
    const Size s = director().win_size();
    return {s.w, s.h};
}

float FitScaleX() {
    const Vec2 w = WinSize();
    // The design size is 1024 x 768, turned on its side for a tall window. A 1280 x 768 window
    // gives 1.25 here and 1 in FitScaleY; a square window divides by 1024 in both.
    return w.x / (w.x < w.y ? 768.0f : 1024.0f);
}

float FitScaleY() {
    const Vec2 w = WinSize();
    return w.y / (w.x > w.y ? 768.0f : 1024.0f);
}

std::string NumberedName(const char* pattern, int n) {
    // Names are cut at 95 characters. The pattern has to hold exactly the int conversions that the
    // arguments fill, since snprintf cannot check them.
    char name[96];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

std::string NumberedName(const char* pattern, int a, int b) {
    char name[96];
    std::snprintf(name, sizeof name, pattern, a, b);
    return name;
}

Sprite* AddSprite(Node* parent, const std::string& picture, Vec2 at, int z) {
    Sprite* s = Sprite::create(picture);
    s->set_position(at);
    parent->add_child(s, z);
    return s;
}

Layer* ClosedPopup(Node* parent, int z, Vec2 at) {
    Layer* popup = Layer::create();
    popup->set_position(at);
    popup->set_scale(0);
    if (parent) parent->add_child(popup, z);
    return popup;
}

Sprite* FittedSprite(const std::string& picture, Vec2 at) {
    Sprite* s = Sprite::create(picture);
    s->set_position(at);
    s->set_scale(FitScaleX(), FitScaleY());
    return s;
}

uint32_t PlayEffect(const std::string& file) { return audio().play_effect(file, false); }

void BusyLock(Node* node, double seconds) {
    // The wait changes nothing on the node; it just keeps an action running there, which is what
    // is_busy reports.
    if (node) node->run(act::wait(seconds));
}

Action* AttentionPulse(float factor) {
    // The largest 32-bit count stands in for endless: at 0.4 s a round it lasts for more than
    // fifty years.
    return act::repeat(4294967295u, act::sequence({act::scale_to(0.2, factor), act::scale_to(0.2, 1.0f)}));
}

void PressBounce(Node* node, float squeeze, double half, bool sound, float back) {
    if (!node) return;
    if (sound) PlayEffect("tap.mp3");
    // Lasts twice `half`. Both axes end at `back`, so a node with different x and y scales loses
    // them here.
    node->run(act::sequence({act::scale_to(half, squeeze), act::scale_to(half, back)}));
}

void PopIn(Node* node, double delay, double seconds, float to) { PopIn(node, delay, seconds, to, to); }

void PopIn(Node* node, double delay, double seconds, float sx, float sy) {
    if (!node) return;
    // Nothing sets the starting scale, so the node must already be at 0 to grow from nothing. It
    // counts as busy during the delay as well.
    node->run(act::sequence({act::wait(delay), act::ease(Ease::back_out, act::scale_to(seconds, sx, sy))}));
}

ParticleSystem* CompleteBurst(Node* parent, Vec2 at, int z, float scale, bool sound, const char* effect,
                              const char* soundFile) {
    auto* burst = ParticleSystem::create(effect);
    burst->set_position(at);
    burst->set_scale(scale);
    if (parent) parent->add_child(burst, z);
    if (sound) PlayEffect(soundFile);
    return burst;
}

ParticleSystem* StarTrail(Node* parent, Vec2 from, Vec2 to, double seconds, std::function<void()> then, int z) {
    auto* trail = ParticleSystem::create("star_tails.plist");
    trail->set_position(from);
    if (parent) parent->add_child(trail, z);
    // The callback sits in the trail's own sequence, so it runs on arrival and is lost if the
    // trail's actions are stopped before that.
    trail->run(act::sequence({act::move_to(seconds, to), act::call(std::move(then))}));
    return trail;
}

bool RubStep(SkeletonNode* node, const char* slot, Node* lock, double seconds, float step, float doneBelow) {
    // Touch moves can come many times a frame; the lock turns them into one step per `seconds`,
    // whatever the speed of the finger.
    if (!node || !lock || lock->is_busy()) return false;
    BusyLock(lock, seconds);
    float alpha = mHelper::GetItemOpacity(node, slot);
    if (alpha > 0) {
        alpha -= step;
        mHelper::SetOpacityItem(node, slot, alpha);
    }
    // With alpha 100, step 30 and doneBelow 20, the steps leave 70, 40 and 10, and the third
    // returns true with the slot set to 0. A slot already at 0 returns true again on each unlocked
    // call when doneBelow is above 0, so the caller must handle repeats.
    if (alpha >= doneBelow) return false;
    mHelper::SetOpacityItem(node, slot, 0);
    return true;
}

bool RubStep(SkeletonNode* node, std::initializer_list<const char*> slots, Node* lock, double seconds, float step,
             float doneBelow) {
    if (!node || !lock || lock->is_busy()) return false;
    BusyLock(lock, seconds);
    bool finished = false;
    for (const char* slot : slots) {
        float alpha = mHelper::GetItemOpacity(node, slot);
        // Finished slots are passed over, so unlike the single-slot form this one returns false
        // once all of them are at 0. The result says that some slot ended in this step, not that
        // the whole set is done.
        if (alpha <= 0) continue;
        alpha -= step;
        mHelper::SetOpacityItem(node, slot, alpha);
        if (alpha < doneBelow) {
            mHelper::SetOpacityItem(node, slot, 0);
            finished = true;
        }
    }
    return finished;
}

bool RubStep(Node* lock, double seconds, int& count, float& alpha, double step, RubMath math) {
    if (!lock || lock->is_busy()) return false;
    BusyLock(lock, seconds);
    // The two ways can round differently in the last bits. Over many steps that can move the step
    // at which a caller's threshold is crossed, so the mode must stay with the level's numbers.
    alpha = math == RubMath::in_float ? alpha - float(step) : float(double(alpha) - step);
    ++count;
    return true;
}

Sprite* DimPopup(Node* parent, int z, uint8_t opacity, const char* picture) {
    const Vec2 win = WinSize();
    Sprite* dim = Sprite::create(picture);
    dim->set_position(win.x / 2, win.y / 2);
    dim->set_scale(FitScaleX(), FitScaleY());
    dim->set_opacity(opacity);
    if (parent) parent->add_child(dim, z);
    return dim;
}

void FadeDim(Node* dim, int opacity, double seconds, double delay, double hold, std::function<void()> then) {
    if (!dim) return;
    // The steps run one after another: a delay of 0.1, a fade of 0.2 and a hold of 0.3 call `then`
    // after 0.6 s. The dim stays busy throughout, which is what makes the hold a lock.
    std::vector<Action*> steps;
    if (delay > 0) steps.push_back(act::wait(delay));
    steps.push_back(act::fade_to(seconds, opacity));
    if (hold > 0) steps.push_back(act::wait(hold));
    if (then) steps.push_back(act::call(std::move(then)));
    dim->run(act::sequence(std::move(steps)));
}

Sprite* StickerOf(const Node* parent, int tag, int firstTag, int endTag) {
    // The range is half open: with firstTag 10 and endTag 15, tags 10 to 14 count. A child with
    // the right tag that is not a Sprite is passed over.
    if (!parent || tag < firstTag || tag >= endTag) return nullptr;
    for (Node* c : parent->children())
        if (c->tag() == tag)
            if (auto* s = dynamic_cast<Sprite*>(c)) return s;
    return nullptr;
}

Sprite* StickerAt(const Node* parent, Vec2 p, int firstTag, int endTag) {
    if (!parent) return nullptr;
    Sprite* top = nullptr;
    for (Node* c : parent->children()) {
        if (c->tag() < firstTag || c->tag() >= endTag || !c->visible() || !c->bounds().contains(p)) continue;
        auto* s = dynamic_cast<Sprite*>(c);
        // At equal depth the higher tag wins, whatever the order of the children, so overlapping
        // stickers give the same answer each time.
        if (s && (!top || s->z() > top->z() || (s->z() == top->z() && s->tag() > top->tag()))) top = s;
    }
    return top;
}

Sprite* StickerCloseAt(const Node* parent, Vec2 world, int firstTag, int endTag, int closeTag) {
    for (int t = firstTag; t < endTag; ++t) {
        Sprite* s = StickerOf(parent, t, firstTag, endTag);
        if (!s) continue;
        Node* close = s->child_by_tag(closeTag);
        // The button's box is in its sticker's space, so the world point is converted anew for
        // each sticker. Where buttons overlap the lowest tag wins, not the topmost sticker as in
        // StickerAt.
        if (close && close->visible() && close->bounds().contains(s->to_local(world))) return s;
    }
    return nullptr;
}

void DeleteSticker(Node* parent, Sprite* sticker, int z) {
    if (!parent || !sticker) return;
    // Must come before the two sounds below, or it would silence them.
    audio().stop_all_effects();
    PlayEffect("tap.mp3");
    PlayEffect("Dustbeen_move.mp3");
    auto* burst = ParticleSystem::create("Delete.plist");
    burst->set_position(sticker->position());
    parent->add_child(burst, z);
    // Comes last because the burst takes its place from the sticker. Callers should drop their own
    // pointer after this.
    sticker->remove_from_parent();
}

void DropSticker(Node* parent, Sprite* sticker, Vec2 at, int z) {
    if (!parent || !sticker) return;
    PlayEffect("Dustbeen_move.mp3");
    auto* burst = ParticleSystem::create("Delete.plist");
    burst->set_position(at);
    parent->add_child(burst, z);
    sticker->set_scale(0);
    // StickerOf still finds a parked sticker by its tag, so it can be brought back by setting its
    // place and scale again.
    sticker->set_position(StickerPark);
}

void IdleQueue(SkeletonNode* node, const char* odd_clip, const char* even_clip, int count, const char* purpose,
               uint32_t odds, bool clear) {
    if (!node) return;
    // Keeps the remainder below from dividing by zero.
    if (odds == 0) odds = 2;
    if (clear) node->clear_tracks();
    // One draw per clip. With odds 3, remainders 1 and 2 give odd_clip and 0 gives even_clip, so
    // odd_clip comes about two times in three; with odds 1 it is even_clip each time.
    for (int i = 0; i < count; ++i) node->queue_clip(0, rand32(purpose) % odds ? odd_clip : even_clip, false);
}

void DisableThumb(Node* thumb) {
    if (!thumb) return;
    thumb->set_color(kThumbGrey);
    thumb->set_opacity(200);
}

void EnableThumb(Node* thumb) {
    if (!thumb) return;
    thumb->set_color(kWhite);
    thumb->set_opacity(255);
}

void StartLoopSound(uint32_t& id, const std::string& file) {
    // An id of 0 means nothing is playing, so this can be called on each touch move without
    // stacking sounds. The id must start at 0.
    if (id == 0) id = audio().play_effect(file, true);
}

void StopLoopSound(uint32_t& id) {
    if (id) audio().stop_effect(id);
    id = 0;
}

void IdleQueuePair(const IdleClips& a, const IdleClips& b, int count, const char* purpose) {
    for (const IdleClips* c : {&a, &b})
        if (c->node) c->node->clear_tracks();
    for (int i = 0; i < count; ++i)
        for (const IdleClips* c : {&a, &b}) {
            // Drawn before the node is tested, so a missing node still uses up its number and the
            // other one's clips do not shift.
            const bool odd = rand32(purpose) & 1u;
            if (c->node) c->node->queue_clip(0, odd ? c->odd_clip : c->even_clip, false);
        }
}


WishBubble MakeWishBubble(Node* parent, const std::string& picture, Vec2 at, bool mirrored,
                          const std::string& content, Vec2 inside, float contentScale) {
    WishBubble wish;
    wish.Bubble = Sprite::create(picture);
    wish.Bubble->set_position(at);
    wish.Bubble->set_anchor({0.1f, 0.1f});
    wish.Bubble->set_flip_x(mirrored);
    wish.Bubble->set_scale(0);
    if (parent) parent->add_child(wish.Bubble);
    wish.Content = Sprite::create(content);
    wish.Content->set_position(inside);
    wish.Content->set_scale(contentScale);
    // As a child, the content is scaled by the bubble too, so it stays unseen while the bubble is
    // at 0 whatever its own scale.
    wish.Bubble->add_child(wish.Content);
    wish.ContentScale = contentScale;
    return wish;
}

void OpenWishBubble(const WishBubble& wish, const std::string& content) {
    if (!wish.Bubble || !wish.Content) return;
    // Shrunk before the picture changes, so a bubble that is already open does not show the new
    // item at full size before its entrance.
    wish.Content->set_scale(0);
    wish.Content->set_picture(content);
    wish.Bubble->run(act::ease(Ease::back_out, act::scale_to(0.4, 1.0f)));
    wish.Content->run(act::sequence({act::wait(0.2), act::scale_to(0.1, wish.ContentScale)}));
}

void CloseWishBubble(const WishBubble& wish) {
    // The content keeps its scale and vanishes with the bubble; the next opening resets it.
    if (wish.Bubble) wish.Bubble->run(act::ease(Ease::back_in, act::scale_to(0.25, 0.0f)));
}

ParticleSystem* RingHint(Node* parent, Vec2 at, float scale, int z) {
    auto* ring = ParticleSystem::create("Ring_Hint.plist");
    ring->set_position(at);
    ring->set_scale(scale);
    ring->set_visible(false);
    if (parent) parent->add_child(ring, z);
    return ring;
}

void BackToLevelScreen() {
    audio().stop_all_effects();
    PlayEffect("tap.mp3");
    director().replace(LevelScreen::createScene());
}

void BackToLevelScreen(const Fade& fade) {
    audio().stop_all_effects();
    PlayEffect("tap.mp3");
    director().replace_all(LevelScreen::createScene(), fade);
}

double FlightTime(Vec2 from, Vec2 to, double factor, double k) {
    const double dx = double(to.x) - from.x, dy = double(to.y) - from.y;
    // A distance of 300 with factor 0.1 and k 60 takes 300 x 0.1 / 60 = 0.5 s. The absolute value
    // lets k be negative, but it must not be 0.
    return std::fabs(std::sqrt(dx * dx + dy * dy) * factor / k);
}

double ToolReturn(Node* tool, Node* thumb, double k, ReturnEnd end, std::vector<Action*> tail) {
    if (!tool || !thumb) return 0;
    // The thumb's position is read once, so the tool flies to where the thumb stands now even if
    // it moves meanwhile.
    const Vec2 home = thumb->position();
    return ToolReturn(tool, thumb, home, home, k, end, std::move(tail));
}

double ToolReturn(Node* tool, Node* thumb, Vec2 measureTo, Vec2 flyTo, double k, ReturnEnd end,
                  std::vector<Action*> tail) {
    // With either node missing, no flight starts and the tail does not run, so nothing that
    // depends on the tail will happen.
    if (!tool || !thumb) return 0;
    const double t = FlightTime(tool->position(), measureTo, 0.1, k);
    Action* last = end == ReturnEnd::park   ? act::place(ParkPos)
                   : end == ReturnEnd::hide ? act::hide()
                                            : act::scale_to(0, FitScaleX(), FitScaleY());
    Action* flight = act::sequence({act::move_to(t, flyTo), last});
    flight->set_tag(kToolReturnTag);
    tool->run(flight);
    // The default has to be chosen before the wait goes in front, since after that the tail is
    // never empty. The wait equals the flight time, so the thumb comes back as the tool lands.
    if (tail.empty()) tail.push_back(act::show());
    tail.insert(tail.begin(), act::wait(t));
    Action* wait = act::sequence(std::move(tail));
    wait->set_tag(kToolReturnTag);
    thumb->run(wait);
    return t;
}

namespace {
void dropTagged(Node* node, int tag) {
    if (!node) return;
    // Repeats because one stop_by_tag call may leave further actions with the same tag. With three
    // actions running, two of them tagged, the count can go 3, 2, 1; the next call changes nothing
    // and ends the loop.
    for (int before = node->running_actions(); before > 0; before = node->running_actions()) {
        node->stop_by_tag(tag);
        if (node->running_actions() == before) break;
    }
}
}  // namespace

void DropToolReturn(Node* tool, Node* thumb) {
    dropTagged(tool, kToolReturnTag);
    // The tail dropped here includes the show that would have brought the thumb back, so the thumb
    // stays as it is until the caller changes it.
    dropTagged(thumb, kToolReturnTag);
}

Action* ThumbOff() {
    return act::sequence({act::tint_to(0, kThumbGrey.r, kThumbGrey.g, kThumbGrey.b), act::fade_to(0, 200)});
}

Action* ThumbOn() { return act::sequence({act::tint_to(0, 255, 255, 255), act::fade_to(0, 255)}); }

void HintHand(Node* hand, Vec2 from, Vec2 to, double seconds, double pause) {
    if (!hand) return;
    hand->set_position(from);
    hand->set_visible(true);
    // A round lasts `seconds` plus twice `pause`, 1.2 s for a one-second move with the default.
    // The hide is followed at once by the next round's jump and show, so the hand does not blink
    // for long.
    hand->run(act::repeat(4294967295u, act::sequence({act::place(from), act::show(), act::wait(pause),
                                                       act::move_to(seconds, to), act::wait(pause), act::hide()})));
}

void HintHand(Node* hand, const std::vector<HintLeg>& path, double delay) {
    if (!hand || path.empty()) return;
    std::vector<Action*> steps;
    for (const HintLeg& leg : path) {
        switch (leg.kind) {
            case HintLeg::Kind::jump: steps.push_back(act::place(leg.at)); break;
            case HintLeg::Kind::move_to: steps.push_back(act::move_to(leg.seconds, leg.at)); break;
            case HintLeg::Kind::move_by: steps.push_back(act::move_by(leg.seconds, leg.at)); break;
            case HintLeg::Kind::wait: steps.push_back(act::wait(leg.seconds)); break;
            case HintLeg::Kind::show: steps.push_back(act::show()); break;
            case HintLeg::Kind::hide: steps.push_back(act::hide()); break;
            case HintLeg::Kind::pulse:
                // Around the hand's own scale, so a FitScaled hand keeps its size.
                for (int i = 0; i < leg.pulses; ++i) {
                    // The scale is read while the path is built, not while it plays. Set the
                    // hand's scale before this call and let no other scaling be under way, or the
                    // pulses will return to the wrong size.
                    steps.push_back(act::scale_to(leg.seconds, hand->scale_x(), leg.squeeze * hand->scale_y()));
                    steps.push_back(act::scale_to(leg.seconds, hand->scale_x(), hand->scale_y()));
                }
                break;
        }
    }
    Action* loop = act::forever(act::sequence(std::move(steps)));
    // The delay stands outside the loop, so it is waited for once and not before each round.
    hand->run(delay > 0 ? act::sequence({act::wait(delay), loop}) : loop);
}

void StopHintHand(Node* hand) {
    if (!hand) return;
    // Stopping comes before hiding because a loop left running would show the hand again on its
    // next round.
    hand->stop_all();
    hand->set_visible(false);
}

void HintHandPulse(Node* hand, Vec2 at, double delay, double half) {
    if (!hand) return;
    hand->stop_all();
    hand->set_position(at);
    // The scales are absolute, so the hand ends each pulse at (1, 1), unlike the pulse legs above,
    // which keep its own scale. A hand that was already visible stays so during the delay.
    hand->run(act::sequence({act::wait(delay), act::show(),
                             act::forever(act::sequence({act::scale_to(half, 1, 0.9f), act::scale_to(half, 1, 1)}))}));
}

std::vector<int> ShuffleOrder(int n, int most, int least) {
    // A count of 0 or less gives an empty list.
    std::vector<int> ids(n > 0 ? n : 0);
    std::iota(ids.begin(), ids.end(), 1);
    ShuffleOrder(ids, most, least, "shuffle", "shuffle_count");
    return ids;
}

void ShuffleOrder(std::span<int> ids, int most, int least, const char* purpose, const char* countPurpose) {
    if (most < 1) most = 1;
    if (least < 1) least = 1;
    int k = 1;
    stage::shuffle(ids.begin(), ids.end(), purpose);
    // k counts the shuffles done, so this brings the total up to `least` before chance decides on
    // more.
    for (; k < least; ++k) stage::shuffle(ids.begin(), ids.end(), purpose);
    // Each test draws a new number, the failing one included. With most 3 and least 1, a second
    // shuffle follows when the draw is 1 or 2 and a third when it is 2; after three, k is above
    // any draw and the loop ends. With most 1 it draws once and stops.
    while (k <= int(rand32(countPurpose) % uint32_t(most)) + least - 1) {
        stage::shuffle(ids.begin(), ids.end(), purpose);
        ++k;
    }
}

bool TaskLatch::Done(int i, Setting_panel* panel) {
    Mark(i);
    // A task that is not there checks nothing.
    return i >= 0 && i < int(Flags.size()) && Check(panel);
}

void TaskLatch::Mark(int i) {
    if (i < 0 || i >= int(Flags.size())) {
        log::warn("game", "TaskLatch: no task %d of %d", i, int(Flags.size()));
        return;
    }
    // Marking twice leaves the flag at 1, so repeats do not upset the sum in Check.
    Flags[i] = 1;
}

bool TaskLatch::Check(Setting_panel* panel) {
    int sum = Latch;
    for (uint8_t f : Flags) sum += f;
    // With five tasks the sum reaches 5 when the last is marked. The latch then raises it to 6 for
    // good, so later checks fail here and the panel is not opened again. A latch with no tasks
    // passes on its first check.
    if (sum != int(Flags.size())) return false;
    Latch = 1;
    // A null panel still latches and returns true, so a panel supplied later will not be opened by
    // this latch.
    if (panel) panel->OpenSettingPanel();
    return true;
}
