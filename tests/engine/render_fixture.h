#pragma once
// Shared set-up for the sprite, render target and renderer tests: a temp asset folder with pictures made on the
// spot, a captured log and a headless renderer on demand.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/object.h"
#include "platform/files.h"
#include "render/image.h"
#include "render/sdl_renderer.h"
#include "render/texture.h"

namespace render_test {

using namespace stage;

// Picture from a function of (col, row), row 0 at the top.
inline Image make_image(int w, int h, const std::function<Rgba8(int col, int row)>& fn) {
    Image img;
    img.w = w;
    img.h = h;
    img.rgba.resize(std::size_t(w) * h * 4);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            Rgba8 c = fn(col, row);
            uint8_t* p = &img.rgba[(std::size_t(row) * w + col) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return img;
}

inline Image solid(int w, int h, Rgba8 c) {
    return make_image(w, h, [c](int, int) { return c; });
}

struct LogLine {
    LogLevel level;
    std::string tag, text;
};

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("stage_render_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "assets");
        std::filesystem::create_directories(dir_ / "writable");
        files().set_search_paths({});
        files().set_asset_root((dir_ / "assets").string());
        files().set_writable_dir((dir_ / "writable").string());
        textures().clear();
        log::set_stderr(false);
        log::set_sink([this](LogLevel l, const std::string& tag, const std::string& text) {
            logs_.push_back({l, tag, text});
        });
    }
    void TearDown() override {
        log::set_sink({});
        log::set_stderr(true);
        set_current_renderer(nullptr);
        renderer_.reset();
        textures().clear();
        AutoreleasePool::drain();
        std::filesystem::remove_all(dir_);
    }

    std::string asset(const std::string& name) const { return (dir_ / "assets" / name).string(); }
    std::string writable(const std::string& name) const { return (dir_ / "writable" / name).string(); }
    void add_picture(const std::string& name, const Image& img) { ASSERT_TRUE(img.save_png(asset(name))); }

    // Headless software renderer, made current.
    SdlRenderer& renderer(int w = 64, int h = 64) {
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

inline ::testing::AssertionResult near_rgba(Rgba8 got, Rgba8 want, int tol) {
    auto d = [](int a, int b) { return a > b ? a - b : b - a; };
    if (d(got.r, want.r) <= tol && d(got.g, want.g) <= tol && d(got.b, want.b) <= tol && d(got.a, want.a) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << ", "
                                         << int(got.a) << ") want (" << int(want.r) << ", " << int(want.g) << ", "
                                         << int(want.b) << ", " << int(want.a) << ") within " << tol;
}

}  // namespace render_test
