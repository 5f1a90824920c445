#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/object.h"

namespace stage {

// An RGBA8 picture (straight alpha, top row first) with a renderer copy made on first draw.
// On the CPU it keeps what is read there: a picture loaded from a file lets go of its colours once the renderer
// has its copy and keeps only its alpha (for the pixel hit test; none when it is opaque). The first call that
// wants the colours reloads them from the file, and from then on they stay. Pictures made from memory, and
// pictures whose colours were read or changed, keep their colours.
class Texture : public Object {
public:
    static Texture* create(int w, int h, std::vector<uint8_t> rgba);
    ~Texture() override;

    int width() const { return w_; }
    int height() const { return h_; }
    // The colours (reloaded or read back when they are not on the CPU; kept from then on).
    const std::vector<uint8_t>& pixels() const;
    // The colours to change; they stay on the CPU from then on.
    std::vector<uint8_t>& mutable_pixels();
    // Alpha of the texel at (col, row), row 0 first in memory (the top of a picture); 0 outside.
    uint8_t alpha_at(int col, int row) const;
    // Bumped whenever the pixels change, so the renderer re-uploads.
    uint64_t version() const { return version_; }
    void touch() { ++version_; }

    // The file the colours can be reloaded from ("" when they cannot be).
    const std::string& source() const { return source_; }
    void set_source(std::string path) { source_ = std::move(path); }
    // True while the colours are on the CPU.
    bool has_colours() const { return !pixels_.empty() || w_ <= 0 || h_ <= 0; }
    // Bytes kept on the CPU (colours, or the alpha alone).
    std::size_t cpu_bytes() const { return pixels_.capacity() + alpha_.capacity(); }
    // The colours while they are on the CPU, without counting as a read (null when they are not).
    const std::vector<uint8_t>* held_colours() const;
    // The colours without keeping them (a renderer's upload after its copy was lost).
    std::vector<uint8_t> colours_copy() const;
    // The renderer has its copy: colours that can be reloaded and that nothing read are let go.
    void uploaded();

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
    // Colours from the file, or (when it cannot be read any more) white with the kept alpha.
    std::vector<uint8_t> reload() const;

    int w_, h_;
    mutable std::vector<uint8_t> pixels_;
    // Kept while the colours are let go; empty for an opaque picture.
    mutable std::vector<uint8_t> alpha_;
    mutable bool opaque_ = false;
    // Something read or changed the colours: they stay.
    mutable bool keep_ = false;
    mutable bool stale_ = false;
    std::string source_;
    uint64_t version_ = 1;
};

// Pictures by name, loaded once per resolved path. A picture stays while something holds it; once only the
// cache does, it is let go at the next release_unused() (the director calls it when it lets a scene go).
class TextureCache {
public:
    // Null (and one error line per name) when missing or undecodable.
    Texture* get(const std::string& name);
    void clear();
    // Lets go of the pictures nothing but the cache holds; returns how many.
    std::size_t release_unused();
    // True while the picture `name` resolves to is kept.
    bool contains(const std::string& name) const;
    // Pictures kept, and the bytes they keep on the CPU.
    std::size_t size() const { return by_path_.size(); }
    std::size_t bytes() const;

private:
    std::unordered_map<std::string, Ref<Texture>> by_path_;
    std::unordered_map<std::string, bool> failed_;
};

TextureCache& textures();

}  // namespace stage
