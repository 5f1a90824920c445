#pragma once
// What the window shows of a picture: the pixels a player sees, in design coordinates. A player who goes by
// these puts one picture on another; they know nothing of the boxes, points and rings the code tests.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/math.h"
#include "render/texture.h"
#include "scene/node.h"
#include "scene/sprite.h"

namespace drawn {

using stage::Node;
using stage::Rect;
using stage::Sprite;
using stage::Vec2;

// The node and every ancestor are shown.
inline bool Shown(const Node* n) {
    for (; n; n = n->parent())
        if (!n->visible()) return false;
    return true;
}

// The node's content box in the world (the hull of its corners).
inline Rect WorldBox(const Node* n) {
    return n->world_transform().apply(Rect{0, 0, n->content_size().w, n->content_size().h});
}

// True where the sprite's picture has a pixel with some alpha under the world point, shown or not.
inline bool PictureAt(const Sprite* s, Vec2 world, const stage::Affine& inverse) {
    const stage::Texture* tex = s->texture();
    if (!tex) return false;
    const Vec2 c = inverse.apply(world);
    const float w = s->content_size().w, h = s->content_size().h;
    if (!(c.x >= 0 && c.x < w && c.y >= 0 && c.y < h)) return false;
    const Rect& r = s->texture_rect();
    const float sx = r.w == w ? c.x : c.x * r.w / w;
    const float sy = r.h == h ? c.y : c.y * r.h / h;
    const int tw = int(r.w), th = int(r.h);
    int col = int(std::floor(sx));
    int row = th - 1 - int(std::floor(sy));
    if (s->flip_x()) col = tw - 1 - col;
    if (s->flip_y()) row = th - 1 - row;
    if (col < 0 || row < 0 || col >= tw || row >= th) return false;
    return tex->alpha_at(int(r.x) + col, int(r.y) + row) > 0;
}

// What some sprites draw, as a grid of world cells of side `step`: a cell is set when a sprite draws at its
// centre. With `evenHidden` a sprite counts wherever its picture lies, also while it is hidden or faded out
// (where a thing was drawn, such as a face washed clean).
class Mask {
public:
    Mask() = default;
    explicit Mask(const std::vector<const Sprite*>& sprites, float step = 2, bool evenHidden = false) : step_(step) {
        struct Part {
            const Sprite* s;
            stage::Affine inverse;
        };
        std::vector<Part> parts;
        bool first = true;
        for (const Sprite* s : sprites) {
            if (!s) continue;
            if (!evenHidden && (!Shown(s) || s->opacity() == 0)) continue;
            const stage::Affine m = s->world_transform();
            if (!(std::abs(m.determinant()) > 1e-9)) continue;  // shrunk to nothing
            parts.push_back({s, m.inverse()});
            const Rect b = WorldBox(s);
            if (first) {
                box_ = b;
                first = false;
            } else {
                const float x0 = std::min(box_.min_x(), b.min_x()), y0 = std::min(box_.min_y(), b.min_y());
                const float x1 = std::max(box_.max_x(), b.max_x()), y1 = std::max(box_.max_y(), b.max_y());
                box_ = {x0, y0, x1 - x0, y1 - y0};
            }
        }
        if (parts.empty()) return;
        cols_ = std::max(1, int(std::ceil(box_.w / step_)));
        rows_ = std::max(1, int(std::ceil(box_.h / step_)));
        bits_.assign(std::size_t(cols_) * std::size_t(rows_), 0);
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < cols_; ++c) {
                const Vec2 p = cellCentre(c, r);
                for (const Part& part : parts)
                    if (PictureAt(part.s, p, part.inverse)) {
                        bits_[std::size_t(r) * std::size_t(cols_) + std::size_t(c)] = 1;
                        ++count_;
                        break;
                    }
            }
    }

    bool empty() const { return count_ == 0; }
    const Rect& box() const { return box_; }

    bool at(Vec2 p) const {
        if (count_ == 0) return false;
        const int c = int(std::floor((p.x - box_.x) / step_)), r = int(std::floor((p.y - box_.y) / step_));
        if (c < 0 || r < 0 || c >= cols_ || r >= rows_) return false;
        return bits_[std::size_t(r) * std::size_t(cols_) + std::size_t(c)] != 0;
    }

    // The centre of the drawn cells (their mean).
    Vec2 centre() const {
        double x = 0, y = 0;
        forEach([&](Vec2 p) {
            x += p.x;
            y += p.y;
        });
        return count_ ? Vec2{float(x / count_), float(y / count_)} : box_.center();
    }

    // Drawn cell centres on a coarser grid of side `every`.
    std::vector<Vec2> points(float every) const {
        std::vector<Vec2> out;
        const int k = std::max(1, int(std::lround(every / step_)));
        for (int r = 0; r < rows_; r += k)
            for (int c = 0; c < cols_; c += k)
                if (bits_[std::size_t(r) * std::size_t(cols_) + std::size_t(c)]) out.push_back(cellCentre(c, r));
        return out;
    }

    // The part left (or right) of x.
    Mask side(float x, bool left) const {
        Mask m = *this;
        m.count_ = 0;
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < cols_; ++c) {
                auto& bit = m.bits_[std::size_t(r) * std::size_t(cols_) + std::size_t(c)];
                if (bit && (cellCentre(c, r).x < x) != left) bit = 0;
                m.count_ += bit;
            }
        return m;
    }

private:
    Vec2 cellCentre(int c, int r) const {
        return {box_.x + (float(c) + 0.5f) * step_, box_.y + (float(r) + 0.5f) * step_};
    }
    template <class F>
    void forEach(F f) const {
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < cols_; ++c)
                if (bits_[std::size_t(r) * std::size_t(cols_) + std::size_t(c)]) f(cellCentre(c, r));
    }

    float step_ = 2;
    Rect box_{};
    int cols_ = 0, rows_ = 0, count_ = 0;
    std::vector<uint8_t> bits_;
};

// Finger places, in rows that go back and forth, at which a held picture drawn at offsets `tool` from the
// finger lays some of its pixels on the mask's pixels.
inline std::vector<Vec2> Overlaps(const Mask& target, const std::vector<Vec2>& tool, float step) {
    std::vector<Vec2> out;
    if (target.empty() || tool.empty()) return out;
    float x0 = tool[0].x, x1 = tool[0].x, y0 = tool[0].y, y1 = tool[0].y;
    for (Vec2 t : tool) {
        x0 = std::min(x0, t.x);
        x1 = std::max(x1, t.x);
        y0 = std::min(y0, t.y);
        y1 = std::max(y1, t.y);
    }
    const Rect b = target.box();
    int row = 0;
    for (float y = b.min_y() - y1; y <= b.max_y() - y0; y += step, ++row) {
        std::vector<Vec2> line;
        for (float x = b.min_x() - x1; x <= b.max_x() - x0; x += step) {
            const Vec2 f{x, y};
            for (Vec2 t : tool)
                if (target.at(f + t)) {
                    line.push_back(f);
                    break;
                }
        }
        if (row % 2) std::reverse(line.begin(), line.end());
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

}  // namespace drawn
