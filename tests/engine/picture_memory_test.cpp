// Pictures in proportion: a picture goes when the last scene (or transition, or pending change) that holds it
// is let go, and a drawn picture keeps only its alpha on the CPU until something reads its colours.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "action/actions.h"
#include "core/log.h"
#include "engine_fixtures.h"
#include "render/frame_animation.h"
#include "render/render_target.h"
#include "render_fixture.h"
#include "render/texture.h"
#include "scene/director.h"
#include "scene/scene.h"
#include "scene/sprite.h"
#include "skeleton/skeleton.h"
#include "testing/harness.h"

namespace fs = std::filesystem;
using namespace stage;

namespace {

// The folder is built on the first call and shared by every later one, since the lambda
// initialises a function-local static. All pictures are 8 x 4 in one opaque colour, so a size or
// pixel check needs no knowledge of which picture was loaded.
const std::string& picture_folder() {
    static const std::string dir = [] {
        std::vector<test::Picture> pictures;
        for (const char* name : {"a.png", "b.png", "c.png", "shared.png", "frame1.png", "frame2.png", "page.png"})
            pictures.push_back({name, 8, 4, {90, 120, 200, 255}});
        const std::string d = test::picture_dir("picture_memory", pictures);
        // The one region covers the whole 8 x 4 page, and the body attachment in the rig has the
        // same size, so anything the rig draws has the page's plain colour.
        test::write_file(fs::path(d) / "rig.atlas", "page page.png\nregion body 0 0 8 4\n");
        test::write_file(fs::path(d) / "rig.json", R"({
  "bones": [ { "name": "root" } ],
  "slots": [ { "name": "Body", "bone": "root", "attachment": "body" } ],
  "skins": { "default": { "Body": { "body": { "width": 8, "height": 4 } } } },
  "animations": { "Idle": { "duration": 1 } } })");
        return d;
    }();
    return dir;
}

test::Options options() {
    test::Options o;
    o.window = {64, 48};
    o.assets = picture_folder();
    return o;
}

// A scene whose layer shows one sprite per picture.
Scene* scene_of(std::initializer_list<const char*> pictures) {
    // With an empty list the scene still gets its layer, so callers may use children().front() and
    // add their own nodes to it.
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->add_child(layer);
    for (const char* p : pictures) layer->add_child(Sprite::create(p));
    return scene;
}

// Which of the pictures the cache keeps, as "a.png b.png".
std::string kept(std::initializer_list<const char*> pictures) {
    // Names come out in the order of the argument, not the order of loading, so the result can be
    // compared with a fixed string.
    std::string out;
    for (const char* p : pictures)
        if (textures().contains(p)) out += std::string(out.empty() ? "" : " ") + p;
    return out;
}

// Deduced as std::initializer_list<const char*>; at namespace scope its backing array lives as
// long as the program, so passing it by value to kept() is fine.
const auto kAll = {"a.png", "b.png", "c.png", "shared.png"};

}  // namespace

TEST(PictureLifetime, AReplacedScenesPicturesGoAndTheIncomingScenesStay) {
    test::Harness h(options());
    director().run(scene_of({"a.png", "shared.png"}));
    h.step();
    EXPECT_EQ(kept(kAll), "a.png shared.png");
    // Both scenes exist when the change is applied, so shared.png has a holder throughout, while
    // a.png is held by the outgoing scene alone.
    director().replace(scene_of({"b.png", "shared.png"}));
    h.step();
    EXPECT_EQ(kept(kAll), "b.png shared.png");
    // Loaded again on demand.
    Sprite* again = Sprite::create("a.png");
    EXPECT_EQ(again->content_size(), (Size{8, 4}));
}

TEST(PictureLifetime, CoveredScenesKeepTheirPicturesAndAnUnshownPictureGoesAtTheNextLetGo) {
    test::Harness h(options());
    Scene* first = scene_of({"a.png"});
    director().run(first);
    h.step();
    director().push(scene_of({"b.png"}));
    h.step();
    director().push(scene_of({"c.png"}));
    h.step();
    EXPECT_EQ(kept(kAll), "a.png b.png c.png");
    // The covered first scene changes its picture; the old one stays until a scene is let go.
    auto* sprite = static_cast<Sprite*>(first->children().front()->children().front());
    // No sprite shows a.png from here on, but dropping the last use does not release a picture by
    // itself; the check below still finds it.
    sprite->set_picture("shared.png");
    h.step();
    EXPECT_EQ(kept(kAll), "a.png b.png c.png shared.png");
    // Letting go of the top scene releases c.png with it, and the same sweep takes a.png, which
    // lost its last user earlier.
    director().pop();
    h.step();
    EXPECT_EQ(kept(kAll), "b.png shared.png");
    director().pop();
    h.step();
    EXPECT_EQ(kept(kAll), "shared.png");
}

TEST(PictureLifetime, AFadeKeepsBothScenesPicturesUntilTheOutgoingSceneIsLetGo) {
    test::Harness h(options());
    director().run(scene_of({"a.png"}));
    h.step();
    // The fade lasts 1.0 s, so advancing by 0.5 stops halfway, with both scenes alive.
    director().replace(scene_of({"b.png"}), Fade{1.0, {0, 0, 0}});
    h.advance(0.5);
    ASSERT_TRUE(director().in_transition());
    // An explicit release finds nothing to free, because the transition counts as a holder of both
    // scenes.
    EXPECT_EQ(textures().release_unused(), 0u);
    EXPECT_EQ(kept(kAll), "a.png b.png");
    h.settle();
    h.step();
    EXPECT_EQ(kept(kAll), "b.png");
}

TEST(PictureLifetime, APendingChangeKeepsItsScenesPictures) {
    test::Harness h(options());
    director().run(scene_of({"a.png"}));
    h.step();
    director().replace(scene_of({"b.png"}));
    // The new scene came from create() and no local Ref keeps it. Draining the pool drops the
    // pool's hold, so only the pending change can keep the scene and b.png alive. No step may come
    // before the checks, or the change would be applied.
    AutoreleasePool::drain();
    ASSERT_TRUE(director().change_pending());
    EXPECT_EQ(textures().release_unused(), 0u);
    EXPECT_EQ(kept(kAll), "a.png b.png");
}

TEST(PictureLifetime, APictureHeldOutsideTheGraphStays) {
    test::Harness h(options());
    director().run(scene_of({"a.png"}));
    h.step();
    Ref<Texture> held(textures().get("a.png"));
    director().replace(scene_of({"b.png"}));
    h.step();
    EXPECT_EQ(kept(kAll), "a.png b.png");
    // The same object comes back, so the cache entry survived and was not loaded afresh.
    EXPECT_EQ(textures().get("a.png"), held.get());
}

TEST(PictureLifetime, FramesAnAnimationShowedStayWhileItRuns) {
    test::Harness h(options());
    Scene* scene = scene_of({"a.png"});
    director().run(scene);
    h.step();
    auto* sprite = static_cast<Sprite*>(scene->children().front()->children().front());
    // Each frame shows for 0.1 s, so after 0.15 s the second one is up and frame1.png is on no
    // sprite; only the running action still needs it.
    sprite->run(act::animate(FrameAnimation::create({"frame1.png", "frame2.png"}, 0.1, 100)));
    h.advance(0.15);
    ASSERT_EQ(sprite->texture(), textures().get("frame2.png"));
    // Pushing and popping an empty scene lets one scene go, which triggers the release without
    // touching the sprite's own scene.
    director().push(scene_of({}));
    h.step();
    director().pop();
    h.step();
    EXPECT_EQ(kept({"frame1.png", "frame2.png"}), "frame1.png frame2.png");
    // The sprite stays on the frame it had. The two steps above add at most 2/60 s, giving about
    // 0.183 s, still short of the change at 0.2 s, so frame2.png is the one that remains.
    sprite->stop_all();
    director().push(scene_of({}));
    h.step();
    director().pop();
    h.step();
    EXPECT_EQ(kept({"frame1.png", "frame2.png"}), "frame2.png");
}

TEST(PictureLifetime, ASkeletonPageGoesWithTheLastNodeNotWithTheCachedData) {
    test::Harness h(options());
    const std::string json = picture_folder() + "/rig.json", atlas = picture_folder() + "/rig.atlas";
    // Each call makes a new node from the same two paths, so the second scene gets its skeleton
    // data from the cache.
    auto rig_scene = [&] {
        Scene* scene = scene_of({});
        SkeletonNode* rig = SkeletonNode::create(skeleton_cache().get(json, atlas));
        rig->set_position(20, 20);
        scene->children().front()->add_child(rig);
        return scene;
    };
    director().run(rig_scene());
    h.step();
    (void)h.screenshot();
    EXPECT_TRUE(textures().contains("page.png"));
    director().replace(scene_of({}));
    h.step();
    // The skeleton cache still has the parsed rig, yet that does not hold the page; the node did.
    EXPECT_FALSE(textures().contains("page.png"));
    director().replace(rig_scene());
    h.step();
    const Image shot = h.screenshot();
    EXPECT_TRUE(textures().contains("page.png"));
    EXPECT_EQ(shot.pixel(20, 20), (Rgba8{90, 120, 200, 255}));
    // The page was loaded a second time, but the rig was parsed only once for both nodes.
    EXPECT_EQ(skeleton_cache().parse_count(json), 1);
}

// --- what a picture keeps on the CPU -------------------------------------------------------------------------

namespace {

using namespace render_test;

// 4 x 2, row 0 at the top: translucent, clear, opaque colours.
Image translucent_picture() {
    // Alpha by column is 40, 0, 160, 220 in both rows. Red changes with the column and green with
    // the row, so a swapped or shifted pixel shows up in a comparison.
    return make_image(4, 2, [](int col, int row) {
        return Rgba8{uint8_t(10 + col * 50), uint8_t(20 + row * 100), 77, uint8_t(col == 1 ? 0 : 60 * col + 40)};
    });
}

class PictureColours : public RenderTest {
protected:
    // Draws the sprite once through the software renderer.
    void draw(Sprite* s) {
        s->set_position(8, 8);
        (void)screenshot(renderer(), s, 16, 16);
    }
};

}  // namespace

TEST_F(PictureColours, ADrawnPictureKeepsOnlyWhatIsReadOnTheCpu) {
    add_picture("translucent.png", translucent_picture());
    add_picture("opaque.png", solid(6, 3, kRed));
    add_picture("brush.png", solid(3, 3, kRed));
    struct Case {
        const char* what;
        Texture* tex;
        bool read_first;
        std::size_t before, after;
        bool colours_after;
    };
    // A drawn file picture drops from four bytes a pixel to one (32 to 8), or to none when opaque
    // (72 to 0). Colours stay at full size if they were read before the draw (36), or if there is
    // no file to bring them back from (40).
    const Case cases[] = {
        {"picture with alpha", textures().get("translucent.png"), false, 4 * 2 * 4, 4 * 2, false},
        {"opaque picture", textures().get("opaque.png"), false, 6 * 3 * 4, 0, false},
        {"picture whose colours were read", textures().get("brush.png"), true, 3 * 3 * 4, 3 * 3 * 4, true},
        {"picture made in memory", Texture::create(5, 2, std::vector<uint8_t>(40, 9)), false, 40, 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.tex, nullptr);
        if (c.read_first) (void)c.tex->pixels();
        EXPECT_TRUE(c.tex->has_colours());
        EXPECT_EQ(c.tex->cpu_bytes(), c.before);
        draw(Sprite::create(c.tex));
        EXPECT_EQ(c.tex->has_colours(), c.colours_after);
        EXPECT_EQ(c.tex->cpu_bytes(), c.after);
    }
    // The total is 8 for the translucent picture, 0 for the opaque one and 36 for the brush. The
    // 40 bytes of the texture made in memory are not in it, as that one never entered the cache.
    EXPECT_EQ(textures().bytes(), 4u * 2 + 3 * 3 * 4);
}

TEST_F(PictureColours, HitTestsAndColoursReadAfterADrawAreThoseOfTheFile) {
    const Image img = translucent_picture();
    add_picture("translucent.png", img);
    Texture* t = textures().get("translucent.png");
    Sprite* s = Sprite::create(t);
    // Hit results are recorded while the full colours are present, at pixel centres, to be
    // compared with those given from alpha alone after the draw.
    std::vector<bool> covered;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col) covered.push_back(s->covers({col + 0.5f, row + 0.5f}));
    draw(s);
    ASSERT_FALSE(t->has_colours());
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col) {
            EXPECT_EQ(s->covers({col + 0.5f, row + 0.5f}), covered[std::size_t(row * 4 + col)]) << col << "," << row;
            // Four bytes a pixel with alpha last: column 2 of row 1 is pixel 6, so its alpha is at
            // byte 27.
            EXPECT_EQ(t->alpha_at(col, row), img.rgba[std::size_t(row * 4 + col) * 4 + 3]) << col << "," << row;
        }
    // This must follow the checks above, because pixels() brings the colours back and the
    // alpha-only state would be gone.
    EXPECT_EQ(t->pixels(), img.rgba);
    EXPECT_TRUE(t->has_colours());
    draw(s);
    EXPECT_TRUE(t->has_colours()) << "colours once read stay";
    EXPECT_EQ(count_level(LogLevel::error), 0);
}

TEST_F(PictureColours, ChangedColoursAreDrawnAndNeverReloaded) {
    add_picture("opaque.png", solid(2, 2, kRed));
    Texture* t = textures().get("opaque.png");
    Sprite* s = Sprite::create(t);
    draw(s);
    ASSERT_FALSE(t->has_colours());
    // The colours were dropped by the draw, so asking for writable pixels has to restore them
    // first; the loop then sets only red and blue and relies on green and alpha being right.
    auto& px = t->mutable_pixels();
    for (std::size_t i = 0; i < px.size(); i += 4) px[i] = 0, px[i + 2] = 255;
    s->set_position(8, 8);
    const Image shot = screenshot(renderer(), s, 16, 16);
    EXPECT_EQ(shot.pixel(8, 8), (Rgba8{0, 0, 255, 255}));
    EXPECT_TRUE(t->has_colours());
    // Red is still 0 after another draw, so the edit was kept rather than replaced by the file's
    // colours.
    EXPECT_EQ(t->pixels()[0], 0);
}

TEST_F(PictureColours, ANewRendererTakesThePictureFromItsFileWithoutKeepingItsColours) {
    add_picture("opaque.png", solid(2, 2, kRed));
    Ref<Texture> t(textures().get("opaque.png"));
    Ref<Sprite> s(Sprite::create(t.get()));
    draw(s.get());
    ASSERT_FALSE(t->has_colours());
    // The current renderer is cleared before the object is destroyed, so nothing is left pointing
    // at it; the later renderer() call supplies a new one.
    set_current_renderer(nullptr);
    renderer_.reset();
    s->set_position(8, 8);
    const Image shot = screenshot(renderer(), s.get(), 16, 16);
    EXPECT_EQ(shot.pixel(8, 8), kRed);
    // The reload served the upload only. Unlike a call to pixels(), it does not make the colours
    // stay.
    EXPECT_FALSE(t->has_colours());
}

TEST_F(PictureColours, AFileGoneBeforeItsColoursAreReadGivesWhiteWithTheKeptAlpha) {
    const Image img = translucent_picture();
    add_picture("translucent.png", img);
    Texture* t = textures().get("translucent.png");
    draw(Sprite::create(t));
    // The file goes after the draw, when the texture holds nothing but its alpha, so the colours
    // cannot be recovered.
    fs::remove(asset("translucent.png"));
    const std::vector<uint8_t>& px = t->pixels();
    ASSERT_EQ(px.size(), img.rgba.size());
    for (std::size_t i = 0; i < px.size(); i += 4) {
        EXPECT_EQ(px[i], 255);
        EXPECT_EQ(px[i + 3], img.rgba[i + 3]);
    }
    // The failed reload is reported once, for the single pixels() call above.
    EXPECT_EQ(count_logs(LogLevel::error, "cannot reload"), 1);
}
