// assetgen --manifest FILE --out DIR [--font TTF]
// Writes the placeholder assets the manifest lists; files whose bytes would not change are left alone.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <SDL_ttf.h>

#include "assetgen.h"
#include "core/log.h"

using namespace assetgen;

namespace {

constexpr const char* kTag = "assetgen";

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

enum class Kind { picture, sound, particle, skeleton, font, unknown };

Kind kind_of(const std::string& name) {
    const std::string ext = lower_extension(name);
    if (ext == ".png" || ext == ".jpg") return Kind::picture;
    if (ext == ".mp3" || ext == ".wav") return Kind::sound;
    if (ext == ".plist") return Kind::particle;
    if (ext == ".json") return Kind::skeleton;
    if (ext == ".ttf" || ext == ".fnt") return Kind::font;
    return Kind::unknown;
}

struct Run {
    Output out;
    Fonts fonts;
    std::string font_bytes;
    int skipped = 0;

    void one(Kind want, const std::string& name, const json& entry) {
        bool ok = false;
        if (!safe_name(name)) {
            stage::log::warn(kTag, "\"%s\": not a plain relative file name, skipped", name.c_str());
        } else if (kind_of(name) != want) {
            stage::log::warn(kTag, "%s: wrong extension for its section, skipped", name.c_str());
        } else if (want != Kind::font && !entry.is_object()) {
            stage::log::warn(kTag, "%s: entry must be an object, skipped", name.c_str());
        } else {
            switch (want) {
                case Kind::picture: ok = make_picture(name, entry, out, fonts); break;
                case Kind::sound: ok = make_sound(name, entry, out); break;
                case Kind::particle: ok = make_particle(name, entry, out, fonts); break;
                case Kind::skeleton: ok = make_skeleton(name, entry, out, fonts); break;
                case Kind::font: ok = make_font(name, out, font_bytes); break;
                case Kind::unknown: break;
            }
        }
        if (!ok) ++skipped;
    }

    void section(const json& m, const char* key, Kind kind) {
        if (!m.contains(key)) return;
        if (!m[key].is_object()) {
            stage::log::warn(kTag, "\"%s\" must be an object of name: entry, skipped", key);
            ++skipped;
            return;
        }
        for (const auto& [name, entry] : m[key].items()) one(kind, name, entry);
    }

    void families(const json& m) {
        if (!m.contains("families")) return;
        if (!m["families"].is_array()) {
            stage::log::warn(kTag, "\"families\" must be a list, skipped");
            ++skipped;
            return;
        }
        for (const json& f : m["families"]) {
            if (!f.is_object() || !f.contains("pattern") || !f["pattern"].is_string() || !f.contains("range")) {
                stage::log::warn(kTag, "a family needs a pattern and a range, skipped: %s", f.dump().c_str());
                ++skipped;
                continue;
            }
            const std::string pattern = f["pattern"].get<std::string>();
            const Kind kind = kind_of(pattern);
            if (kind != Kind::picture && kind != Kind::sound && kind != Kind::particle) {
                stage::log::warn(kTag, "%s: families are pictures, sounds or particles, skipped", pattern.c_str());
                ++skipped;
                continue;
            }
            const auto names = expand_family(pattern, f["range"], pattern);
            if (names.empty()) ++skipped;
            for (const std::string& n : names) one(kind, n, f);
        }
    }
};

int usage() {
    std::fprintf(stderr, "usage: assetgen --manifest FILE --out DIR [--font TTF]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string manifest_path, out_dir, font_path;
    for (int i = 1; i < argc; ++i) {
        const bool has_value = i + 1 < argc;
        if (!std::strcmp(argv[i], "--manifest") && has_value) manifest_path = argv[++i];
        else if (!std::strcmp(argv[i], "--out") && has_value) out_dir = argv[++i];
        else if (!std::strcmp(argv[i], "--font") && has_value) font_path = argv[++i];
        else return usage();
    }
    if (manifest_path.empty() || out_dir.empty()) return usage();

    const std::string text = read_file(manifest_path);
    json manifest = json::parse(text, nullptr, false, true);
    if (text.empty() || manifest.is_discarded() || !manifest.is_object()) {
        stage::log::error(kTag, "cannot read the manifest %s (missing, or not a JSON object)", manifest_path.c_str());
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(out_dir, ec);
    if (!std::filesystem::is_directory(out_dir)) {
        stage::log::error(kTag, "cannot make the output folder %s", out_dir.c_str());
        return 1;
    }
    if (TTF_Init() != 0) stage::log::warn(kTag, "no TTF support (%s); pictures get no labels", TTF_GetError());

    int skipped = 0, files = 0, written = 0;
    {
        Run run{Output(out_dir), Fonts(font_path), {}, 0};
        if (!font_path.empty()) run.font_bytes = read_file(font_path);
        if (run.font_bytes.empty()) stage::log::warn(kTag, "no usable --font; labels and font copies are skipped");
        // Pictures first, so a particle texture may be a declared picture.
        run.section(manifest, "pictures", Kind::picture);
        run.families(manifest);
        run.section(manifest, "skeletons", Kind::skeleton);
        run.section(manifest, "particles", Kind::particle);
        run.section(manifest, "sounds", Kind::sound);
        if (manifest.contains("fonts")) {
            if (manifest["fonts"].is_array()) {
                for (const json& f : manifest["fonts"]) {
                    if (f.is_string()) run.one(Kind::font, f.get<std::string>(), f);
                    else {
                        stage::log::warn(kTag, "fonts are listed by name, skipped: %s", f.dump().c_str());
                        ++run.skipped;
                    }
                }
            } else {
                stage::log::warn(kTag, "\"fonts\" must be a list of names, skipped");
                ++run.skipped;
            }
        }
        skipped = run.skipped;
        files = run.out.files();
        written = run.out.written();
    }
    TTF_Quit();
    stage::log::info(kTag, "%d files (%d rewritten), %d entries skipped", files, written, skipped);
    return 0;
}
