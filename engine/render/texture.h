#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/object.h"

namespace stage {

// Decoded RGBA8 picture (straight alpha, top row first) with a renderer copy made on first draw.
class Texture : public Object {
public:
    static Texture* create(int w, int h, std::vector<uint8_t> rgba);
    ~Texture() override;

    int width() const { return w_; }
    int height() const { return h_; }
    const std::vector<uint8_t>& pixels() const { sync(); return pixels_; }
    std::vector<uint8_t>& mutable_pixels() { sync(); ++version_; return pixels_; }
    // Alpha of the texel at (col, row), row 0 first in memory (the top of a picture); 0 outside.
    uint8_t alpha_at(int col, int row) const;
    // Bumped whenever the pixels change, so the renderer re-uploads.
    uint64_t version() const { return version_; }
    void touch() { ++version_; }

    // Renderer-side handle (owned by the renderer backend).
    void* gpu = nullptr;
    uint64_t gpu_version = 0;
    void (*gpu_free)(void*) = nullptr;

    // Set for render-target textures whose pixels live on the renderer.
    bool premultiplied = false;
    // Render-target textures: refills the CPU copy from the renderer; called when pixels are read after a draw.
    bool (*gpu_read)(void* gpu, std::vector<uint8_t>& out) = nullptr;
    void mark_stale() { stale_ = true; }

private:
    Texture(int w, int h, std::vector<uint8_t> rgba);
    void sync() const;
    int w_, h_;
    mutable std::vector<uint8_t> pixels_;
    mutable bool stale_ = false;
    uint64_t version_ = 1;
};

// Pictures by name, loaded once per resolved path and kept for the process.
class TextureCache {
public:
    // Null (and one error line per name) when missing or undecodable.
    Texture* get(const std::string& name);
    void clear();
    // Pictures kept, and the bytes of their CPU copies.
    std::size_t size() const { return by_path_.size(); }
    std::size_t bytes() const;

private:
    std::unordered_map<std::string, Ref<Texture>> by_path_;
    std::unordered_map<std::string, bool> failed_;
};

TextureCache& textures();

}  // namespace stage
