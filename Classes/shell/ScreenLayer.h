#pragma once
#include "input/touch.h"
#include "scene/scene.h"

// Base of every screen: a layer built completely in init(), driven by one swallowing single-touch
// listener and one keyboard listener that the screen registers as the last step of its set-up.
class ScreenLayer : public stage::Layer {
public:
    // Enable or disable the touch listener (it stays registered). Safe before one is registered.
    void setTouchOn();
    void setTouchOff();

    // A new scene holding one new T. When T's set-up fails, the scene stays empty.
    template <class T>
    static stage::Scene* sceneWith() {
        stage::Scene* scene = stage::Scene::create();
        if (T* layer = createLayer<T>()) scene->add_child(layer, 0);
        return scene;
    }

    // Allocates T, runs its set-up and autoreleases it; null when the set-up fails.
    template <class T>
    static T* createLayer() {
        T* layer = new T();
        if (!layer->init()) {
            layer->release();
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }

    virtual bool init() { return true; }

protected:
    ScreenLayer() = default;

    virtual bool onTouchBegan(stage::Touch* touch);
    virtual void onTouchMoved(stage::Touch* touch);
    virtual void onTouchEnded(stage::Touch* touch);
    virtual void onKeyReleased(int code);

    // Stores the touch's location in this layer's space as the touch point and returns it.
    stage::Vec2 convertTouch(stage::Touch* touch);
    // Writes the touch point to the log ("Vec2(x,y)").
    void logTouchPoint() const;
    // The touch listener (swallowing) and the key listener, bound to the handlers above.
    void registerListeners();
    // Only the key listener (screens that take no touches of their own).
    void registerKeyListener();

    stage::Vec2 touchPoint{0, 0};
    stage::TouchListener* touchListener = nullptr;
};
