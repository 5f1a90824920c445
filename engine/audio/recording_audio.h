#pragma once
#include <functional>
#include <string>
#include <vector>

#include "audio/audio.h"

namespace stage {

// One call reaching the recorder. `volume` is the volume the call set or played at.
struct AudioEvent {
    double time = 0;
    std::string op;  // play_music, stop_music, music_volume, play_effect, stop_effect, stop_all_effects,
                     // effects_volume
    std::string file;
    EffectId id = 0;
    bool loop = false;
    float volume = 1;
};

// Test backend: records every call and never opens a file. An effect, looping or not, counts as playing
// until it is stopped by id or by stop_all_effects (sound lengths are not modelled). Music plays from
// play_music until stop_music.
class RecordingAudio : public AudioBackend {
public:
    void set_clock(std::function<double()> clock) { clock_ = std::move(clock); }

    const std::vector<AudioEvent>& events() const { return events_; }
    void clear_events() { events_.clear(); }
    // True when an effect or the music was started with this name.
    bool played(const std::string& file) const;
    // The play_effect events of the effects still playing, oldest first, at their current volume.
    const std::vector<AudioEvent>& playing() const { return playing_; }
    const std::string& music_file() const { return music_file_; }

    void play_music(const std::string& file, bool loop, float volume) override;
    void stop_music() override;
    void set_music_volume(float volume) override;
    bool music_playing() const override { return music_playing_; }
    void play_effect(EffectId id, const std::string& file, bool loop, float volume) override;
    void stop_effect(EffectId id) override;
    void stop_all_effects() override;
    void set_effects_volume(float volume) override;
    bool effect_playing(EffectId id) const override;

private:
    AudioEvent& record(const char* op);

    std::function<double()> clock_;
    std::vector<AudioEvent> events_;
    std::vector<AudioEvent> playing_;
    std::string music_file_;
    bool music_playing_ = false;
};

}  // namespace stage
