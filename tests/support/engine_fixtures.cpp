/*
 * Implements the engine tests' helpers for pictures, temp folders, raw file access and a small
 * running world. The picture helpers build on each other, from make_image through solid to
 * picture_dir. SceneWorld brings up the harness first, then the scene and layer, and only then
 * hands the scene to the director.
 */
#include "engine_fixtures.h"

#include <unistd.h>

#include <cstdint>
#include <iterator>

#include "input/touch.h"
#include "scene/director.h"
#include "scene/scene.h"

namespace stage::test {

Image make_image(int w, int h, const std::function<Rgba8(int col, int row)>& fn) {
    Image img;
    img.w = w;
    img.h = h;
    img.rgba.resize(std::size_t(w) * h * 4);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            Rgba8 c = fn(col, row);
            // Rows are packed without padding: with w = 4, col 1 of row 2 is pixel 9 and starts at
            // byte 36.
            uint8_t* p = &img.rgba[(std::size_t(row) * w + col) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return img;
}

Image solid(int w, int h, Rgba8 c) {
    return make_image(w, h, [c](int, int) { return c; });
}

std::string pid_text() { return std::to_string(::getpid()); }

std::filesystem::path process_temp_dir(const std::string& prefix) {
    // The pid keeps parallel test processes apart; within one process the same prefix gives the
    // same folder.
    auto d = std::filesystem::temp_directory_path() / (prefix + "_" + pid_text());
    std::filesystem::create_directories(d);
    return d;
}

std::string picture_dir(const std::string& prefix, const std::vector<Picture>& pictures) {
    const auto d = process_temp_dir(prefix);
    for (const Picture& p : pictures) solid(p.w, p.h, p.color).save_png((d / p.name).string());
    return d.string();
}

TempDir::TempDir(const std::string& prefix) {
    // mkdtemp overwrites the six X's in place, so the template must be a writable string.
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    path = ::mkdtemp(tmpl.data());
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failed removal instead of throwing, which would end
    // the program from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

void write_file(const std::filesystem::path& p, const std::string& bytes) {
    // A bare file name has no parent, and there is then no folder to make.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the function returns.
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

SceneWorld::SceneWorld(const WorldSetup& setup) : h([&] {
    Options o;
    o.assets = setup.assets;
    return o;
}()) {
    director().set_design_size(1024, 768);
    scene = Scene::create();
    layer = Layer::create();
    scene->add_child(layer);
    if (setup.layer_listener) {
        auto* l = TouchListener::create();
        // The lambda holds this, so the SceneWorld must stay in place while touches arrive. The
        // count rises before the hook runs, so the hook sees its own touch included.
        l->on_began = [this](Touch*) {
            ++layer_began;
            if (on_layer_began) on_layer_began();
            return true;
        };
        layer->add_listener(l);
    }
    director().run(scene);
    if (setup.first_tick) h.step();
}

}  // namespace stage::test
