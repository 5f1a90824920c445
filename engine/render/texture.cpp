#include "render/texture.h"

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "core/log.h"
#include "platform/files.h"
#include "render/image.h"

namespace stage {

namespace {

#if defined(__GLIBC__)
// SDL's software renderer samples a texel or a row outside a texture's pixel buffer now and then. That is
// harmless while the memory around the buffer is mapped, but pictures now come and go, and glibc gives each
// large block a mapping of its own and unmaps it when freed: a hole beside a live buffer makes that read a
// crash. So large blocks stay in the heap (the highest fixed mapping threshold), the heap is not trimmed on
// every free (a block freed and taken again each frame would fault its pages in again), and a let-go
// picture's pages are given back with malloc_trim, which leaves them mapped.
constexpr std::size_t kHeapBlocksUpTo = 32u * 1024 * 1024;
constexpr std::size_t kTrimAbove = 256u * 1024 * 1024;
// Kept at the top of the heap when trimming, so that the memory after the last buffer stays mapped too.
constexpr std::size_t kTrimPad = 4u * 1024 * 1024;
const bool g_heap_blocks = mallopt(M_MMAP_THRESHOLD, int(kHeapBlocksUpTo)) == 1 &&
                           mallopt(M_TRIM_THRESHOLD, int(kTrimAbove)) == 1;
#endif

void give_back_freed_pages() {
#if defined(__GLIBC__)
    if (g_heap_blocks) malloc_trim(kTrimPad);
#endif
}

}  // namespace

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
    stale_ = false;
    if (gpu && gpu_read) {
        std::vector<uint8_t> rows;
        if (gpu_read(gpu, rows) && rows.size() == std::size_t(w_) * h_ * 4) pixels_ = std::move(rows);
    }
}

std::vector<uint8_t> Texture::reload() const {
    const std::size_t n = std::size_t(w_) * h_;
    if (!source_.empty()) {
        std::optional<Image> img;
        if (auto bytes = files().read(source_)) img = decode_image(bytes->data(), bytes->size());
        if (img && img->w == w_ && img->h == h_) return std::move(img->rgba);
        log::error("texture", "cannot reload the colours of \"%s\"; drawing it white", source_.c_str());
    }
    std::vector<uint8_t> out(n * 4, 255);
    for (std::size_t i = 0; i < n; ++i) out[i * 4 + 3] = opaque_ ? 255 : i < alpha_.size() ? alpha_[i] : 0;
    return out;
}

const std::vector<uint8_t>& Texture::pixels() const {
    sync();
    if (pixels_.empty() && w_ > 0 && h_ > 0) {
        pixels_ = reload();
        std::vector<uint8_t>().swap(alpha_);
        opaque_ = false;
    }
    keep_ = true;
    return pixels_;
}

std::vector<uint8_t>& Texture::mutable_pixels() {
    (void)pixels();
    ++version_;
    return pixels_;
}

const std::vector<uint8_t>* Texture::held_colours() const {
    sync();
    return pixels_.empty() ? nullptr : &pixels_;
}

std::vector<uint8_t> Texture::colours_copy() const {
    if (const std::vector<uint8_t>* held = held_colours()) return *held;
    return reload();
}

void Texture::uploaded() {
    if (keep_ || source_.empty() || pixels_.empty() || gpu_read) return;
    const std::size_t n = std::size_t(w_) * h_;
    bool opaque = true;
    for (std::size_t i = 0; i < n && opaque; ++i) opaque = pixels_[i * 4 + 3] == 255;
    opaque_ = opaque;
    if (!opaque) {
        alpha_.resize(n);
        for (std::size_t i = 0; i < n; ++i) alpha_[i] = pixels_[i * 4 + 3];
    }
    std::vector<uint8_t>().swap(pixels_);
}

uint8_t Texture::alpha_at(int col, int row) const {
    if (col < 0 || row < 0 || col >= w_ || row >= h_) return 0;
    const std::size_t i = std::size_t(row) * w_ + col;
    if (const std::vector<uint8_t>* held = held_colours()) return (*held)[i * 4 + 3];
    if (opaque_) return 255;
    if (i < alpha_.size()) return alpha_[i];
    return pixels()[i * 4 + 3];
}

Texture* TextureCache::get(const std::string& name) {
    std::string path = files().full_path(name);
    if (!path.empty()) {
        auto it = by_path_.find(path);
        if (it != by_path_.end()) return it->second.get();
    }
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
    t->set_source(path);
    by_path_[path] = Ref<Texture>(t);
    return t;
}

std::size_t TextureCache::release_unused() {
    std::size_t n = 0;
    for (auto it = by_path_.begin(); it != by_path_.end();) {
        if (!it->second || it->second->ref_count() == 1) {
            it = by_path_.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    if (n > 0) give_back_freed_pages();
    return n;
}

bool TextureCache::contains(const std::string& name) const {
    const std::string path = files().full_path(name);
    return !path.empty() && by_path_.count(path) > 0;
}

std::size_t TextureCache::bytes() const {
    std::size_t n = 0;
    for (const auto& [path, t] : by_path_)
        if (t) n += t->cpu_bytes();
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
