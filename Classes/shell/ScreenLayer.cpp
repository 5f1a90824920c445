/*
 * Routes touches and keys to virtual handlers that a screen can override. The listeners' lambdas
 * capture this and call the handlers virtually, so an override runs without any registration of
 * its own. The default touch handlers just keep touchPoint current and log it on release, which a
 * screen loses when it overrides them without calling convertTouch() or logTouchPoint().
 */
#include "shell/ScreenLayer.h"

#include "core/log.h"

void ScreenLayer::setTouchOn() {
    if (touchListener) touchListener->enabled = true;
}

void ScreenLayer::setTouchOff() {
    if (touchListener) touchListener->enabled = false;
}

bool ScreenLayer::onTouchBegan(stage::Touch* touch) {
    convertTouch(touch);
    return true;
}

void ScreenLayer::onTouchMoved(stage::Touch* touch) { convertTouch(touch); }

void ScreenLayer::onTouchEnded(stage::Touch* touch) {
    convertTouch(touch);
    logTouchPoint();
}

void ScreenLayer::onKeyReleased(int) {}

stage::Vec2 ScreenLayer::convertTouch(stage::Touch* touch) {
    touchPoint = to_local(touch->location());
    return touchPoint;
}

void ScreenLayer::logTouchPoint() const { stage::log::debug("game", "Vec2(%0.2f,%0.2f)", touchPoint.x, touchPoint.y); }

void ScreenLayer::registerListeners() {
    auto* listener = stage::TouchListener::create();
    listener->swallow = true;
    listener->on_began = [this](stage::Touch* t) { return onTouchBegan(t); };
    listener->on_moved = [this](stage::Touch* t) { onTouchMoved(t); };
    listener->on_ended = [this](stage::Touch* t) { onTouchEnded(t); };
    add_listener(listener);
    // Kept for setTouchOn() and setTouchOff(). A screen that registers just the key listener
    // leaves it null, and both calls then do nothing.
    touchListener = listener;
    registerKeyListener();
}

void ScreenLayer::registerKeyListener() {
    auto* keys = stage::KeyListener::create();
    keys->on_released = [this](int code) { onKeyReleased(code); };
    add_key_listener(keys);
}
