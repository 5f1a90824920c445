/*
 * Follows particle systems from the plist file through emission and movement to the triangles they
 * hand to a renderer. The fixture provides a directory for plist and PNG files and collects logged
 * errors, and its run() ticks one node directly, without a director. Results are read from the
 * particle count, from the world positions, or from the draw calls a RecordingRenderer caught.
 * Several tests start from still(), whose motionless, long-lived particles make exact counts and
 * places predictable. The last test uses the harness and a running scene instead, where it matters
 * in which tick a system is made.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <zlib.h>

#include "core/log.h"
#include "core/random.h"
#include "engine_fixtures.h"
#include "particle/particle_system.h"
#include "platform/files.h"
#include "render/image.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "scene/scene.h"
#include "testing/harness.h"

namespace fs = std::filesystem;
using namespace stage;

namespace {

using test::RecordingRenderer;

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n" + body + "</dict></plist>\n";
}

// Turns three bytes into four characters of six bits and pads the rest. A single byte 77 becomes
// TQ==: 77 >> 2 is 19, the letter T, and its last two bits shifted up give 16, the letter Q.
std::string base64(const std::vector<uint8_t>& in) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        uint32_t v = in[i] << 16 | in[i + 1] << 8 | in[i + 2];
        // The shifts run 18, 12, 6, 0, so the highest six bits come out first.
        for (int k = 3; k >= 0; --k) out += abc[(v >> (6 * k)) & 63];
    }
    // The loop stops with zero, one or two bytes left. Nothing left needs no padding, so there is
    // no branch for it.
    if (i + 1 == in.size()) {
        uint32_t v = in[i] << 16;
        out += abc[v >> 18];
        out += abc[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        uint32_t v = in[i] << 16 | in[i + 1] << 8;
        out += abc[v >> 18];
        out += abc[(v >> 12) & 63];
        out += abc[(v >> 6) & 63];
        out += "=";
    }
    return out;
}

// Particles that stand still where they are born and live long, so positions are easy to follow.
ParticleConfig still(PositionType type, float duration = -1) {
    ParticleConfig c;
    c.max_particles = 50;
    // At 60 a second and run()'s default step of 1/60, one particle is born per tick until the
    // limit of 50, so 0.05 seconds give exactly 3.
    c.rate = 60;
    c.duration = duration;
    c.life = 10;
    c.start_size = 8;
    c.position_type = type;
    return c;
}

class ParticleTest : public test::AssetDirTest {
protected:
    ParticleTest() : AssetDirTest("particle_test") {}
    void SetUp() override {
        AssetDirTest::SetUp();
        // Messages below error level are dropped, so a test can count errors without being
        // disturbed by warnings.
        log::set_sink([this](LogLevel lv, const std::string&, const std::string& text) {
            if (lv == LogLevel::error) errors_.push_back(text);
        });
    }
    void run(Node* n, double seconds, double dt = 1.0 / 60) {
        // The small margin stops an extra tick when the summed steps end a hair below the target.
        // For 0.1 seconds that means six ticks and not seven.
        for (double t = 0; t < seconds - 1e-9; t += dt) n->step_media(dt);
    }
    // Error texts in the order they were logged; a test that counts them per row clears this
    // first.
    std::vector<std::string> errors_;
};

TEST_F(ParticleTest, ReadsKnownKeysIgnoresOthersAndDefaultsTheRest) {
    // The unknown key and the bare true element stand before the texture key, so a parser that
    // loses the pairing of keys and values at either of them would miss the texture.
    write("fx.plist", plist(R"(
  <key>emitter</key><string>radial</string>
  <key>max_particles</key><integer>120</integer>
  <key>duration</key><real>0.25</real>
  <key>life</key><real>1.5</real>
  <key>start_size</key><real>12</real>
  <key>start_color</key><string>1 0.5 0.25 1</string>
  <key>blend</key><string>additive</string>
  <key>position_type</key><string>grouped</string>
  <key>some_future_key</key><real>3</real>
  <key>flag</key><true/>
  <key>texture</key><string>dot.png</string>
)"));
    Ref<ParticleSystem> ps = ParticleSystem::create("fx.plist");
    const ParticleConfig& c = ps->config();
    EXPECT_EQ(c.mode, EmitterMode::radial);
    EXPECT_EQ(c.max_particles, 120);
    EXPECT_FLOAT_EQ(c.duration, 0.25f);
    EXPECT_FLOAT_EQ(c.life, 1.5f);
    EXPECT_FLOAT_EQ(c.start_size, 12);
    EXPECT_EQ(c.start_color, (Rgba{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(c.blend, Blend::additive);
    EXPECT_EQ(ps->position_type(), PositionType::grouped);
    EXPECT_EQ(c.texture, "dot.png");
    // Missing keys keep their defaults.
    EXPECT_FLOAT_EQ(c.end_size, -1);
    EXPECT_FLOAT_EQ(c.rate, -1);
    EXPECT_FLOAT_EQ(c.gravity_y, 0);
    EXPECT_EQ(c.end_color, (Rgba{1, 1, 1, 1}));
    EXPECT_TRUE(ps->is_active());
    // The missing picture is logged by the texture cache; the file itself loaded.
    EXPECT_LE(errors_.size(), 1u);
}

// Whatever is wrong with the file, create returns a usable object and logs one error. Callers can
// add, tick and draw it without checking.
TEST_F(ParticleTest, UnreadableFileGivesAnEmptySystemThatNeverEmits) {
    struct Row {
        const char* name;
        const char* text;  // null: no file
    } rows[] = {
        {"missing", nullptr},
        {"not xml", "this is < not xml"},
        {"no dict", "<?xml version=\"1.0\"?><plist><array/></plist>"},
        {"empty", ""},
    };
    int i = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string name = "bad" + std::to_string(i++) + ".plist";
        // A null text writes nothing, which makes the missing-file row, whereas the empty row has
        // a file of zero length.
        if (r.text) write(name, r.text);
        // Clearing here ties the count of one to this row's file.
        errors_.clear();
        Ref<ParticleSystem> ps = ParticleSystem::create(name);
        EXPECT_EQ(errors_.size(), 1u);
        EXPECT_FALSE(ps->is_active());
        run(ps.get(), 2);
        EXPECT_EQ(ps->particle_count(), 0);
        EXPECT_EQ(ps->content_size(), (Size{0, 0}));
        RecordingRenderer rr;
        ps->visit(rr, Affine::identity());
        EXPECT_TRUE(rr.calls.empty());
        // A reset normally starts emission again; an empty system has to stay empty all the same.
        ps->reset_system();
        run(ps.get(), 1);
        EXPECT_EQ(ps->particle_count(), 0);
    }
}

// At 600 a second the 0.1 seconds would give 60 particles, but the limit stops at 30. Lives last
// 0.4 to 0.6 seconds, so at 0.5 some are still running and at 0.8 none are. Not active means
// emission has ended; finished also needs the last particle to be gone.
TEST_F(ParticleTest, BurstFinishesAndStaysAChild) {
    write("burst.plist", plist(R"(
  <key>max_particles</key><integer>30</integer>
  <key>rate</key><real>600</real>
  <key>duration</key><real>0.1</real>
  <key>life</key><real>0.5</real>
  <key>life_var</key><real>0.1</real>
  <key>speed</key><real>100</real>
  <key>angle_var</key><real>180</real>
  <key>start_size</key><real>10</real>
)"));
    Ref<Node> parent = Node::create();
    auto* ps = ParticleSystem::create("burst.plist");
    parent->add_child(ps);
    ps->set_position(200, 100);

    run(ps, 0.1);
    EXPECT_EQ(ps->particle_count(), 30);
    EXPECT_FALSE(ps->is_active());
    EXPECT_FALSE(ps->is_finished());
    run(ps, 0.4);
    EXPECT_FALSE(ps->is_finished());  // the longest lives are still running
    run(ps, 0.3);
    EXPECT_TRUE(ps->is_finished());
    EXPECT_EQ(ps->particle_count(), 0);
    run(ps, 5);
    EXPECT_TRUE(ps->is_finished());
    // A finished system does not take itself out of the tree, so a pointer to it stays good and it
    // can be reset below.
    ASSERT_EQ(parent->children().size(), 1u);
    EXPECT_EQ(parent->children()[0], ps);
    RecordingRenderer rr;
    parent->visit(rr, Affine::identity());
    EXPECT_TRUE(rr.calls.empty());
    // Box: the point at its position, whatever the particles did.
    EXPECT_EQ(ps->bounds(), (Rect{200, 100, 0, 0}));

    // Reset starts a new burst.
    ps->reset_system();
    EXPECT_FALSE(ps->is_finished());
    run(ps, 0.1);
    EXPECT_EQ(ps->particle_count(), 30);
}

// Five seconds would give 300 particles, so the limit of 50 is reached. After 30 seconds the first
// ones, with a life of 10, are long dead and their places have been filled again.
TEST_F(ParticleTest, EndlessSystemRunsUntilStopped) {
    Ref<ParticleSystem> ps = ParticleSystem::create(still(PositionType::free, -1));
    run(ps.get(), 5);
    EXPECT_EQ(ps->particle_count(), 50);  // capped at max_particles
    run(ps.get(), 25);
    EXPECT_TRUE(ps->is_active());
    EXPECT_FALSE(ps->is_finished());
    EXPECT_GT(ps->particle_count(), 0);  // dead ones are replaced
    ps->stop_system();
    // Stopping ends emission but lets living particles run out. Eleven seconds outlast a particle
    // born just before the stop.
    run(ps.get(), 11);
    EXPECT_TRUE(ps->is_finished());
    EXPECT_EQ(ps->particle_count(), 0);
}

// The content size is zero, so scale and rotation have nothing to act on and only the position is
// left in the box.
TEST_F(ParticleTest, PointBoxWhateverTheScaleOrFile) {
    struct Row {
        Vec2 pos;
        float scale;
        float rotation;
    } rows[] = {{{0, 0}, 1, 0}, {{139, 626.5f}, 0.5f, 0}, {{-20, 40}, 3, 45}, {{527, 311.5f}, 0, 0}};
    for (const Row& r : rows) {
        Ref<ParticleSystem> ps = ParticleSystem::create(still(PositionType::grouped));
        ps->set_position(r.pos);
        ps->set_scale(r.scale);
        ps->set_rotation(r.rotation);
        run(ps.get(), 0.5);
        EXPECT_EQ(ps->bounds(), (Rect{r.pos.x, r.pos.y, 0, 0}));
        // Overlap tests are inclusive at the edges for a point box.
        Rect box{r.pos.x, r.pos.y - 10, 10, 10};
        EXPECT_TRUE(box.intersects(ps->bounds()));
        EXPECT_FALSE(ps->bounds().contains(r.pos));  // a zero-area box contains no point
    }
}

TEST_F(ParticleTest, FreeRelativeAndGroupedPositionsAfterMoves) {
    // Parent at (100, 0); emitter at (10, 0) in it. All particles are born at the emitter.
    struct Row {
        PositionType type;
        Vec2 emitter_move, parent_move;
        Vec2 expect;
    } rows[] = {
        {PositionType::free, {50, 0}, {0, 0}, {110, 0}},      // trail stays where it was born
        {PositionType::grouped, {50, 0}, {0, 0}, {160, 0}},   // moves with the emitter
        {PositionType::relative, {50, 0}, {0, 0}, {110, 0}},  // stays in the parent's space
        {PositionType::free, {0, 0}, {0, 30}, {110, 0}},     {PositionType::relative, {0, 0}, {0, 30}, {110, 30}},
        {PositionType::grouped, {0, 0}, {0, 30}, {110, 30}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.type));
        Ref<Node> parent = Node::create();
        parent->set_position(100, 0);
        // Emission lasts 0.05 seconds, so all three particles are born before anything moves and
        // none appears at the new place.
        auto* ps = ParticleSystem::create(still(r.type, 0.05f));
        ps->set_position(10, 0);
        parent->add_child(ps);
        run(ps, 0.05);
        ASSERT_EQ(ps->particle_count(), 3);
        ps->set_position(ps->position() + r.emitter_move);
        parent->set_position(parent->position() + r.parent_move);
        // Ticking again after the moves gives the system the chance to carry its particles along,
        // which is where the three types differ.
        run(ps, 0.5);
        for (Vec2 p : ps->particle_world_positions()) {
            EXPECT_NEAR(p.x, r.expect.x, 1e-3);
            EXPECT_NEAR(p.y, r.expect.y, 1e-3);
        }
        // What is drawn sits at the same place.
        RecordingRenderer rr;
        parent->visit(rr, Affine::identity());
        ASSERT_EQ(rr.calls.size(), 1u);
        // Vertices 0 and 2 are opposite corners of the first square, so their mean is its centre.
        Vec2 centre = (rr.calls[0].verts[0].pos + rr.calls[0].verts[2].pos) * 0.5f;
        EXPECT_NEAR(centre.x, r.expect.x, 1e-3);
        EXPECT_NEAR(centre.y, r.expect.y, 1e-3);
    }
}

// The particles have size 8. Under a parent scaled 2 by 1 a free one is born 8 x (2 + 1) / 2 = 12
// wide and stays so when the parent changes. A grouped one is born at 8 and drawn at 16 once the
// parent is doubled.
TEST_F(ParticleTest, WorldScaleAtEmissionAndZeroScale) {
    struct Row {
        PositionType type;
        float parent_sx, parent_sy;
        float later_scale;  // applied to the parent after emission
        float expect_width;
    } rows[] = {
        {PositionType::free, 2, 2, 1, 16},   // size scaled at emission, not after
        {PositionType::free, 2, 1, 1, 12},   // mean of |x| and |y|
        {PositionType::free, -2, 2, 1, 16},  // mirrored still counts its size
        {PositionType::relative, 0.5f, 0.5f, 1, 4},
        {PositionType::grouped, 1, 1, 2, 16},  // drawn through the emitter's transform
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.type));
        Ref<Node> parent = Node::create();
        parent->set_scale(r.parent_sx, r.parent_sy);
        // 60 a second for 0.02 seconds is 1.2 particles, so one is born although run() makes two
        // ticks.
        auto* ps = ParticleSystem::create(still(r.type, 0.02f));
        parent->add_child(ps);
        run(ps, 0.02);
        ASSERT_EQ(ps->particle_count(), 1);
        parent->set_scale(r.later_scale);
        RecordingRenderer rr;
        parent->visit(rr, Affine::identity());
        ASSERT_EQ(rr.calls.size(), 1u);
        // The absolute value keeps the measure independent of which of the two vertices lies
        // further right.
        EXPECT_NEAR(std::abs(rr.calls[0].verts[1].pos.x - rr.calls[0].verts[0].pos.x), r.expect_width, 1e-3);
    }

    // A scale-0 emitter draws nothing, live particles included.
    for (PositionType t : {PositionType::free, PositionType::grouped}) {
        Ref<ParticleSystem> ps = ParticleSystem::create(still(t));
        run(ps.get(), 0.5);
        // Without living particles the empty list of calls below would prove nothing.
        ASSERT_GT(ps->particle_count(), 0);
        // One flat axis is enough; the other keeps its scale.
        ps->set_scale_x(0);
        RecordingRenderer rr;
        ps->visit(rr, Affine::identity());
        EXPECT_TRUE(rr.calls.empty());
    }
}

// Start and end colour are white, so the vertex colour is exactly the node's colour with its
// opacity as alpha. All particles share one call, with four vertices and six indices, or two
// triangles, for each.
TEST_F(ParticleTest, DrawsOneBatchTintedByNodeColourAndOpacity) {
    ParticleConfig c = still(PositionType::free);
    c.start_color = {1, 1, 1, 1};
    c.end_color = {1, 1, 1, 1};
    c.blend = Blend::additive;
    Ref<ParticleSystem> ps = ParticleSystem::create(c);
    run(ps.get(), 0.5);
    ps->set_opacity(128);
    ps->set_color({255, 0, 51});
    RecordingRenderer rr;
    ps->draw(rr, ps->world_transform());
    ASSERT_EQ(rr.calls.size(), 1u);
    EXPECT_EQ(rr.calls[0].verts.size(), std::size_t(ps->particle_count()) * 4);
    EXPECT_EQ(int(rr.calls[0].indices.size()), ps->particle_count() * 6);
    EXPECT_EQ(rr.calls[0].blend, Blend::additive);
    EXPECT_EQ(rr.calls[0].verts[0].color, (Rgba8{255, 0, 51, 128}));
}

// Drawing from the shared source would make game results depend on which effects happen to be
// running.
TEST_F(ParticleTest, UsesItsOwnGeneratorNotTheGameSource) {
    struct Counting : Random {
        int draws = 0;
        uint32_t next(std::string_view) override {
            ++draws;
            return 0;
        }
    };
    auto counting = std::make_shared<Counting>();
    set_random(counting);
    ParticleConfig c = still(PositionType::free);
    // The variances make emission need random numbers; with none of them, zero draws from the game
    // source would say nothing.
    c.life_var = 1;
    c.angle_var = 180;
    c.speed = 50;
    c.speed_var = 20;
    Ref<ParticleSystem> ps = ParticleSystem::create(c);
    run(ps.get(), 1);
    EXPECT_GT(ps->particle_count(), 0);
    EXPECT_EQ(counting->draws, 0);
    // This takes the counting source out of use again before the rest of the test.
    set_random(nullptr);

    // Two systems from one file do not move in lockstep.
    Ref<ParticleSystem> other = ParticleSystem::create(c);
    Ref<ParticleSystem> third = ParticleSystem::create(c);
    // Both systems have the same settings and the same ticks, so equal positions would mean equal
    // seeds.
    run(other.get(), 0.5);
    run(third.get(), 0.5);
    EXPECT_NE(other->particle_world_positions(), third->particle_world_positions());
}

// The picture is 3 wide, and that width is how a row recognises it in the draw call. Embedded data
// comes first, then the named file, then no texture at all.
TEST_F(ParticleTest, TextureFromEmbeddedPngOrFile) {
    Image img;
    img.w = 3;
    img.h = 2;
    img.rgba.assign(3 * 2 * 4, 200);
    std::string png_path = (dir_ / "dot.png").string();
    ASSERT_TRUE(img.save_png(png_path));
    std::ifstream in(png_path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    // The same PNG gzip-compressed, as particle editors store it.
    std::vector<uint8_t> gz(compressBound(uLong(bytes.size())) + 64);
    {
        z_stream zs{};
        // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its
        // own.
        ASSERT_EQ(deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
        zs.next_in = bytes.data();
        zs.avail_in = uInt(bytes.size());
        zs.next_out = gz.data();
        zs.avail_out = uInt(gz.size());
        ASSERT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
        // The buffer was sized for the worst case, so it is cut to what was really written.
        gz.resize(zs.total_out);
        deflateEnd(&zs);
    }
    // Half the stream still begins with a valid gzip header, so the damage shows up only while
    // unpacking.
    std::vector<uint8_t> torn(gz.begin(), gz.begin() + long(gz.size() / 2));

    struct Row {
        const char* name;
        std::string keys;
        int expect_width;  // 0: no picture
    } rows[] = {
        {"embedded", "<key>texture_data</key><string>" + base64(bytes) + "</string>", 3},
        {"embedded gzip", "<key>texture_data</key><string>" + base64(gz) + "</string>", 3},
        {"torn gzip falls back to the file",
         "<key>texture</key><string>dot.png</string><key>texture_data</key><string>" + base64(torn) + "</string>", 3},
        {"file", "<key>texture</key><string>dot.png</string>", 3},
        {"embedded wins",
         "<key>texture</key><string>nothing.png</string><key>texture_data</key><string>" + base64(bytes) + "</string>",
         3},
        {"bad data falls back to the file",
         "<key>texture</key><string>dot.png</string><key>texture_data</key><string>!!!</string>", 3},
        {"no picture: flat squares", "", 0},
    };
    int i = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string name = "tex" + std::to_string(i++) + ".plist";
        write(name, plist("<key>max_particles</key><integer>5</integer><key>rate</key><real>100</real>"
                          "<key>life</key><real>5</real><key>start_size</key><real>4</real>" +
                          r.keys));
        Ref<ParticleSystem> ps = ParticleSystem::create(name);
        // The rate would give ten particles in this time, so all five places are filled and there
        // is something to draw.
        run(ps.get(), 0.1);
        RecordingRenderer rr;
        ps->draw(rr, Affine::identity());
        ASSERT_EQ(rr.calls.size(), 1u);
        if (r.expect_width) {
            ASSERT_NE(rr.calls[0].tex, nullptr);
            EXPECT_EQ(rr.calls[0].tex->width(), r.expect_width);
        } else {
            // Without a picture the squares are still drawn, as one call with a null texture.
            EXPECT_EQ(rr.calls[0].tex, nullptr);
        }
    }
}

TEST_F(ParticleTest, GravityAndRadialModesMoveParticles) {
    ParticleConfig g;
    // With a single place and a high rate the particle is born in the first tick, and index 0
    // means the same one from then on.
    g.max_particles = 1;
    g.rate = 1000;
    g.life = 10;
    g.start_size = 2;
    g.speed = 100;
    g.angle = 0;  // to the right
    g.gravity_y = -100;
    Ref<ParticleSystem> a = ParticleSystem::create(g);
    a->step_media(0.5);
    a->step_media(0.5);
    ASSERT_EQ(a->particle_count(), 1);
    Vec2 p = a->particle_world_positions()[0];
    // In a full second the exact curve would reach x 100 and y -50. Two coarse steps do not follow
    // it closely, so the limits check direction and rough distance.
    EXPECT_GT(p.x, 40);
    EXPECT_LT(p.y, -20);

    // Speed and gravity are copied along but must not act in radial mode, where radius and spin
    // alone decide the place.
    ParticleConfig r = g;
    r.mode = EmitterMode::radial;
    r.start_radius = 50;
    r.end_radius = 50;
    r.spin_per_second = 90;
    Ref<ParticleSystem> b = ParticleSystem::create(r);
    // The first tick creates the particle, so that index 0 exists when the loop reads it.
    b->step_media(0.1);
    for (int k = 0; k < 20; ++k) {
        b->step_media(0.1);
        Vec2 q = b->particle_world_positions()[0];
        // The emitter stands at the origin, so the length is the distance from it. Equal start and
        // end radius keep it at 50 through 2 seconds of spin, half a turn.
        EXPECT_NEAR(q.length(), 50, 1e-2);
    }
}

TEST_F(ParticleTest, ThroughTheDirectorMadeInATickAdvancesFromTheNext) {
    test::Harness h({.assets = dir_.string()});
    Scene* scene = Scene::create();
    director().run(scene);
    h.step();

    ParticleConfig c = still(PositionType::free, 0.1f);
    c.life = 0.5f;
    c.start_size = 20;
    ParticleSystem* ps = nullptr;
    scene->on_frame([&](float) {
        // The callback runs in later frames too; without this check each would add another system.
        if (ps) return;
        ps = ParticleSystem::create(c);
        ps->set_position(300, 200);
        scene->add_child(ps, 5);
    });
    h.step();
    ASSERT_NE(ps, nullptr);
    // A node added during a tick is not advanced in that same tick, so its first particle appears
    // one step later.
    EXPECT_EQ(ps->particle_count(), 0);
    h.step();
    EXPECT_EQ(ps->particle_count(), 1);

    // Drawn as a flat square (no picture) at the emitter.
    Image shot = h.screenshot();
    // The square is 20 wide round the emitter, so its centre pixel is well inside and nearly
    // white.
    EXPECT_GT(shot.pixel(300, 200).r, 200);

    // Emission of 0.1 and a life of 0.5 seconds end by 0.6, well within this second.
    h.advance(1.0);
    EXPECT_TRUE(ps->is_finished());
    ASSERT_EQ(scene->children().size(), 1u);
    EXPECT_EQ(scene->children()[0], ps);
    shot = h.screenshot();
    EXPECT_LT(shot.pixel(300, 200).r, 50);
}

}  // namespace
