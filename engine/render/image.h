#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/color.h"

namespace stage {

// A plain RGBA8 picture in memory: rows top first, 4 bytes per pixel.
struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return w <= 0 || h <= 0; }
    // Pixel at (x, y) with y up (row 0 is the bottom); (0, 0, 0, 0) outside.
    Rgba8 pixel(int x, int y) const;
    // Writes an RGBA PNG (with alpha). False and one log line on failure.
    bool save_png(const std::string& path) const;
};

// Decodes a picture file's bytes (PNG and what SDL2_image reads) into straight RGBA8, top row first.
std::optional<Image> decode_image(const uint8_t* data, std::size_t size);
// Loads a picture from a path on disk (tests, tools).
std::optional<Image> load_image(const std::string& path);

}  // namespace stage
