#pragma once
// Internal: TTF fonts and text bitmap fonts shared by labels and edit boxes.
#include <map>
#include <memory>
#include <string>

#include "core/math.h"
#include "core/object.h"
#include "render/image.h"

typedef struct _TTF_Font TTF_Font;

namespace stage {
class Texture;

namespace detail {

// Opened once per (path, point size) and kept for the process; null when it cannot be opened.
TTF_Font* ttf_font(const std::string& path, int size);

struct BitmapChar {
    Rect texels;  // in its page, top-left origin
    float xoffset = 0, yoffset = 0, xadvance = 0;
    int page = 0;
};

struct BitmapFontData {
    float line_height = 0;
    std::map<int, Ref<Texture>> pages;
    std::map<uint32_t, BitmapChar> chars;
};

// Parsed from the file; null (and one error line) when the file cannot be used.
std::shared_ptr<const BitmapFontData> bitmap_font(const std::string& font_file);

// Straight-alpha source-over of src (tinted) onto dst at (dx, dy), top-left origin, clipped.
void blit(Image& dst, const uint8_t* src, int sw, int sh, int sx, int sy, int w, int h, int dx, int dy,
          Rgba8 tint);

}  // namespace detail
}  // namespace stage
