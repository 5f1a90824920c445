/*
 * Holds decoded pictures in CPU memory and shares them by resolved path. A lookup tries the path
 * map, then the list of failed names, and only then reads and decodes. Pixel reads go through
 * sync(), which refills a stale copy from the renderer.
 */
#include "render/texture.h"

#include "core/log.h"
#include "platform/files.h"
#include "render/image.h"

namespace stage {

Texture* Texture::create(int w, int h, std::vector<uint8_t> rgba) {
    if (w < 0 || h < 0) w = h = 0;
    // Pads a short buffer with zeros and cuts a long one, so 2 x 3 gives exactly 24 bytes.
    rgba.resize(std::size_t(w) * h * 4, 0);
    Texture* t = new Texture(w, h, std::move(rgba));
    t->autorelease();
    return t;
}

Texture::Texture(int w, int h, std::vector<uint8_t> rgba) : w_(w), h_(h), pixels_(std::move(rgba)) {}

Texture::~Texture() {
    if (gpu && gpu_free) gpu_free(gpu);
}

void Texture::sync() const {
    if (!stale_) return;
    // Cleared before the read, so a failed gpu_read keeps the old pixels and is not retried until
    // mark_stale() is called again.
    stale_ = false;
    if (gpu && gpu_read) {
        std::vector<uint8_t> rows;
        if (gpu_read(gpu, rows) && rows.size() == pixels_.size()) pixels_ = std::move(rows);
    }
}

uint8_t Texture::alpha_at(int col, int row) const {
    if (col < 0 || row < 0 || col >= w_ || row >= h_) return 0;
    return pixels()[(std::size_t(row) * w_ + col) * 4 + 3];
}

Texture* TextureCache::get(const std::string& name) {
    std::string path = files().full_path(name);
    if (!path.empty()) {
        auto it = by_path_.find(path);
        if (it != by_path_.end()) return it->second.get();
    }
    // Checked after the path map, so a name that failed earlier still succeeds once another name
    // has loaded the same path.
    if (failed_.count(name)) return nullptr;
    if (path.empty()) {
        failed_[name] = true;
        log::error("texture", "missing picture \"%s\"", name.c_str());
        return nullptr;
    }
    auto bytes = files().read(name);
    std::optional<Image> img;
    if (bytes) img = decode_image(bytes->data(), bytes->size());
    if (!img) {
        failed_[name] = true;
        log::error("texture", "cannot decode picture \"%s\" (%s)", name.c_str(), path.c_str());
        return nullptr;
    }
    Texture* t = Texture::create(img->w, img->h, std::move(img->rgba));
    by_path_[path] = Ref<Texture>(t);
    return t;
}

std::size_t TextureCache::bytes() const {
    std::size_t n = 0;
    for (const auto& [path, t] : by_path_)
        if (t) n += std::size_t(t->width()) * std::size_t(t->height()) * 4;
    return n;
}

void TextureCache::clear() {
    by_path_.clear();
    failed_.clear();
}

TextureCache& textures() {
    static TextureCache cache;
    return cache;
}

}  // namespace stage
