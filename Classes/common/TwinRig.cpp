/*
 * Builds a boy and a girl from the same skeleton files by hiding slots, and plays their idle and
 * reaction clips. SetupFor turns a scene into plain data, Build makes the two nodes from it, and
 * Idle reads the same data for the clip names. A timed React marks the baby busy and leaves it to
 * the caller's idle routine to end that state.
 */
#include "common/TwinRig.h"

#include <cstdio>

#include "shell/ScreenHelpers.h"
#include "common/Sprites.h"
#include "shell/Idles.h"
#include "core/log.h"
#include "shell/mHelper.h"
#include "scene/node.h"
#include "skeleton/skeleton.h"

using namespace stage;

namespace TwinRig {

const std::vector<std::string>& GirlFace() {
    // Built on the first call and shared afterwards, so callers get a reference that stays valid.
    static const std::vector<std::string> slots{"Eyeball_Left_Girl",  "Eyeball_Right_Girl",  "Eyebrow_Girl",
                                                "Hair_Girl",          "Eyeliner_Girl_Left",  "Eyeliner_Girl_Right",
                                                "Face_Girl"};
    return slots;
}

const std::vector<std::string>& BoyFace() {
    // The boy's face slot is plain "Face", without the suffix the girl's has; a name built by
    // pattern would miss it.
    static const std::vector<std::string> slots{"Eyeball_Left_Boy",  "Eyeball_Right_Boy",  "Eyebrow_Boy", "Hair_Boy",
                                                "Eyeliner_Boy_Left", "Eyeliner_Boy_Right", "Face"};
    return slots;
}

std::vector<std::string> Numbered(const char* pattern, int from, int to) {
    std::vector<std::string> out;
    // Both ends are included: 3 to 4 gives two names, and from above to gives an empty list.
    for (int i = from; i <= to; ++i) out.push_back(NumberedName(pattern, i));
    return out;
}

namespace {
void append(std::vector<std::string>& to, const std::vector<std::string>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

std::vector<std::string> careSlots() {
    // The space before the underscore belongs to the slot name; Baby_CareHome uses the same
    // spelling to show and hide these slots.
    std::vector<std::string> s = Numbered("Pacifier _%d", 1, 10);
    append(s, Numbered("Diaper_%d", 1, 10));
    append(s, Numbered("cream_drop_%d", 1, 8));
    append(s, Numbered("cream_drop_%d_shadow", 1, 8));
    return s;
}

std::vector<std::string> foodSlots(const char* last) {
    std::vector<std::string> s = Numbered("Dirt_%d", 1, 6);
    s.emplace_back(last);
    return s;
}
}  // namespace

TwinSetup SetupFor(TwinScene scene) {
    TwinSetup s;
    switch (scene) {
        case TwinScene::Check:
        case TwinScene::CareHome:
            s.Json = "Baby_Care_Home.json";
            s.Atlas = "Baby_Care_Home.atlas";
            // Everything that can be put on the babies starts hidden and is shown slot by slot
            // during play.
            s.HideOnBoth = careSlots();
            if (scene == TwinScene::Check) {
                s.BoyAt = {682.5f, 178.5f};
                s.GirlAt = {332, 178.5f};
                s.Scale = 0.93f;
            } else {
                s.BoyAt = {688, 197};
                s.GirlAt = {328.5f, 197};
                s.Scale = 0.97f;
                s.HideOnBoth.emplace_back("ice_red");
                s.HideOnBoth.emplace_back("bubble");
            }
            s.BoyIdle1 = s.GirlIdle1 = "Idle";
            s.BoyIdle2 = "Idle_Eb";
            s.GirlIdle2 = "Idle_Eb_G";
            break;
        case TwinScene::Bath:
            s.Json = "Baby_bath.json";
            s.Atlas = "Baby_bath.atlas";
            s.BoyAt = {682.5f, 217.5f};
            s.GirlAt = {337, 217.5f};
            s.Scale = 0.9f;
            s.BoyIdle1 = s.GirlIdle1 = "Idle";
            s.BoyIdle2 = "Idle_EB";
            s.GirlIdle2 = "Idle_EB_G";
            break;
        case TwinScene::Dressup: {
            s.Json = "Baby_Dressup.json";
            s.Atlas = "Baby_Dressup.atlas";
            const float w = WinSize().x;
            // The pair stands 160 either side of the middle: a window 1000 wide puts the boy at
            // 660 and the girl at 340.
            s.BoyAt = {w / 2 + 160, 110};
            s.GirlAt = {w / 2 - 160, 110};
            s.Scale = 0.95f;
            for (const char* p : {"Girl_Cap_%d", "Girl_Dress_%d", "Dress_%d", "Cap_%d", "Goggles_%d", "Shoes_%d_Right",
                                  "Shoes_%d_Left", "Sticker_%d"})
                append(s.HideOnBoth, Numbered(p, 1, 5));
            // Only caps 3 and 4 have a back slot listed here, so the range is narrower than the 1
            // to 5 above.
            append(s.HideOnBoth, Numbered("Girl_Cap_%d_Back", 3, 4));
            s.HideOnBoy = {"Hair_Girl_Right", "Hair_Girl_Left"};
            // The second clips stay empty, which makes Idle loop the first one instead of queueing
            // a random mix.
            s.BoyIdle1 = "Idle";
            s.GirlIdle1 = "Idle_G";
            break;
        }
        case TwinScene::Food:
        case TwinScene::Instrument:
        case TwinScene::Sleeping:
            s.Json = "Food_View.json";
            s.Atlas = "Food_View.atlas";
            if (scene == TwinScene::Food) {
                s.BoyAt = {725.5f, 155.5f};
                s.GirlAt = {302, 155};
                s.HideOnBoth = foodSlots("Shadow");
            } else if (scene == TwinScene::Instrument) {
                // The sides are swapped here: the boy stands left and the girl right, unlike in
                // the other scenes.
                s.BoyAt = {316, 161.5f};
                s.GirlAt = {646, 161.5f};
                s.HideOnBoth = foodSlots("Eat_dress");
            } else {
                s.BoyAt = {687, 76};
                s.GirlAt = {328, 90};
                s.Scale = 1.3f;
                s.HideOnBoth = foodSlots("Eat_dress");
            }
            // Sleeping shares the skeleton with Food and Instrument but has idle clips of its own.
            if (scene == TwinScene::Sleeping) {
                s.BoyIdle1 = s.GirlIdle1 = "Idle_Main";
                s.BoyIdle2 = "Idle_Main_EB";
                s.GirlIdle2 = "Idle_Main_EB_G";
            } else {
                s.BoyIdle1 = s.GirlIdle1 = "Idle";
                s.BoyIdle2 = "Idle_EB";
                s.GirlIdle2 = "Idle_EB_G";
            }
            break;
    }
    return s;
}

void HideSlots(SkeletonNode* baby, const std::vector<std::string>& slots) {
    if (!baby) return;
    for (const std::string& slot : slots) mHelper::hideSlot(baby, slot.c_str());
}

TwinPair Build(Node* layer, const TwinSetup& setup) {
    TwinPair pair;
    if (!layer) return pair;
    // Both babies go through the same steps; a failed one is logged and stays null while the other
    // is still built.
    auto make = [&](Vec2 at) -> SkeletonNode* {
        SkeletonNode* baby = mHelper::createAnimation(setup.Json, setup.Atlas, 1.0f);
        if (!baby) {
            log::error("twins", "no skeleton node from \"%s\"", setup.Json.c_str());
            return nullptr;
        }
        baby->set_position(at);
        if (setup.Scale != 1) baby->set_scale(setup.Scale);
        layer->add_child(baby, 0);
        HideSlots(baby, setup.HideOnBoth);
        return baby;
    };
    pair.Boy = make(setup.BoyAt);
    pair.Girl = make(setup.GirlAt);
    // Either node may be null here, which HideSlots accepts.
    HideSlots(pair.Boy, GirlFace());
    HideSlots(pair.Boy, setup.HideOnBoy);
    HideSlots(pair.Girl, BoyFace());
    HideSlots(pair.Girl, setup.HideOnGirl);
    return pair;
}

TwinPair Build(Node* layer, TwinScene scene) { return Build(layer, SetupFor(scene)); }

void Idle(SkeletonNode* baby, const std::string& first, const std::string& second) {
    if (!baby) return;
    if (second.empty()) {
        // Old tracks are cleared first so that no queued clip follows the looping one.
        baby->clear_tracks();
        baby->set_clip(0, first, true);
        return;
    }
    IdleQueue(baby, first.c_str(), second.c_str(), kIdleQueueLength);
}

void Idle(SkeletonNode* baby, TwinScene scene, bool boy) {
    // The setup is built anew on each call, slot lists included, though only two clip names are
    // used.
    const TwinSetup s = SetupFor(scene);
    if (boy)
        Idle(baby, s.BoyIdle1, s.BoyIdle2);
    else
        Idle(baby, s.GirlIdle1, s.GirlIdle2);
}

void React(SkeletonNode* baby, const char* clip, bool loop) {
    if (!baby) return;
    baby->clear_tracks();
    baby->set_clip(0, clip, loop);
}

void React(SkeletonNode* baby, const char* clip, double seconds, const IdleReturn& back) {
    if (!baby) return;
    React(baby, clip, false);
    // Nothing here clears the byte again; the routine in back.Idle has to do it, as Boy_Idel does.
    if (back.Busy) *back.Busy = 1;
    // Without a scene or a routine no timer starts, and a busy byte set above stays at 1.
    if (back.Scene && back.Idle) back.Scene->after(back.Key, seconds, back.Idle);
}

}  // namespace TwinRig
