#pragma once
// Shared set-up for the engine tests: pictures made on the spot, temp folders, a running scene, a draw-call
// recorder and a per-test asset folder.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/color.h"
#include "core/log.h"
#include "core/object.h"
#include "platform/files.h"
#include "render/image.h"
#include "render/renderer.h"
#include "testing/harness.h"

namespace stage {
class Layer;
class Scene;
}  // namespace stage

namespace stage::test {

// Picture from a function of (col, row), row 0 at the top.
Image make_image(int w, int h, const std::function<Rgba8(int col, int row)>& fn);
Image solid(int w, int h, Rgba8 c);

// This process's id, as text.
std::string pid_text();

// Folder `<prefix>_<pid>` under the system temp dir, made if missing.
std::filesystem::path process_temp_dir(const std::string& prefix);

struct Picture {
    std::string name;
    int w, h;
    Rgba8 color;
};
// process_temp_dir(prefix) with these one-colour PNGs written in it; its path.
std::string picture_dir(const std::string& prefix, const std::vector<Picture>& pictures);

// A fresh folder under the system temp dir, removed with the object.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // The path with a trailing separator.
    std::string dir() const { return path.string() + "/"; }
};

// Writes the bytes as they are, making the parent folders.
void write_file(const std::filesystem::path& p, const std::string& bytes);
// The file's bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path& p);

struct WorldSetup {
    std::string assets{};         // harness asset root
    bool layer_listener = false;  // a claiming listener of the layer's own, counting what reaches it
    bool first_tick = true;       // one tick after the scene starts running
};

// A harness running one scene at the 1024 x 768 design size, with one layer in it.
struct SceneWorld {
    Harness h;
    Scene* scene = nullptr;
    Layer* layer = nullptr;
    // With WorldSetup::layer_listener: touches begun on the layer, and a hook called for each.
    int layer_began = 0;
    std::function<void()> on_layer_began;

    explicit SceneWorld(const WorldSetup& setup = {});
};

// Keeps every draw call it is given.
class RecordingRenderer : public Renderer {
public:
    struct Call {
        Texture* tex;
        std::vector<Vertex> verts;
        std::vector<int> indices;
        Blend blend;
    };
    void draw_triangles(Texture* tex, const Vertex* v, int nv, const int* idx, int ni, Blend blend) override {
        calls.push_back({tex, std::vector<Vertex>(v, v + nv), std::vector<int>(idx, idx + ni), blend});
    }
    void push_clip(const Rect&) override {}
    void pop_clip() override {}
    std::size_t quads() const {
        std::size_t n = 0;
        for (const auto& c : calls) n += c.indices.size() / 6;
        return n;
    }
    std::vector<Call> calls;
};

// A folder of the test's own, `<prefix>_<pid>_<test name>`, as the asset root; after the test the
// autorelease pool is drained, the log sink dropped and the folder removed.
class AssetDirTest : public ::testing::Test {
protected:
    explicit AssetDirTest(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               (prefix_ + "_" + pid_text() + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        files().set_asset_root(dir_.string() + "/");
    }
    void TearDown() override {
        AutoreleasePool::drain();
        log::set_sink(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

    std::filesystem::path dir_;

private:
    std::string prefix_;
};

}  // namespace stage::test
