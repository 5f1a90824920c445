/*
 * Checks which skeleton data nodes share and what each keeps for itself. The first test walks
 * through several scenes and reads the cache's parse counts. The second puts two nodes from one
 * file through the mHelper slot calls and reads the alpha back after each. The last compares new
 * log lines with the node's own clip list.
 */
#include <gtest/gtest.h>

#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "game_harness.h"
#include "shell/mHelper.h"
#include "skeleton/skeleton.h"

using namespace stage;

namespace {

TEST(SkeletonHelpers, EachFileIsParsedOnceAcrossScenes) {
    GameHarness h;
    h.to_level_map();
    h.back();
    h.step(2);
    h.back();  // exit dialog only
    ASSERT_NE(h.screen<MainScreen>(), nullptr);
    // Builds the title scene a second time, so a file parsed per scene would show a count above 1.
    director().replace(MainScreen::createScene());
    h.step(2);
    for (const char* file : {"Title.json", "Mom_Green.json", "Mom_Blue.json"})
        EXPECT_EQ(skeleton_cache().parse_count(file), 1) << file;
    // The cache key is the file alone: another atlas or scale gets the same data.
    SkeletonNode* a = mHelper::createAnimation("Mom_Green.json", "Mom_Green.atlas", 1.0f);
    SkeletonNode* b = mHelper::createAnimation("Mom_Green.json", "Other.atlas", 2.0f);
    EXPECT_EQ(a->data(), b->data());
    EXPECT_EQ(skeleton_cache().parse_count("Mom_Green.json"), 1);
}

TEST(SkeletonHelpers, TwoNodesFromOneFileKeepTheirOwnSlotColours) {
    GameHarness h;
    SkeletonNode* boy = mHelper::createAnimation("Mom_Blue.json", "Mom_Blue.atlas", 1.0f);
    SkeletonNode* girl = mHelper::createAnimation("Mom_Blue.json", "Mom_Blue.atlas", 1.0f);
    ASSERT_NE(boy, girl);
    EXPECT_EQ(boy->position(), (Vec2{0, 0}));
    EXPECT_EQ(boy->current_clip(0), "");

    mHelper::hideSlot(boy, "Head");
    EXPECT_FLOAT_EQ(mHelper::GetItemOpacity(boy, "Head"), 0);
    EXPECT_FLOAT_EQ(mHelper::GetItemOpacity(girl, "Head"), 1);

    // A set alpha is kept unclamped; showSlot makes it fully opaque again.
    struct Step {
        // The lambdas below capture nothing, so they convert to plain function pointers.
        void (*apply)(SkeletonNode*);
        float alpha;
    };
    const Step steps[] = {
        {[](SkeletonNode* n) { mHelper::SetOpacityItem(n, "Body", 0.4f); }, 0.4f},
        {[](SkeletonNode* n) { mHelper::showSlot(n, "Body"); }, 1.0f},
        {[](SkeletonNode* n) { mHelper::SetOpacityItem(n, "Body", 1.25f); }, 1.25f},
        {[](SkeletonNode* n) { mHelper::hideSlot(n, "Body"); }, 0.0f},
        {[](SkeletonNode* n) { mHelper::SetColor(n, "Body", 0.2f, 0.3f, 0.4f); }, 0.0f},
    };
    // Order matters: each step starts from the alpha the last one left on girl. SetColor follows
    // hideSlot, so its expected 0 proves that a tint leaves alpha alone, while boy must stay at 1
    // throughout.
    for (const Step& s : steps) {
        s.apply(girl);
        EXPECT_FLOAT_EQ(mHelper::GetItemOpacity(girl, "Body"), s.alpha);
        EXPECT_FLOAT_EQ(mHelper::GetItemOpacity(boy, "Body"), 1);
    }
    // The tint changed while the slot stays hidden.
    const auto c = girl->slot_color("Body");
    // Must stop the test here, since reading an empty optional below is undefined.
    ASSERT_TRUE(c.has_value());
    EXPECT_FLOAT_EQ(c->r, 0.2f);
    EXPECT_FLOAT_EQ(c->g, 0.3f);
    EXPECT_FLOAT_EQ(c->b, 0.4f);

    // A slot the skeleton lacks: setters do nothing, the read gives 0.
    mHelper::hideSlot(girl, "NoSuchSlot");
    mHelper::SetColor(girl, "NoSuchSlot", 0, 0, 0);
    EXPECT_FLOAT_EQ(mHelper::GetItemOpacity(girl, "NoSuchSlot"), 0);
}

TEST(SkeletonHelpers, PrintAllAnimationLogsEveryClipInFileOrder) {
    GameHarness h;
    SkeletonNode* n = mHelper::createAnimation("Title.json", "Title.atlas", 1.0f);
    // Messages logged before this mark, such as those from start-up, stay out of the comparison.
    const std::size_t before = h.logs().size();
    mHelper::printAllAnimation(n);
    std::vector<std::string> lines;
    for (std::size_t i = before; i < h.logs().size(); ++i)
        if (h.logs()[i].text.find(" -> duration ") != std::string::npos) lines.push_back(h.logs()[i].text);
    // Equal sizes are needed before the loop indexes both lists with the same i.
    ASSERT_EQ(lines.size(), n->clips().size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        char expect[128];
        // The trailing space is part of the match: a clip "idle" of 1.5 s must log "idle ->
        // duration 1.50 ".
        std::snprintf(expect, sizeof expect, "%s -> duration %0.2f ", n->clips()[i].name.c_str(),
                      n->clips()[i].duration);
        EXPECT_EQ(lines[i], expect);
    }
}

}  // namespace
