// Level 1, the cucumbers: a slice let go on a drawn eye stays, and the steam over a drawn slice knocks it off, on
// both eyes of both mothers, breathed out or in. The test aims at the pictures' visible pixels.
#include "mom_spa_play.h"
#include "particle/particle_system.h"

using namespace stage;
using namespace spa_test;

namespace {

enum class Breath { out, in };
// Where on the drawn eye the child puts the slice: the middle of the eye, its eyeball, its outer edge.
enum class Spot { middle, eyeball, edge };

// Visible pixels of a sprite's picture, as world points (pixel centres).
std::vector<Vec2> drawnPixels(Sprite* s) {
    std::vector<Vec2> out;
    Texture* t = s->texture();
    if (!t) return out;
    const Rect r = s->texture_rect();
    const Size box = s->content_size();
    for (int row = int(r.y); row < int(r.y + r.h); ++row)
        for (int col = int(r.x); col < int(r.x + r.w); ++col)
            if (t->alpha_at(col, row) > 0) {
                const float x = (float(col) - r.x + 0.5f) * box.w / r.w;
                const float y = box.h - (float(row) - r.y + 0.5f) * box.h / r.h;
                out.push_back(s->to_world({x, y}));
            }
    return out;
}

Vec2 mean(const std::vector<Vec2>& v) {
    Vec2 sum{0, 0};
    for (Vec2 p : v) sum = sum + p;
    return v.empty() ? sum : sum * (1.0f / float(v.size()));
}

struct Eye {
    const char* name;
    int mom;
    bool left;
    Sprite* Mom_Spa::*slice;  // the slice that lies on this eye
};
const Eye kEyes[] = {{"mom2_left", 2, true, &Mom_Spa::Mummy2_Cucumber1},
                     {"mom2_right", 2, false, &Mom_Spa::Mummy2_Cucumber2},
                     {"mom1_left", 1, true, &Mom_Spa::Mummy1_Cucumber1},
                     {"mom1_right", 1, false, &Mom_Spa::Mummy1_Cucumber2}};

class CucumberTest : public MomSpaTest {
protected:
    // Plays the level as a child does until the cucumbers are on the table.
    void toCucumbers() {
        h.random().seed(20261227);
        open();
        SpaPlayer play(h, s);
        int moves = 0;
        for (int drags = 0; drags < 60 && play.readyThumb() != s->Cucumber_Thumb; ++drags)
            ASSERT_TRUE(play.drag(moves));
        ASSERT_EQ(play.readyThumb(), s->Cucumber_Thumb);
    }

    Sprite* body(int mom) const { return mom == 1 ? s->Mummy1_Body : s->Mummy2_Body; }
    // Steps until the mother has breathed out (her body at scale 1) or in (at 1.03).
    void waitFor(int mom, Breath b) {
        const float want = b == Breath::in ? 1.03f : 1.0f;
        for (int i = 0; i < 600 && std::abs(body(mom)->scale_y() - want) > 0.0005f; ++i) h.step();
        ASSERT_NEAR(body(mom)->scale_y(), want, 0.0005f);
    }

    // The drawn eye: the visible pixels of the mother's eye pictures on one side of their middle.
    std::vector<Vec2> eyePixels(const Eye& e, Sprite* picture) {
        Sprite* white = e.mom == 1 ? s->Mummy1_EyeWhite : s->Mummy2_EyeWhite;
        const float mid = white->to_world({white->content_size().w / 2, 0}).x;
        std::vector<Vec2> out;
        for (Vec2 p : drawnPixels(picture))
            if ((p.x < mid) == e.left) out.push_back(p);
        return out;
    }
    Vec2 spotOn(const Eye& e, Spot spot) {
        Sprite* white = e.mom == 1 ? s->Mummy1_EyeWhite : s->Mummy2_EyeWhite;
        Sprite* ball = e.mom == 1 ? s->Mummy1_EyeBall : s->Mummy2_EyeBall;
        std::vector<Vec2> eye = eyePixels(e, white);
        const std::vector<Vec2> balls = eyePixels(e, ball);
        eye.insert(eye.end(), balls.begin(), balls.end());
        EXPECT_FALSE(eye.empty() || balls.empty()) << e.name;
        switch (spot) {
            case Spot::eyeball:
                return mean(balls);
            case Spot::edge: {
                // The outermost visible column, at the eye's middle height.
                Vec2 out = eye.front();
                for (Vec2 p : eye)
                    if (e.left ? p.x < out.x : p.x > out.x) out = p;
                return {out.x, mean(eye).y};
            }
            default:
                return mean(eye);
        }
    }

    // A drag the way a child lays a slice: up from below the eye until the held slice's picture is centred on
    // `target`, then let go. Returns the slices falling from the hand.
    int laySliceAt(Vec2 target) {
        const int before = falling();
        const int f = hold(s->Cucumber_Thumb->position());
        EXPECT_EQ(s->ToolNo, 9);
        to(f, {target.x, 300});
        // The held slice's centre against the finger.
        const Rect held = s->Cucumber_Use->bounds();
        const Vec2 grip = Vec2{held.x + held.w / 2, held.y + held.h / 2} - Vec2{target.x, 300};
        to(f, target - grip);
        up(f);
        return falling() - before;
    }
    // Slices let go off the eyes fall at depth 2.
    int falling() {
        int n = 0;
        for (Node* c : s->children())
            if (auto* sp = dynamic_cast<Sprite*>(c); sp && c->z() == 2 && shows(sp, "cucumber_use.png")) ++n;
        return n;
    }
    std::vector<Sprite*> slices() const {
        return {s->Mummy1_Cucumber1, s->Mummy1_Cucumber2, s->Mummy2_Cucumber1, s->Mummy2_Cucumber2};
    }
};

struct LayCase {
    Eye eye;
    Spot spot;
    Breath breath;
};
void PrintTo(const LayCase& c, std::ostream* os) {
    *os << c.eye.name << " spot " << int(c.spot) << " breath " << int(c.breath);
}

std::string layName(const ::testing::TestParamInfo<LayCase>& i) {
    const char* spot[] = {"middle", "eyeball", "edge"};
    return std::string(i.param.eye.name) + "_" + spot[int(i.param.spot)] +
           (i.param.breath == Breath::in ? "_breathedIn" : "_breathedOut");
}

class CucumberLayTest : public CucumberTest, public ::testing::WithParamInterface<LayCase> {};

TEST_P(CucumberLayTest, ASliceLetGoOnADrawnEyeStaysOnIt) {
    const LayCase& c = GetParam();
    toCucumbers();
    waitFor(c.eye.mom, c.breath);
    const Vec2 at = spotOn(c.eye, c.spot);
    EXPECT_EQ(laySliceAt(at), 0) << "nothing falls from the hand";
    for (Sprite* slice : slices()) EXPECT_EQ(slice->visible(), slice == s->*c.eye.slice) << c.eye.name;
    EXPECT_TRUE((c.eye.mom == 1 ? s->Mummy1_EyeLid : s->Mummy2_EyeLid)->visible()) << "her eyes shut";
    EXPECT_EQ(s->ToolNo, 0);
}

std::vector<LayCase> layCases() {
    std::vector<LayCase> v;
    for (const Eye& e : kEyes)
        for (Spot spot : {Spot::middle, Spot::eyeball, Spot::edge})
            for (Breath b : {Breath::out, Breath::in}) v.push_back({e, spot, b});
    return v;
}
INSTANTIATE_TEST_SUITE_P(Eyes, CucumberLayTest, ::testing::ValuesIn(layCases()), layName);

struct SteamCase {
    Eye eye;
    Breath breath;
};
void PrintTo(const SteamCase& c, std::ostream* os) { *os << c.eye.name << " breath " << int(c.breath); }

class CucumberSteamTest : public CucumberTest, public ::testing::WithParamInterface<SteamCase> {};

TEST_P(CucumberSteamTest, TheSteamOverADrawnSliceKnocksItOff) {
    const SteamCase& c = GetParam();
    toCucumbers();
    for (const Eye& e : kEyes) {
        waitFor(e.mom, Breath::out);
        ASSERT_EQ(laySliceAt(spotOn(e, Spot::middle)), 0) << e.name;
    }
    for (Sprite* slice : slices()) ASSERT_TRUE(slice->visible());
    expectReady(s->Steamer_Thumb, "steamer");

    const int f = hold(s->Steamer_Thumb->position());
    ASSERT_EQ(s->ToolNo, 10);
    Sprite* slice = s->*c.eye.slice;
    waitFor(c.eye.mom, c.breath);
    const Vec2 target = mean(drawnPixels(slice));
    // Up from below the face until the steam comes out over the slice.
    to(f, {target.x, 150});
    const Vec2 nozzle = s->Steam_Particle->parent()->to_world(s->Steam_Particle->position()) - Vec2{target.x, 150};
    const Rect was = slice->parent()->local_transform().apply(slice->bounds());
    to(f, target - nozzle);
    for (Sprite* other : slices()) EXPECT_EQ(other->visible(), other != slice) << c.eye.name;
    // It falls from where it lay, down and off the screen.
    Sprite* fall = nullptr;
    for (Node* n : s->children())
        if (auto* sp = dynamic_cast<Sprite*>(n); sp && n->z() == 5 && shows(sp, "cucumber_use.png")) fall = sp;
    ASSERT_NE(fall, nullptr);
    EXPECT_NEAR(fall->position().x, was.x + was.w / 2, 0.5f);
    EXPECT_LE(fall->position().y, was.y + was.h / 2);
    EXPECT_GT(fall->position().y, was.y + was.h / 2 - 1000 * kDt) << "one tick of its fall";
    up(f);
    h.advance(1.1);
    EXPECT_EQ(fall->position().y, -400);
}

INSTANTIATE_TEST_SUITE_P(Slices, CucumberSteamTest,
                         ::testing::Values(SteamCase{kEyes[0], Breath::out}, SteamCase{kEyes[0], Breath::in},
                                           SteamCase{kEyes[1], Breath::out}, SteamCase{kEyes[1], Breath::in},
                                           SteamCase{kEyes[2], Breath::out}, SteamCase{kEyes[2], Breath::in},
                                           SteamCase{kEyes[3], Breath::out}, SteamCase{kEyes[3], Breath::in}),
                         [](const auto& i) {
                             return std::string(i.param.eye.name) +
                                    (i.param.breath == Breath::in ? "_breathedIn" : "_breathedOut");
                         });

}  // namespace
