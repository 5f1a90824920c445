#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "core/color.h"
#include "core/math.h"

namespace stage {
class Action;
class Layer;
class Node;
class ParticleSystem;
class SkeletonNode;
struct Fade;
class Sprite;
}  // namespace stage

class Setting_panel;

// Patterns shared by the screens and levels.

// FitScale: window size over the design size of its orientation (1 under the design resolution).
float FitScaleX();
float FitScaleY();
// The window (design) size.
stage::Vec2 WinSize();

// A numbered asset name: the printf-style `pattern` with its one %d filled in ("Packing_Obj_%d.png", 3).
std::string NumberedName(const char* pattern, int n);
// The same with two %d ("Cake_ItemUse%d_%d.png", 2, 3).
std::string NumberedName(const char* pattern, int a, int b);

// Item k (from 1) of a fixed list of nodes, or null outside it.
template <class T, std::size_t N>
T* NthOf(const std::array<T*, N>& list, int k) {
    return k >= 1 && k <= int(N) ? list[std::size_t(k - 1)] : nullptr;
}

// A sprite of `picture` added to `parent` at `at` (depth z).
stage::Sprite* AddSprite(stage::Node* parent, const std::string& picture, stage::Vec2 at, int z = 0);
// A sprite at `at` scaled by FitScale (sx, sy), not yet added to a parent.
stage::Sprite* FittedSprite(const std::string& picture, stage::Vec2 at);
// A popup layer at `at`, closed (scale 0), added to `parent` at depth z.
stage::Layer* ClosedPopup(stage::Node* parent, int z, stage::Vec2 at = {0, 0});

// A sound effect once (no loop, pitch 1, pan 0, gain 1); returns its id.
uint32_t PlayEffect(const std::string& file);

// BusyLock: blocks input gated on `node` for `seconds` (a plain delay on it).
void BusyLock(stage::Node* node, double seconds);

// AttentionPulse: scale to `factor` in 0.2 s and back to 1 in 0.2 s, without end (an action to run).
stage::Action* AttentionPulse(float factor = 0.8f);

// PressBounce: "tap.mp3" (when asked) and a squeeze to `squeeze` in `half` seconds and back to `back`.
void PressBounce(stage::Node* node, float squeeze = 0.8f, double half = 0.2, bool sound = true, float back = 1.0f);

// PopIn: after `delay`, grow from scale 0 to `to` in `seconds` with an overshooting ease.
void PopIn(stage::Node* node, double delay = 0, double seconds = 0.2, float to = 1.0f);
// The same to (sx, sy), for nodes that grow to their FitScale.
void PopIn(stage::Node* node, double delay, double seconds, float sx, float sy);

// CompleteBurst: `effect` added to `parent` at `at` (depth z, scaled), with `soundFile` if asked.
stage::ParticleSystem* CompleteBurst(stage::Node* parent, stage::Vec2 at, int z = 20, float scale = 1.0f,
                                     bool sound = true, const char* effect = "SpaComplete.plist",
                                     const char* soundFile = "done.mp3");

// StarTrail: "star_tails.plist" added to `parent` at `from` (depth z) flies to `to` in `seconds`, then `then` runs.
stage::ParticleSystem* StarTrail(stage::Node* parent, stage::Vec2 from, stage::Vec2 to, double seconds,
                                 std::function<void()> then, int z = 500);

// RubStep: at most one step while `lock` runs no action; a step locks it for `seconds` and lowers the slot's
// alpha by `step` (not below what it was when already 0). True when this step left the alpha below `doneBelow`;
// the slot is then set to 0.
bool RubStep(stage::SkeletonNode* node, const char* slot, stage::Node* lock, double seconds, float step,
             float doneBelow);

// RubStep over a set of slots under one lock: each slot above 0 loses `step`; one left below `doneBelow` is set
// to 0. True when any slot was finished by this step (false while locked).
bool RubStep(stage::SkeletonNode* node, std::initializer_list<const char*> slots, stage::Node* lock, double seconds,
             float step, float doneBelow);

// RubStep on a count: nothing while `lock` runs an action; else one step locks it for `seconds`, adds one to
// `count` and takes `step` off `alpha` (unclamped), worked out in double and stored as float, or in float where
// the level's own arithmetic is float. True when it stepped.
enum class RubMath { in_double, in_float };
bool RubStep(stage::Node* lock, double seconds, int& count, float& alpha, double step,
             RubMath math = RubMath::in_double);

// DimPopup: the black overlay `picture` under a popup, at the window centre, FitScale, added to `parent`
// at depth z with `opacity`.
stage::Sprite* DimPopup(stage::Node* parent, int z, uint8_t opacity = 0, const char* picture = "bg_black.png");
// Fades the overlay to `opacity` after `delay` in `seconds` (0: at once), then holds `hold` seconds (an input
// lock on the overlay) and calls `then`, if any.
void FadeDim(stage::Node* dim, int opacity, double seconds, double delay = 0, double hold = 0,
             std::function<void()> then = {});

// StickerEdit: stickers are sprite children of `parent` tagged from `firstTag` up to, not including, `endTag`.
// The sticker of a tag, or null (never made, removed, or outside the range).
stage::Sprite* StickerOf(const stage::Node* parent, int tag, int firstTag, int endTag);
// The topmost shown sticker whose box contains `p` (in the parent's space): highest depth, then highest tag.
stage::Sprite* StickerAt(const stage::Node* parent, stage::Vec2 p, int firstTag, int endTag);
// The first sticker, by tag, whose shown close button (its child tagged `closeTag`) contains the world point.
stage::Sprite* StickerCloseAt(const stage::Node* parent, stage::Vec2 world, int firstTag, int endTag, int closeTag);
// A sticker deleted by its close button: all effects stop, "tap.mp3", "Dustbeen_move.mp3", "Delete.plist" at the
// sticker (added to `parent` at depth z), and the sticker is removed.
void DeleteSticker(stage::Node* parent, stage::Sprite* sticker, int z);
// A sticker let go off its object: "Dustbeen_move.mp3", "Delete.plist" at `at` (added to `parent` at depth z);
// the sticker shrinks to 0 and parks at StickerPark, still a child.
inline constexpr stage::Vec2 StickerPark{-500, -550};
void DropSticker(stage::Node* parent, stage::Sprite* sticker, stage::Vec2 at, int z);

// IdleQueue: clear the tracks (unless `clear` is false: the clips go after what is queued), then queue `count`
// one-shot clips on track 0, each `odd_clip` when a fresh random number (drawn for `purpose`) is not a multiple
// of `odds` (by default: when it is odd) and `even_clip` when it is.
void IdleQueue(stage::SkeletonNode* node, const char* odd_clip, const char* even_clip, int count,
               const char* purpose = "idle", uint32_t odds = 2, bool clear = true);
// The pair form: clear both tracks, then `count` times one clip for `a` and one for `b`, each by a draw of
// its own, a's first.
struct IdleClips {
    stage::SkeletonNode* node;
    const char* odd_clip;
    const char* even_clip;
};
void IdleQueuePair(const IdleClips& a, const IdleClips& b, int count, const char* purpose = "idle");

// A thumb that is done: tinted grey and at opacity 200, at once. EnableThumb: white and 255 (ready).
inline constexpr stage::Rgb kThumbGrey{166, 166, 166};
void DisableThumb(stage::Node* thumb);
void EnableThumb(stage::Node* thumb);

// LoopSound: starts `file` looping into `id` unless one already plays there; StopLoopSound stops it and
// clears the id.
void StartLoopSound(uint32_t& id, const std::string& file);
void StopLoopSound(uint32_t& id);

// WishBubble: a character's wish in a thought bubble. The bubble (anchor (0.1, 0.1), scale 0; mirrored as a
// picture flip, so its pop keeps the mirror) holds the wished item's picture as its content.
struct WishBubble {
    stage::Sprite* Bubble = nullptr;
    stage::Sprite* Content = nullptr;
    float ContentScale = 1;
};
WishBubble MakeWishBubble(stage::Node* parent, const std::string& picture, stage::Vec2 at, bool mirrored,
                          const std::string& content, stage::Vec2 inside, float contentScale);
// Shows `content`: the bubble grows to 1 in 0.4 s with an overshoot; the content, from 0, waits 0.2 s and
// scales to its scale in 0.1 s.
void OpenWishBubble(const WishBubble& wish, const std::string& content);
// The bubble shrinks to 0 in 0.25 s, drawing back first.
void CloseWishBubble(const WishBubble& wish);

// RingHint: the hint ring "Ring_Hint.plist" at `at` on `parent`, scaled, hidden until shown.
stage::ParticleSystem* RingHint(stage::Node* parent, stage::Vec2 at, float scale, int z = 0);

// The Back key of a level: stop all effects, "tap.mp3", the level map at once.
void BackToLevelScreen();
// The same through a fade; every scene goes, covered ones too, so no paused scene stays under the map.
void BackToLevelScreen(const stage::Fade& fade);

// ParkPos: idle drag and use sprites wait here instead of being removed.
inline constexpr stage::Vec2 ParkPos{-500, -500};

// |distance(from, to) x factor / k| seconds, in double precision.
double FlightTime(stage::Vec2 from, stage::Vec2 to, double factor, double k);

// ToolReturn: `tool` flies back to `thumb`'s position in |distance x 0.1 / k| seconds, then parks at ParkPos
// (or hides); once that time is up the thumb runs `tail` (a show when empty). Both carry kToolReturnTag.
// Returns the flight time.
// `fit`: the tool stays shown at the thumb, at its FitScale (sx, sy).
enum class ReturnEnd { park, hide, fit };
inline constexpr int kToolReturnTag = 0x7e70;
double ToolReturn(stage::Node* tool, stage::Node* thumb, double k, ReturnEnd end = ReturnEnd::park,
                  std::vector<stage::Action*> tail = {});
// The same where the time is measured from the tool to `measureTo` and the tool flies to `flyTo` in it.
double ToolReturn(stage::Node* tool, stage::Node* thumb, stage::Vec2 measureTo, stage::Vec2 flyTo, double k,
                  ReturnEnd end = ReturnEnd::park, std::vector<stage::Action*> tail = {});
// A tool picked again while it flies home: drops the flight and the thumb's pending tail.
void DropToolReturn(stage::Node* tool, stage::Node* thumb);

// DisableThumb and EnableThumb as zero-time actions, for the end of a sequence.
stage::Action* ThumbOff();
stage::Action* ThumbOn();

// HintHand along a path: `hand` goes to `from` and shows, then loops for ever: back to `from`, show, wait
// `pause`, move to `to` in `seconds`, wait `pause`, hide.
void HintHand(stage::Node* hand, stage::Vec2 from, stage::Vec2 to, double seconds, double pause = 0.1);
// One leg of a hint path: a jump (in zero time), a move to or by a point, a wait, a show or hide, or a number of
// pulses in place (scale y to `squeeze` times the hand's scale in `half` seconds, default 0.2, and back).
struct HintLeg {
    enum class Kind { jump, move_to, move_by, wait, show, hide, pulse } kind;
    stage::Vec2 at{};
    double seconds = 0;
    int pulses = 0;
    float squeeze = 1;
};
inline HintLeg HintJump(stage::Vec2 at) { return {HintLeg::Kind::jump, at}; }
inline HintLeg HintMove(stage::Vec2 to, double seconds) { return {HintLeg::Kind::move_to, to, seconds}; }
inline HintLeg HintMoveBy(stage::Vec2 by, double seconds) { return {HintLeg::Kind::move_by, by, seconds}; }
inline HintLeg HintWait(double seconds) { return {HintLeg::Kind::wait, {}, seconds}; }
inline HintLeg HintShow() { return {HintLeg::Kind::show}; }
inline HintLeg HintHide() { return {HintLeg::Kind::hide}; }
inline HintLeg HintPulse(int times, float squeeze, double half = 0.2) {
    return {HintLeg::Kind::pulse, {}, half, times, squeeze};
}
// HintHand along a path of legs, looping for ever (after `delay`); older actions of the hand are left running.
void HintHand(stage::Node* hand, const std::vector<HintLeg>& path, double delay = 0);
// Stops the hint hand's loop and hides it.
void StopHintHand(stage::Node* hand);
// HintHand as a pulse in place: the hand stops, goes to `at` and, after `delay`, shows and pulses without end
// (scale to (1, 0.9) in `half` seconds and back to (1, 1) in as long).
void HintHandPulse(stage::Node* hand, stage::Vec2 at, double delay, double half = 0.1);

// ShuffleOrder: the ids 1 to n, shuffled once; then, after the k-th shuffle, shuffled again while k is at most
// a fresh random number mod `most` (so 1 to `most` shuffles). Swap draws use the purpose "shuffle", the
// again-or-not draws "shuffle_count".
// With `least` above 1 the first `least` shuffles always happen, and another follows the k-th while k is at
// most a fresh random number mod `most` plus `least` - 1 (so `least` to `most` + `least` - 1 shuffles).
std::vector<int> ShuffleOrder(int n, int most, int least = 1);
// The same over a kept list, shuffled in place, with purposes of its own for the swaps and for the again-or-not
// draws.
void ShuffleOrder(std::span<int> ids, int most, int least, const char* purpose, const char* countPurpose);

// TaskLatch: N one-byte task flags and a latch byte. When the sum of all N + 1 bytes equals N, the latch is
// set and the panel's OpenSettingPanel is called, so the panel opens once.
class TaskLatch {
public:
    explicit TaskLatch(int n) : Flags(n > 0 ? n : 0, 0) {}
    // Marks task i (0 to N - 1) done, then checks the latch; true when this call latched and opened the panel.
    bool Done(int i, Setting_panel* panel);
    // The two halves of Done: the mark alone, and the check alone (true when it latched and opened the panel).
    void Mark(int i);
    bool Check(Setting_panel* panel);
    bool IsDone(int i) const { return i >= 0 && i < int(Flags.size()) && Flags[i] != 0; }
    bool Latched() const { return Latch != 0; }

private:
    std::vector<uint8_t> Flags;
    uint8_t Latch = 0;
};
