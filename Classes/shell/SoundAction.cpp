/*
 * Ties a sound effect to a timed action, so that it can take its place in a sequence. on_start()
 * plays the file and keeps the effect's id, and on_stop() stops the effect by that id.
 */
#include "shell/SoundAction.h"

#include "audio/audio.h"

SoundAction* SoundAction::create(const std::string& file, double seconds) {
    auto* action = new SoundAction(float(seconds));
    if (!action->init(file, seconds)) {
        action->release();
        return nullptr;
    }
    action->autorelease();
    return action;
}

// The negated test also turns down NaN, which a plain seconds < 0 would let through.
bool SoundAction::init(const std::string& file, double seconds) {
    // Durations are kept in single precision, as the levels pass them.
    if (!(seconds >= 0)) return false;
    set_duration(float(seconds));
    File_Name = file;
    return true;
}

// The copy has its own Effect_Id, so the two stop their effects independently.
SoundAction* SoundAction::clone() const { return create(File_Name, duration()); }

SoundAction* SoundAction::reverse() const { return create(File_Name, duration()); }

void SoundAction::on_start(stage::Node* target) {
    stage::IntervalAction::on_start(target);
    Effect_Id = stage::audio().play_effect(File_Name, false);
}

void SoundAction::on_stop() {
    stage::IntervalAction::on_stop();
    stage::audio().stop_effect(Effect_Id);
}
