#pragma once
#include <cstdint>

#include "core/math.h"
#include "scene/node.h"

namespace stage {
class RenderTarget;
class Sprite;
}  // namespace stage

// Pixel-exact hit test: draws the sprite into a shared 1 x 1 render target so that the point falls on
// that pixel, and reads the pixel back.
class HitDetectHelper {
public:
    // Reads one pixel of the target it is drawn into.
    class HitDetectHelperNode : public stage::Node {
    public:
        static HitDetectHelperNode* create(stage::Vec2 point);

        // Forgets the last read: flag cleared, pixel (0, 0, 0, 0).
        void reset();
        bool getPixelRead() const { return Pixel_Read; }
        void setPixelRead(bool read) { Pixel_Read = read; }
        stage::Vec2 getPixelPoint() const { return Pixel_Point; }
        void setPixelPoint(stage::Vec2 point) { Pixel_Point = point; }
        // Byte `index` of the pixel (0 red, 1 green, 2 blue, 3 alpha); 0 and a log line outside 0..3.
        uint8_t getPixelValue(int index) const;

        // The target the next draw reads from.
        void setSource(stage::RenderTarget* target) { Source = target; }
        // Queues the read behind what was drawn before it.
        void draw(stage::Renderer& r, const stage::Affine& world) override;

    protected:
        HitDetectHelperNode() = default;
        bool init(stage::Vec2 point);

    private:
        // Runs the queued read (after the target's drawing has ended).
        void readQueued();
        friend class HitDetectHelper;

        uint8_t Pixel[4] = {0, 0, 0, 0};
        bool Pixel_Read = false;
        stage::Vec2 Pixel_Point{0, 0};
        stage::RenderTarget* Source = nullptr;
        bool Read_Queued = false;
    };

    // True when `sprite`, drawn with its content point `point` (sprite node space, (0, 0) its bottom-left
    // corner) on the read pixel, leaves a pixel there with any byte not 0. The sprite is left as it was.
    static bool hitTest(stage::Sprite* sprite, stage::Vec2 point);

    // Made by the first test, kept for the process.
    static stage::RenderTarget* _sharedRenderTexture;
    static HitDetectHelperNode* _helperNode;
};

using HitDetectHelperNode = HitDetectHelper::HitDetectHelperNode;
