// Looks: an emoji from the colour font, fitted into a picture's box; and the short texts drawn over them.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include <SDL.h>
#include <SDL_ttf.h>

#include "assetgen.h"

namespace assetgen {

namespace {
// One code point at s[i]; its length in bytes, or 0 when the bytes there are not UTF-8.
std::size_t next_utf8(const std::string& s, std::size_t i, uint32_t& cp) {
    // The lead byte gives n, the number of bytes that follow it, and the top bits of the code
    // point; min is the smallest value that needs that many bytes. A continuation byte such as
    // 0x82 matches none of the four patterns and yields 0.
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    uint32_t min = 0;
    if (b < 0x80) n = 0, cp = b;
    else if ((b & 0xe0) == 0xc0) n = 1, cp = b & 0x1f, min = 0x80;
    else if ((b & 0xf0) == 0xe0) n = 2, cp = b & 0x0f, min = 0x800;
    else if ((b & 0xf8) == 0xf0) n = 3, cp = b & 0x07, min = 0x10000;
    else return 0;
    // i + n is the index of the last byte wanted, so it must lie inside the string: 0xE2 0x82 at
    // the end of a text has n = 2 but one byte left, and is refused before the loop reads past it.
    if (i + n >= s.size()) return 0;  // cut short
    for (std::size_t k = 1; k <= n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xc0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3f);
    }
    // Below min the form is overlong: 0xC0 0x80 decodes to 0, under 0x80, and is refused.
    // Surrogates and values past the Unicode range are no characters either.
    if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    return n + 1;
}
}  // namespace

// Appends to out without clearing it. On failure out keeps the code points decoded before the bad
// byte, so callers should use it only after true.
bool decode_utf8(const std::string& s, std::vector<uint32_t>& out) {
    for (std::size_t i = 0; i < s.size();) {
        uint32_t cp = 0;
        const std::size_t n = next_utf8(s, i, cp);
        if (n == 0) return false;
        out.push_back(cp);
        i += n;
    }
    return true;
}

std::string repair_utf8(const std::string& s, int& replaced) {
    std::string out;
    out.reserve(s.size());
    replaced = 0;
    for (std::size_t i = 0; i < s.size();) {
        uint32_t cp = 0;
        const std::size_t n = next_utf8(s, i, cp);
        if (n == 0) {
            out += kReplacement;
            ++replaced;
            // Steps one byte, not a whole sequence, so a good character right after a broken one
            // survives. For 0xE2 0x82 0x41 the first two bytes each become a replacement and the
            // 'A' is kept, giving replaced = 2.
            ++i;
        } else {
            out.append(s, i, n);
            i += n;
        }
    }
    return out;
}

namespace {

// Joiners and presentation selectors shape a sequence; they are no glyphs of their own.
bool joins(uint32_t cp) { return cp == 0x200d || cp == 0xfe0e || cp == 0xfe0f; }

// Canvas of an SDL surface (any format), straight alpha.
Canvas from_surface(SDL_Surface* raw) {
    // RGBA32 fixes the byte order in memory as R, G, B, A on any machine, which is what the Canvas
    // rows hold. The conversion makes a new surface, freed below; raw stays the caller's to free.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) return Canvas(0, 0);
    Canvas c(s->w, s->h);
    // Rows are copied one at a time because a surface's pitch may be larger than its width times
    // 4.
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
        std::copy_n(static_cast<const uint8_t*>(s->pixels) + std::ptrdiff_t(y) * s->pitch, std::size_t(s->w) * 4,
                    c.at(0, y));
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return c;
}

// The smallest part of the canvas holding every visible pixel (0 x 0 when none).
Canvas crop(Canvas& c) {
    // The bounds start inside out, so the first visible pixel sets all four; x1 still at -1
    // afterwards means there was none. A 0 x 0 canvas takes that way out too.
    int x0 = c.w, y0 = c.h, x1 = -1, y1 = -1;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            if (c.at(x, y)[3] > 0) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    if (x1 < 0) return Canvas(0, 0);
    // Both ends are inclusive, hence the + 1: columns 3 to 7 make a width of 5.
    Canvas out(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = 0; y < out.h; ++y) std::copy_n(c.at(x0, y0 + y), std::size_t(out.w) * 4, out.at(0, y));
    return out;
}

// A premultiplied source pixel over a straight-alpha destination pixel.
void blend(uint8_t* d, const float* premul) {
    const float sa = premul[3];
    if (sa <= 0) return;
    const float da = d[3] / 255.0f;
    // What the source leaves uncovered lets the destination through: 0.5 over an opaque pixel
    // gives 0.5 + 1 * 0.5 = 1. As sa is above 0 here, oa is too, and the division below is sound.
    const float oa = sa + da * (1 - sa);
    for (int k = 0; k < 3; ++k) {
        // The sum is premultiplied; dividing by oa turns it back to straight alpha. Over a fully
        // transparent pixel this leaves the plain source colour, whatever colour that pixel held.
        const float v = (premul[k] + d[k] / 255.0f * da * (1 - sa)) / oa;
        d[k] = uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    }
    d[3] = uint8_t(std::lround(std::clamp(oa, 0.0f, 1.0f) * 255));
}

// Premultiplied source pixel as floats.
void premul_at(const Canvas& c, int x, int y, float* out) {
    // Averages must be taken on premultiplied values, or the hidden colour of transparent pixels
    // would bleed into the edges when draw_fitted mixes neighbours.
    const uint8_t* p = c.px.data() + (std::size_t(y) * std::size_t(c.w) + std::size_t(x)) * 4;
    const float a = p[3] / 255.0f;
    for (int k = 0; k < 3; ++k) out[k] = p[k] / 255.0f * a;
    out[3] = a;
}

// Copies at the source's own size with its top left corner at (ox, oy); parts outside the canvas
// are dropped, so negative offsets are allowed.
void draw_over(Canvas& c, const Canvas& src, int ox, int oy) {
    float px[4];
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) {
            const int dx = ox + x, dy = oy + y;
            if (dx < 0 || dy < 0 || dx >= c.w || dy >= c.h) continue;
            premul_at(src, x, y, px);
            blend(c.at(dx, dy), px);
        }
}

}  // namespace

// An object is handed to render_drawn and a string is drawn with the emoji font. In the string
// case w and h are not used: the picture comes back cropped at the font's size, for draw_fitted to
// scale. When this branch refuses a look, nullopt is returned.
std::optional<Canvas> render_look(const json& look, Fonts& fonts, std::string& why, int w, int h) {
    if (look.is_object()) return render_drawn(look, w, h, fonts, why);
    if (!look.is_string()) {
        why = "look must be a string";
        return std::nullopt;
    }
    const std::string text = look.get<std::string>();
    std::vector<uint32_t> cps;
    // The search for kReplacement catches texts that repair_utf8 has altered, so a damaged emoji
    // is reported instead of drawn as something else.
    if (!decode_utf8(text, cps) || text.find(kReplacement) != std::string::npos) {
        why = "look is not valid UTF-8";
        return std::nullopt;
    }
    // all_of is true for an empty list, so this catches the empty string as well as one made of
    // joiners alone.
    if (std::all_of(cps.begin(), cps.end(), joins)) {
        why = "empty look";
        return std::nullopt;
    }
    auto* font = static_cast<TTF_Font*>(fonts.emoji(why));
    if (!font) return std::nullopt;
    for (uint32_t cp : cps) {
        if (joins(cp) || TTF_GlyphIsProvided32(font, cp)) continue;
        char buf[64];
        std::snprintf(buf, sizeof buf, "the emoji font has no glyph for U+%04X", cp);
        why = buf;
        return std::nullopt;
    }
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!raw) {
        why = std::string("the emoji font cannot draw it (") + TTF_GetError() + ")";
        return std::nullopt;
    }
    Canvas full = from_surface(raw);
    SDL_FreeSurface(raw);
    Canvas pic = crop(full);
    // Reached for a blank rendering and also when from_surface could not convert and returned 0 x
    // 0.
    if (pic.w == 0) {
        why = "the look draws nothing";
        return std::nullopt;
    }
    return pic;
}

void draw_fitted(Canvas& c, const Box& at, const Canvas& src) {
    if (src.w <= 0 || src.h <= 0 || at.w <= 0 || at.h <= 0) return;
    // The smaller ratio keeps the proportions and fits both sides: 200 x 100 into a 50 x 50 box
    // gives s = 0.25, so 50 x 25, placed 12 pixels below the box's top.
    const double s = std::min(double(at.w) / src.w, double(at.h) / src.h);
    // At least one pixel each way, so a very thin source does not round away to nothing.
    const int dw = std::max(1, int(std::lround(src.w * s))), dh = std::max(1, int(std::lround(src.h * s)));
    const int ox = at.x + (at.w - dw) / 2, oy = at.y + (at.h - dh) / 2;
    float acc[4], px[4];
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            std::fill(acc, acc + 4, 0.0f);
            if (s < 1) {
                // Shrinking: the mean over the pixel's footprint in the source.
                const double sx0 = x / s, sx1 = (x + 1) / s, sy0 = y / s, sy1 = (y + 1) / s;
                // Source pixels are weighted by how much of them the footprint covers. At s = 0.4,
                // x = 0 spans source columns 0 to 2.5: columns 0 and 1 weigh 1 and column 2 weighs
                // 0.5.
                double total = 0;
                for (int yy = int(sy0); yy < std::min(src.h, int(std::ceil(sy1))); ++yy) {
                    const double wy = std::min(sy1, yy + 1.0) - std::max(sy0, double(yy));
                    for (int xx = int(sx0); xx < std::min(src.w, int(std::ceil(sx1))); ++xx) {
                        const double wgt = wy * (std::min(sx1, xx + 1.0) - std::max(sx0, double(xx)));
                        if (wgt <= 0) continue;
                        premul_at(src, xx, yy, px);
                        for (int k = 0; k < 4; ++k) acc[k] += float(px[k] * wgt);
                        total += wgt;
                    }
                }
                // Divides by the weight really gathered, not by the footprint's area, because
                // rounding dw or dh up can push the last footprint past the source's edge.
                if (total > 0)
                    for (float& v : acc) v = float(v / total);
            } else {
                // Growing: bilinear between the four nearest source pixels.
                const double fx = std::clamp((x + 0.5) / s - 0.5, 0.0, src.w - 1.0);
                // The half pixels line up centres rather than corners. At s = 2, y = 1 maps to 1.5
                // / 2 - 0.5 = 0.25, and y = 0 would map to -0.25 and is clamped to the edge. At s
                // = 1 this gives the pixel itself, an exact copy.
                const double fy = std::clamp((y + 0.5) / s - 0.5, 0.0, src.h - 1.0);
                const int x0 = int(fx), y0 = int(fy);
                const int x1 = std::min(x0 + 1, src.w - 1), y1 = std::min(y0 + 1, src.h - 1);
                const double tx = fx - x0, ty = fy - y0;
                const std::pair<int, int> at4[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
                // The four weights add up to 1, so this branch needs no division by a total.
                const double w4[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
                for (int i = 0; i < 4; ++i) {
                    premul_at(src, at4[i].first, at4[i].second, px);
                    for (int k = 0; k < 4; ++k) acc[k] += float(px[k] * w4[i]);
                }
            }
            const int cx = ox + x, cy = oy + y;
            // acc is still premultiplied here, as blend expects.
            if (cx >= 0 && cy >= 0 && cx < c.w && cy < c.h) blend(c.at(cx, cy), acc);
        }
}

void draw_badge(Canvas& c, const Box& at, const std::string& text, Fonts& fonts) {
    if (text.empty()) return;
    constexpr int kOutline = 2;
    // The largest size whose text fits 45 % of the height and the width.
    for (int pt = std::max(8, at.h * 45 / 100); pt >= 8; pt -= 2) {
        auto* font = static_cast<TTF_Font*>(fonts.at_size(pt));
        if (!font) return;
        int tw = 0, th = 0;
        // The measured size leaves out the outline, which is why the width test below adds it on
        // both sides.
        if (TTF_SizeUTF8(font, text.c_str(), &tw, &th) != 0) return;
        if ((tw + 2 * kOutline > at.w || th > at.h * 6 / 10) && pt > 8) continue;
        TTF_SetFontOutline(font, kOutline);
        SDL_Surface* back = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{40, 30, 60, 255});
        // The outline is a setting of the font itself, not of one call; without this reset the
        // white text would be drawn fattened too, and so would later texts from the same font.
        TTF_SetFontOutline(font, 0);
        SDL_Surface* front = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (back && front) {
            const Canvas b = from_surface(back), f = from_surface(front);
            // Centred across and set against the box's bottom, hanging th / 8 below it: with a box
            // 100 high, b.h = 44 and th = 40, the top is at 100 - 44 + 5 = 61.
            const int bx = at.x + (at.w - b.w) / 2, by = at.y + at.h - b.h + th / 8;
            draw_over(c, b, bx, by);
            // The outlined picture is kOutline larger on each side, so the plain text moves in by
            // that much to sit in its middle.
            draw_over(c, f, bx + kOutline, by + kOutline);
        }
        if (back) SDL_FreeSurface(back);
        if (front) SDL_FreeSurface(front);
        return;
    }
}

Box look_room(const Box& at, const Shape& backing) {
    // A disc's inscribed square is 0.71 of it; a box keeps a small margin.
    const double f = backing.kind == "circle" ? 0.7 : backing.kind == "ring" ? backing.inner * 0.7 : 0.86;
    // A circle 100 x 100 leaves 70 x 70, inset by 15 on each side; for a ring the hole's share,
    // inner, shrinks it further. The sides never fall below 1, so draw_fitted still gets a usable
    // box from a tiny one.
    const int w = std::max(1, int(at.w * f)), h = std::max(1, int(at.h * f));
    return {at.x + (at.w - w) / 2, at.y + (at.h - h) / 2, w, h};
}

}  // namespace assetgen
