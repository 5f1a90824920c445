/*
 * Reads picture files through SDL_image into Image values and writes them back as PNG. Both
 * loaders get an SDL surface and pass it to from_surface, which turns its pixel layout into
 * tightly packed RGBA rows, top first. Failed loads come back as nullopt without a log line here,
 * while save_png logs its failures.
 */
#include "render/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "core/log.h"

namespace stage {

Rgba8 Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return {0, 0, 0, 0};
    // Rows are stored top first while y counts up, hence the flip: in a 10 x 4 image, (2, 0) lies
    // in row 3, at byte (3 * 10 + 2) * 4 = 128.
    const uint8_t* p = &rgba[(std::size_t(h - 1 - y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool Image::save_png(const std::string& path) const {
    if (empty() || rgba.size() < std::size_t(w) * h * 4) {
        log::error("image", "cannot save an empty image to %s", path.c_str());
        return false;
    }
    // The surface borrows rgba's memory, so freeing it leaves the pixels alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), w, h, 32, w * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        log::error("image", "cannot save %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        log::error("image", "cannot save %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

// Takes ownership of loaded and frees it even when the conversion fails.
static std::optional<Image> from_surface(SDL_Surface* loaded) {
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return std::nullopt;
    Image img;
    img.w = s->w;
    img.h = s->h;
    img.rgba.resize(std::size_t(img.w) * img.h * 4);
    SDL_LockSurface(s);
    // Copied row by row because pitch may be larger than w * 4.
    for (int row = 0; row < img.h; ++row)
        std::memcpy(&img.rgba[std::size_t(row) * img.w * 4], static_cast<const uint8_t*>(s->pixels) + row * s->pitch,
                    std::size_t(img.w) * 4);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    if (img.empty()) return std::nullopt;
    return img;
}

std::optional<Image> decode_image(const uint8_t* data, std::size_t size) {
    if (!data || size == 0) return std::nullopt;
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (!rw) return std::nullopt;
    // The 1 makes SDL_image close rw, on failure too.
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return std::nullopt;
    return from_surface(loaded);
}

std::optional<Image> load_image(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return std::nullopt;
    return from_surface(loaded);
}

}  // namespace stage
