#include "platform/app.h"

namespace stage {

namespace {
App*& registered() {
    static App* app = nullptr;
    return app;
}
}  // namespace

App::App() { registered() = this; }

App::~App() {
    // A newer application may already have taken over.
    if (registered() == this) registered() = nullptr;
}

App* App::instance() { return registered(); }

bool App::launch() {
    attributes_ = context_attributes();
    return on_launched();
}

}  // namespace stage
