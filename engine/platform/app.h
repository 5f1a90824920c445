#pragma once

namespace stage {

// Colour, depth and stencil bits and multisampling asked for the drawing context. Kept; the 2D
// renderer ignores it.
struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8;
    int depth = 24, stencil = 8;
    int multisample = 0;
};

// The game's application object. Constructing one registers it as the application; its destructor
// clears the registration only while it is still the registered one.
class App {
public:
    App();
    virtual ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The registered application, or null.
    static App* instance();

    // Keeps the context attributes, then runs on_launched.
    bool launch();

    virtual bool on_launched() = 0;
    virtual void on_background() {}
    virtual void on_foreground() {}
    virtual ContextAttributes context_attributes() const { return {}; }
    // What launch() kept.
    const ContextAttributes& kept_attributes() const { return attributes_; }

private:
    ContextAttributes attributes_;
};

}  // namespace stage
