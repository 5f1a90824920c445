/*
 * Finds out whether a sprite shows anything at one point by drawing it into a one-pixel target and
 * checking the bytes. The sprite is drawn first, then the helper node, whose draw only asks for a
 * read; the read itself runs once the target has ended. Target and node are static and reused, so
 * tests must run one after another.
 */
#include "shell/HitDetectHelper.h"

#include "core/log.h"
#include "render/render_target.h"
#include "scene/sprite.h"

using namespace stage;

RenderTarget* HitDetectHelper::_sharedRenderTexture = nullptr;
HitDetectHelper::HitDetectHelperNode* HitDetectHelper::_helperNode = nullptr;

HitDetectHelperNode* HitDetectHelperNode::create(Vec2 point) {
    auto* node = new HitDetectHelperNode();
    if (!node->init(point)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool HitDetectHelperNode::init(Vec2 point) {
    reset();
    Pixel_Point = point;
    return true;
}

void HitDetectHelperNode::reset() {
    Pixel_Read = false;
    Read_Queued = false;
    for (uint8_t& b : Pixel) b = 0;
}

uint8_t HitDetectHelperNode::getPixelValue(int index) const {
    // Only logs: the stored byte is still returned, which is 0 after a reset.
    if (!Pixel_Read) log::error("hittest", "Pixel not read yet.");
    if (index < 0 || index > 3) {
        log::error("hittest", "Out of bounds.");
        return 0;
    }
    return Pixel[index];
}

void HitDetectHelperNode::draw(Renderer&, const Affine&) { Read_Queued = true; }

void HitDetectHelperNode::readQueued() {
    if (!Read_Queued || !Source) return;
    // One draw pays for one read; without a new draw a further call changes nothing.
    Read_Queued = false;
    Pixel_Read = true;
    const Rgba8 px = Source->pixel(int(Pixel_Point.x), int(Pixel_Point.y));
    Pixel[0] = px.r;
    Pixel[1] = px.g;
    Pixel[2] = px.b;
    Pixel[3] = px.a;
}

bool HitDetectHelper::hitTest(Sprite* sprite, Vec2 point) {
    if (!sprite) return false;
    if (!_sharedRenderTexture) {
        _sharedRenderTexture = RenderTarget::create(1, 1);
        _sharedRenderTexture->retain();
    }
    if (!_helperNode) {
        _helperNode = HitDetectHelperNode::create({0, 0});
        // create() returns an autoreleased node, so the static pointer needs a reference of its
        // own.
        _helperNode->retain();
    } else {
        _helperNode->reset();
    }
    RenderTarget* target = _sharedRenderTexture;
    _helperNode->setSource(target);

    // Cleared to all zeros, so a byte other than 0 at the end must come from the sprite.
    target->begin(Rgba8{0, 0, 0, 0});

    // Put the point on the target's one pixel; scale, flips, colour, opacity and visibility stay.
    const Vec2 position = sprite->position(), anchor = sprite->anchor();
    const float rotation = sprite->rotation(), skew_x = sprite->skew_x(), skew_y = sprite->skew_y();
    sprite->set_anchor({0, 0});
    // At scale 1, point (30, 12) puts the sprite's corner at (-30, -12), which brings that point
    // to (0, 0).
    sprite->set_position(-point.x, -point.y);
    sprite->set_rotation(0);
    sprite->set_skew(0, 0);

    target->draw(sprite);
    target->draw(_helperNode);

    sprite->set_position(position);
    sprite->set_anchor(anchor);
    sprite->set_rotation(rotation);
    sprite->set_skew(skew_x, skew_y);

    target->end();
    _helperNode->readQueued();

    for (int i = 0; i < 4; ++i)
        if (_helperNode->getPixelValue(i) != 0) return true;
    return false;
}
