/*
 * Supplies fonts and pixel blending for text. ttf_font() opens TrueType fonts through SDL_ttf and
 * owns them until the process exits, so callers must not close them. bitmap_font() finds and reads
 * a text description, and parse() splits its lines with fields(), converts values with num() and
 * refuses the font as a whole if an entry is out of range. blit() blends a tinted RGBA rectangle
 * into an image.
 */
#include "ui/font.h"

#include <SDL_ttf.h>

#include <cstdlib>
#include <sstream>

#include "core/log.h"
#include "platform/files.h"
#include "render/texture.h"

namespace stage::detail {

namespace {
std::map<std::pair<std::string, int>, TTF_Font*>& font_cache() {
    static std::map<std::pair<std::string, int>, TTF_Font*> cache;
    return cache;
}

// Runs before the cache itself is destroyed (registered after its construction).
void close_fonts() {
    // Fonts have to be closed while SDL_ttf is still initialised, hence before TTF_Quit().
    for (auto& [key, f] : font_cache()) TTF_CloseFont(f);
    font_cache().clear();
    TTF_Quit();
}
}  // namespace

TTF_Font* ttf_font(const std::string& path, int size) {
    static bool ready = false;
    if (!ready) {
        // A failed start leaves `ready` false, so the next call tries again.
        if (TTF_Init() != 0) {
            log::error("ui", "TTF_Init failed: %s", TTF_GetError());
            return nullptr;
        }
        // Called only to construct the map. Exit handlers and static destructors run in reverse
        // order, so close_fonts() registered after it still finds the map alive.
        font_cache();
        std::atexit(close_fonts);
        ready = true;
    }
    auto& cache = font_cache();
    const auto key = std::make_pair(path, size);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // A size of zero or less gives null, as does a failed open. Neither is cached, so a later
    // request tries again.
    TTF_Font* f = size > 0 ? TTF_OpenFont(path.c_str(), size) : nullptr;
    if (f) cache[key] = f;
    return f;
}

namespace {

// "key=value key="quoted value"" pairs after the line's first word.
std::map<std::string, std::string> fields(const std::string& line, std::string& tag) {
    // For example, `char id=65 x=2` sets tag to "char" and returns id "65" and x "2". Quotes let a
    // value contain blanks.
    std::map<std::string, std::string> out;
    size_t i = 0, n = line.size();
    auto skip_ws = [&] { while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i; };
    skip_ws();
    size_t s = i;
    while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    tag = line.substr(s, i - s);
    while (i < n) {
        skip_ws();
        s = i;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string key = line.substr(s, i - s);
        // A word with no '=' directly after it is dropped.
        if (i >= n || line[i] != '=') continue;
        ++i;
        std::string value;
        if (i < n && line[i] == '"') {
            size_t e = line.find('"', i + 1);
            // An unclosed quote takes the rest of the line. The index then passes the end, which
            // is why each read of the line checks it first.
            if (e == std::string::npos) e = n;
            value = line.substr(i + 1, e - i - 1);
            i = e + 1;
        } else {
            s = i;
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            value = line.substr(s, i - s);
        }
        // When a key is repeated, the last value wins.
        if (!key.empty()) out[key] = value;
    }
    return out;
}

float num(const std::map<std::string, std::string>& f, const char* key, float fallback = 0) {
    auto it = f.find(key);
    if (it == f.end()) return fallback;
    char* end = nullptr;
    const double v = std::strtod(it->second.c_str(), &end);
    // Text with no leading number gives the fallback, while "12px" gives 12. strtod also accepts
    // "nan" and "inf", so callers check ranges afterwards.
    return end == it->second.c_str() ? fallback : float(v);
}

std::string dir_of(const std::string& path) {
    const size_t p = path.find_last_of('/');
    // The slash is kept so a file name can be appended directly: "fonts/a.fnt" gives "fonts/", and
    // a bare name gives an empty string.
    return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

// Larger than any page or glyph; keeps damaged numbers from asking for huge pictures or loops.
constexpr float kMaxExtent = 16384;

bool in_range(float v, float lo, float hi) { return v >= lo && v <= hi; }  // false for NaN

bool sane(const BitmapChar& c) {
    // Offsets and advance may be negative, texel positions and sizes may not. A page of -1 is
    // parse()'s mark for a number out of range.
    const Rect& r = c.texels;
    return in_range(r.x, 0, kMaxExtent) && in_range(r.y, 0, kMaxExtent) && in_range(r.w, 0, kMaxExtent) &&
           in_range(r.h, 0, kMaxExtent) && in_range(c.xoffset, -kMaxExtent, kMaxExtent) &&
           in_range(c.yoffset, -kMaxExtent, kMaxExtent) && in_range(c.xadvance, -kMaxExtent, kMaxExtent) &&
           c.page >= 0;
}

std::shared_ptr<const BitmapFontData> parse(const std::string& name, const std::string& path,
                                            const std::string& text) {
    auto font = std::make_shared<BitmapFontData>();
    bool have_common = false;
    // Parsing goes on after a bad entry, but one is enough to refuse the font at the end.
    bool damaged = false;
    std::istringstream in(text);
    std::string line, tag;
    while (std::getline(in, line)) {
        const auto f = fields(line, tag);
        if (tag == "common") {
            font->line_height = num(f, "lineHeight");
            have_common = true;
        } else if (tag == "page") {
            auto it = f.find("file");
            if (it == f.end() || it->second.empty()) continue;
            std::string page = dir_of(path) + it->second;
            // A page beside the font file is preferred; otherwise its bare name goes to the
            // texture cache.
            Texture* tex = files().exists(page) ? textures().get(page) : textures().get(it->second);
            const float id = num(f, "id");
            // Checked before the cast, since converting an out-of-range float to int is undefined.
            if (!in_range(id, 0, kMaxExtent)) {
                damaged = true;
                continue;
            }
            // A page whose texture is missing is left out without marking damage; the font fails
            // only if no page remains.
            if (tex) font->pages[int(id)] = tex;
        } else if (tag == "char") {
            if (f.find("id") == f.end()) continue;
            BitmapChar c;
            c.texels = Rect(num(f, "x"), num(f, "y"), num(f, "width"), num(f, "height"));
            c.xoffset = num(f, "xoffset");
            c.yoffset = num(f, "yoffset");
            c.xadvance = num(f, "xadvance");
            const float page = num(f, "page");
            c.page = in_range(page, 0, kMaxExtent) ? int(page) : -1;
            const float id = num(f, "id", -1);
            // The negated comparison also catches a NaN id, and 0x10FFFF is the last Unicode code
            // point. Negative ids pass here and are skipped below without spoiling the font.
            if (!sane(c) || !(id <= float(0x10FFFF))) {
                damaged = true;
                continue;
            }
            if (id >= 0) font->chars[uint32_t(id)] = c;
        }
    }
    if (damaged || !have_common || !in_range(font->line_height, 1e-3f, kMaxExtent) || font->pages.empty() ||
        font->chars.empty()) {
        log::error("ui", "bitmap font unusable: %s", name.c_str());
        return nullptr;
    }
    return font;
}

}  // namespace

// Not cached: the page pictures come from the texture cache, which belongs to the running engine.
std::shared_ptr<const BitmapFontData> bitmap_font(const std::string& font_file) {
    const std::string path = files().full_path(font_file);
    if (path.empty()) {
        log::error("ui", "bitmap font not found: %s", font_file.c_str());
        return nullptr;
    }
    auto text = files().read_text(path);
    if (!text) {
        log::error("ui", "bitmap font unreadable: %s", font_file.c_str());
        return nullptr;
    }
    return parse(font_file, path, *text);
}

void blit(Image& dst, const uint8_t* src, int sw, int sh, int sx, int sy, int w, int h, int dx, int dy,
          Rgba8 tint) {
    // Clipping is done per pixel, so the rectangle may overhang any edge of either image. The
    // source must be tightly packed, sw * 4 bytes a row.
    for (int row = 0; row < h; ++row) {
        const int srow = sy + row, drow = dy + row;
        if (srow < 0 || srow >= sh || drow < 0 || drow >= dst.h) continue;
        for (int col = 0; col < w; ++col) {
            const int scol = sx + col, dcol = dx + col;
            if (scol < 0 || scol >= sw || dcol < 0 || dcol >= dst.w) continue;
            const uint8_t* s = src + (size_t(srow) * sw + scol) * 4;
            uint8_t* d = dst.rgba.data() + (size_t(drow) * dst.w + dcol) * 4;
            const float sa = s[3] / 255.0f * (tint.a / 255.0f);
            // Skipping fully transparent pixels also keeps oa above zero for the division below.
            if (sa <= 0) continue;
            const float da = d[3] / 255.0f;
            const float oa = sa + da * (1 - sa);
            for (int k = 0; k < 3; ++k) {
                const uint8_t t = k == 0 ? tint.r : k == 1 ? tint.g : tint.b;
                const float sc = s[k] / 255.0f * (t / 255.0f);
                const float dc = d[k] / 255.0f;
                // Colours are stored without premultiplied alpha, so the blend is divided by the
                // resulting alpha. White at tint alpha 128 over opaque black gives 128 with alpha
                // 255; over a transparent pixel it stays 255 with alpha 128.
                d[k] = uint8_t(std::lround((sc * sa + dc * da * (1 - sa)) / oa * 255.0f));
            }
            d[3] = uint8_t(std::lround(oa * 255.0f));
        }
    }
}

}  // namespace stage::detail
