/*
 * Gives a test its own temp folders, points the engine's global file settings at them, collects
 * log lines in logs_ and builds a headless renderer when first asked for one. File settings,
 * textures, the log sink and the current renderer are shared by the whole process, so SetUp resets
 * what it needs and TearDown undoes what could outlive the fixture. Tests add pictures, draw, then
 * check pixels with near_rgba or messages with the log counters.
 */
#pragma once
// Shared set-up for the sprite, render target and renderer tests: a temp asset folder with pictures made on the
// spot, a captured log and a headless renderer on demand.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/object.h"
#include "engine_fixtures.h"
#include "platform/files.h"
#include "render/image.h"
#include "render/sdl_renderer.h"
#include "render/texture.h"

namespace render_test {

using namespace stage;

using test::LogLine;
using test::make_image;
using test::solid;

constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kClear{0, 0, 0, 0};
constexpr Rgba8 kOpaqueBlack{0, 0, 0, 255};
constexpr Rgba8 kOpaqueWhite{255, 255, 255, 255};

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel test processes apart, the test name keeps tests within one
        // process apart.
        dir_ = std::filesystem::temp_directory_path() /
               ("stage_render_" + test::pid_text() + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "assets");
        std::filesystem::create_directories(dir_ / "writable");
        files().set_search_paths({});
        files().set_asset_root((dir_ / "assets").string());
        files().set_writable_dir((dir_ / "writable").string());
        textures().clear();
        log::set_stderr(false);
        // The sink captures this, so TearDown has to replace it before the fixture goes.
        log::set_sink([this](LogLevel l, const std::string& tag, const std::string& text) {
            logs_.push_back({l, tag, text});
        });
    }
    void TearDown() override {
        log::set_sink({});
        log::set_stderr(true);
        // The global pointer is cleared before its renderer is destroyed; the other way round it
        // would dangle.
        set_current_renderer(nullptr);
        renderer_.reset();
        textures().clear();
        AutoreleasePool::drain();
        std::filesystem::remove_all(dir_);
    }

    std::string asset(const std::string& name) const { return (dir_ / "assets" / name).string(); }
    std::string writable(const std::string& name) const { return (dir_ / "writable" / name).string(); }
    // A failed ASSERT leaves only this helper; the calling test runs on.
    void add_picture(const std::string& name, const Image& img) { ASSERT_TRUE(img.save_png(asset(name))); }

    // Headless software renderer, made current.
    SdlRenderer& renderer(int w = 64, int h = 64) {
        // The size counts only while there is no renderer; later calls return the existing one and
        // ignore w and h.
        if (!renderer_) {
            renderer_ = SdlRenderer::create_headless(w, h);
            set_current_renderer(renderer_.get());
        }
        return *renderer_;
    }

    int count_logs(LogLevel level, const std::string& needle) const {
        int n = 0;
        for (const auto& l : logs_)
            if (l.level == level && l.text.find(needle) != std::string::npos) ++n;
        return n;
    }
    int count_level(LogLevel level) const {
        int n = 0;
        for (const auto& l : logs_) n += l.level == level;
        return n;
    }

    std::filesystem::path dir_;
    std::vector<LogLine> logs_;
    std::unique_ptr<SdlRenderer> renderer_;
};

// Channels are compared one by one, limit included: with tol 2, 126 passes for 128 and 125 does
// not.
inline ::testing::AssertionResult near_rgba(Rgba8 got, Rgba8 want, int tol) {
    auto d = [](int a, int b) { return a > b ? a - b : b - a; };
    if (d(got.r, want.r) <= tol && d(got.g, want.g) <= tol && d(got.b, want.b) <= tol && d(got.a, want.a) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << ", "
                                         << int(got.a) << ") want (" << int(want.r) << ", " << int(want.g) << ", "
                                         << int(want.b) << ", " << int(want.a) << ") within " << tol;
}

}  // namespace render_test
