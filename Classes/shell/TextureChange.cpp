#include "shell/TextureChange.h"

#include "render/texture.h"
#include "scene/sprite.h"

TextureChange* TextureChange::create(const std::string& file) {
    auto* action = new TextureChange(file);
    action->autorelease();
    return action;
}

TextureChange* TextureChange::clone() const { return create(File_Name); }

void TextureChange::on_start(stage::Node* target) {
    stage::IntervalAction::on_start(target);
    auto* sprite = dynamic_cast<stage::Sprite*>(target);
    // A missing picture keeps the current one (the texture cache has logged it).
    if (stage::Texture* tex = sprite ? stage::textures().get(File_Name) : nullptr) sprite->set_texture(tex);
}
