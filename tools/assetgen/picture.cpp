/*
 * Turns one manifest entry into one PNG held in memory. make_picture checks the entry's size,
 * colour, shape, text and tool fields first, then paints a single canvas by one of several
 * branches, adds the badge, checks the tip and encodes. draw_labelled does the painting of plain
 * shapes: it builds a coverage mask, shrinks it to find the border, and writes fill and edge
 * colours. encode_png runs SDL_image against a stream that appends to a string. The result reaches
 * `out` as the last step, so an entry that fails on the way adds nothing.
 */
#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "assetgen.h"
#include "core/log.h"

namespace assetgen {

constexpr const char* kTag = "assetgen";
// Pixels. Both the thickness of the darker rim and the margin that keeps a label off it.
constexpr int kBorder = 2;

// Whether pixel (x, y) of a w x h box is covered by the shape (sampled at the pixel centre).
static bool inside(const Shape& s, int w, int h, int x, int y) {
    // Centres keep the two sides alike: in a box 10 wide, pixel 0 gives nx = -0.9 and pixel 9
    // gives 0.9. Each axis is divided by its own half side, so a circle in an oblong box becomes
    // an ellipse touching all four sides.
    const double px = x + 0.5, py = y + 0.5;
    const double nx = (px - w / 2.0) / (w / 2.0), ny = (py - h / 2.0) / (h / 2.0);
    const double r2 = nx * nx + ny * ny;
    if (s.kind == "circle") return r2 <= 1.0;
    if (s.kind == "ring") return r2 <= 1.0 && r2 >= s.inner * s.inner;
    if (s.kind == "hair") return in_hair(w, h, x, y);
    if (s.kind == "frame")
        return px < s.inset_x || px > w - s.inset_x || py < s.inset_y || py > h - s.inset_y;
    // In an 80 x 80 box the holes have radius 10 and centres at 20 and 60 on each axis.
    if (s.kind == "holes") {
        // Four round holes, one per quarter; the middle stays solid for the label.
        const double rad = std::min(w, h) / 8.0;
        for (double cx : {w / 4.0, 3 * w / 4.0})
            for (double cy : {h / 4.0, 3 * h / 4.0})
                if ((px - cx) * (px - cx) + (py - cy) * (py - cy) <= rad * rad) return false;
    }
    // Any kind not matched above covers its whole box.
    return true;
}

// Where the label may sit: the middle, or a solid band when the middle is open.
static Box label_room(const Shape& s, int w, int h) {
    // 0.7 of each side keeps the room's corners inside the ellipse: 0.7² + 0.7² = 0.98, just under
    // 1.
    if (s.kind == "circle") {
        const int bw = int(w * 0.7), bh = int(h * 0.7);
        return {(w - bw) / 2, (h - bh) / 2, bw, bh};
    }
    // The bottom of the ring. A 100 x 100 box with inner 0.5 gives a band 25 high and a room of
    // {25, 75, 50, 25}.
    if (s.kind == "ring") {
        const int band = int(h / 2.0 * (1 - s.inner));
        const int bw = int(w * 0.5);
        return {(w - bw) / 2, h - band, bw, band};
    }
    if (s.kind == "frame") {
        const int band = int(s.inset_y);
        return {kBorder, h - band, w - 2 * kBorder, band};
    }
    return {0, 0, w, h};
}

// Tries the sizes from large to small and draws the first that fits; text too wide or too high
// even at 8 is left out. `room` is relative to `at`, so both offsets are added to reach canvas
// pixels.
static void draw_label(Canvas& c, const Box& at, const Box& room, Colour ink, const std::string& text, Fonts& fonts) {
    for (int pt : {12, 10, 8}) {
        auto* font = static_cast<TTF_Font*>(fonts.at_size(pt));
        if (!font) return;
        int tw = 0, th = 0;
        if (TTF_SizeUTF8(font, text.c_str(), &tw, &th) != 0) return;
        if (tw > room.w - 2 * kBorder - 4 || th > room.h - 2 * kBorder) continue;
        SDL_Surface* raw = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{ink.r, ink.g, ink.b, 255});
        if (!raw) return;
        // RGBA32 fixes the byte order in memory as r, g, b, a on any platform, which the indexing
        // by x * 4 + k below relies on.
        SDL_Surface* txt = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        if (!txt) return;
        const int ox = at.x + room.x + (room.w - txt->w) / 2, oy = at.y + room.y + (room.h - txt->h) / 2;
        SDL_LockSurface(txt);
        for (int y = 0; y < txt->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(txt->pixels) + std::ptrdiff_t(y) * txt->pitch;
            for (int x = 0; x < txt->w; ++x) {
                const int dx = ox + x, dy = oy + y;
                if (dx < 0 || dy < 0 || dx >= c.w || dy >= c.h) continue;
                uint8_t* d = c.at(dx, dy);
                const int a = row[x * 4 + 3];
                if (a == 0 || d[3] == 0) continue;  // never paint into transparent parts
                // Only the colour is mixed; the canvas keeps its own alpha. Ink 40 at coverage 128
                // over 200 gives (40 * 128 + 200 * 127) / 255 = 119.
                for (int k = 0; k < 3; ++k) d[k] = uint8_t((row[x * 4 + k] * a + d[k] * (255 - a)) / 255);
            }
        }
        SDL_UnlockSurface(txt);
        SDL_FreeSurface(txt);
        return;
    }
}

// Covered pixels are overwritten, alpha included, not blended. Nothing here clips `at` to the
// canvas, so callers pass a box lying within it.
void draw_labelled(Canvas& c, const Box& at, const Shape& shape, Colour fill, const std::string& label, Fonts& fonts) {
    const int w = at.w, h = at.h;
    if (shape.kind == "dot") {
        // A round stamp: opaque to 0.6 of the radius, then fading out to the edge; no border, no label.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double nx = (x + 0.5 - w / 2.0) / (w / 2.0), ny = (y + 0.5 - h / 2.0) / (h / 2.0);
                // Distance 0.6 gives 1, 0.8 about a half, and 1 or more gives 0, which leaves the
                // pixel untouched.
                const double a = std::clamp((1 - std::sqrt(nx * nx + ny * ny)) / 0.4, 0.0, 1.0);
                if (a <= 0) continue;
                uint8_t* d = c.at(at.x + x, at.y + y);
                d[0] = fill.r, d[1] = fill.g, d[2] = fill.b, d[3] = uint8_t(fill.a * a + 0.5);
            }
        return;
    }
    std::vector<uint8_t> mask(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) mask[std::size_t(y) * w + x] = inside(shape, w, h, x, y) ? 1 : 0;
    // Border: covered pixels within kBorder (square distance) of an uncovered pixel or the box edge.
    // Separable erosion: a horizontal then a vertical minimum.
    std::vector<uint8_t> horiz(mask.size()), solid(mask.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t m = 1;
            for (int d = -kBorder; d <= kBorder && m; ++d) {
                const int xx = x + d;
                m = (xx >= 0 && xx < w) ? mask[std::size_t(y) * w + xx] : 0;
            }
            horiz[std::size_t(y) * w + x] = m;
        }
    // Reads the first pass's result, not the mask, so a pixel stays solid only if its whole 5 x 5
    // neighbourhood is covered. In a fully covered 10 x 10 box that leaves x and y from 2 to 7.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t m = 1;
            for (int d = -kBorder; d <= kBorder && m; ++d) {
                const int yy = y + d;
                m = (yy >= 0 && yy < h) ? horiz[std::size_t(yy) * w + x] : 0;
            }
            solid[std::size_t(y) * w + x] = m;
        }
    const Colour edge{uint8_t(fill.r * 3 / 5), uint8_t(fill.g * 3 / 5), uint8_t(fill.b * 3 / 5), fill.a};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            // Holes and open middles keep whatever the canvas already held.
            if (!mask[i]) continue;
            const Colour& col = solid[i] ? fill : edge;
            uint8_t* d = c.at(at.x + x, at.y + y);
            d[0] = col.r, d[1] = col.g, d[2] = col.b, d[3] = col.a;
        }
    if (shape.kind == "hair") draw_strands(c, at, edge);
    if (label.empty() || fill.a == 0) return;
    // The weights add up to 1000, so the result stays within 0..255. Pure red gives 76 and gets
    // light ink; yellow gives 225 and gets dark ink.
    const int lum = (fill.r * 299 + fill.g * 587 + fill.b * 114) / 1000;
    const Colour ink = lum > 110 ? Colour{40, 40, 40, 255} : Colour{240, 240, 240, 255};
    draw_label(c, at, label_room(shape, w, h), ink, label, fonts);
}

namespace {
// SDL_RWops that appends to a string, so PNGs can be compared before they touch the disk.
Sint64 mem_size(SDL_RWops* rw) { return Sint64(static_cast<std::string*>(rw->hidden.unknown.data1)->size()); }
// Writes only append, so the current position and the end are the same place and one answer serves
// both queries. A real move is refused.
Sint64 mem_seek(SDL_RWops* rw, Sint64 offset, int whence) {
    if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return mem_size(rw);
    return SDL_SetError("seek not supported");
}
size_t mem_read(SDL_RWops*, void*, size_t, size_t) { return 0; }
// SDL expects the number of items written, not bytes; a smaller number than `num` would count as a
// failed write.
size_t mem_write(SDL_RWops* rw, const void* data, size_t size, size_t num) {
    static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(data), size * num);
    return num;
}
// Frees the stream alone; the string belongs to encode_png.
int mem_close(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}
}  // namespace

// Returns an empty string on failure, which callers test for.
std::string encode_png(const Canvas& c) {
    std::string bytes;
    // The surface borrows the canvas's pixels without copying, so freeing it leaves them in place.
    // The const_cast is there because SDL takes a mutable pointer.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(c.px.data()), c.w, c.h, 32, c.w * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    SDL_RWops* rw = SDL_AllocRW();
    if (!s || !rw) {
        stage::log::error(kTag, "out of memory encoding a %dx%d picture", c.w, c.h);
        if (s) SDL_FreeSurface(s);
        if (rw) SDL_FreeRW(rw);
        return {};
    }
    rw->size = mem_size;
    rw->seek = mem_seek;
    rw->read = mem_read;
    rw->write = mem_write;
    rw->close = mem_close;
    rw->hidden.unknown.data1 = &bytes;
    // The last argument makes SDL_image close the stream, which runs mem_close; `rw` must not be
    // used or freed after this.
    const int rc = IMG_SavePNG_RW(s, rw, 1);
    SDL_FreeSurface(s);
    if (rc != 0) {
        stage::log::error(kTag, "PNG encoding failed: %s", IMG_GetError());
        return {};
    }
    return bytes;
}

bool make_picture(const std::string& name, const json& entry, Files& out, Fonts& fonts) {
    int w, h;
    if (!positive_size(entry, name, w, h)) return false;
    Colour fill = colour_for_name(name);
    if (entry.contains("color")) {
        // The colour made from the name stands in only when none is declared; a malformed one
        // drops the picture.
        const auto c = parse_colour(entry["color"], name);
        if (!c) return false;
        fill = *c;
    }
    const auto shape = parse_shape(entry, w, h, name);
    if (!shape) return false;
    std::string text;
    if (entry.contains("text")) {
        if (!entry["text"].is_string()) {
            stage::log::warn(kTag, "%s: text must be a string, skipped", name.c_str());
            return false;
        }
        text = entry["text"].get<std::string>();
    }
    if (!tool_fields_ok(entry, w, h, name)) return false;
    Canvas c(w, h);
    const Box all{0, 0, w, h};
    std::optional<Canvas> look;
    if (entry.contains("look") && !entry["look"].is_null()) {
        std::string why;
        // A look that cannot be rendered is not fatal: `look` stays empty and the entry can still
        // be drawn without it.
        look = render_look(entry["look"], fonts, why, w, h);
        if (!look) stage::log::warn(kTag, "%s: %s; drawn as its box", name.c_str(), why.c_str());
    }
    if (entry.contains("shadows")) {
        // A silhouette: only its shadows are drawn.
        draw_shadows(c, entry, fill, fonts, name);
    } else if (entry.contains("parts")) {
        if (!draw_figure(c, entry, fill, *shape, name, fonts)) return false;
    } else if (!entry.contains("look") && entry.contains("pieces")) {
        // A tool drawn by its pieces alone.
        draw_pieces(c, entry, false, name);
        // Pieces marked `over` go in this second pass, on top of the others.
        draw_pieces(c, entry, true, name);
    } else if (!look) {
        // No name on it: a box a child sees shows its colour alone.
        draw_labelled(c, all, *shape, fill, std::string(), fonts);
    } else {
        // A colour or a shape asks for a backing under the look.
        const bool backing = entry.contains("color") || entry.contains("shape");
        if (backing) draw_labelled(c, all, *shape, fill, std::string(), fonts);
        draw_pieces(c, entry, false, name);
        // place_look returns false when there is no look_point or the look cannot stand there; it
        // is then fitted into the box, or into the shape's room if it has a backing. The calls on
        // either side put pieces under and over the look.
        if (!place_look(c, entry, *look, name)) draw_fitted(c, backing ? look_room(all, *shape) : all, *look);
        draw_pieces(c, entry, true, name);
    }
    draw_badge(c, all, text, fonts);
    // Reads the finished canvas, so it has to follow all drawing. It only warns.
    check_tip(c, entry, name);
    std::string png = encode_png(c);
    if (png.empty()) return false;
    out.add(name, std::move(png));
    return true;
}

}  // namespace assetgen
