/*
 * Stands in for a real audio backend by turning each call into an AudioEvent through record, which
 * stamps the time and the operation name. Beside that history, playing_, music_file_ and
 * music_playing_ hold the current state, so clearing the events does not change what counts as
 * playing.
 */
#include "audio/recording_audio.h"

#include <algorithm>

namespace stage {

AudioEvent& RecordingAudio::record(const char* op) {
    // The reference points into events_ and holds only until the next append, so callers fill it
    // in at once.
    AudioEvent& e = events_.emplace_back();
    e.time = clock_ ? clock_() : 0.0;
    e.op = op;
    return e;
}

bool RecordingAudio::played(const std::string& file) const {
    return std::any_of(events_.begin(), events_.end(), [&](const AudioEvent& e) {
        return (e.op == "play_effect" || e.op == "play_music") && e.file == file;
    });
}

void RecordingAudio::play_music(const std::string& file, bool loop, float volume) {
    AudioEvent& e = record("play_music");
    e.file = file;
    e.loop = loop;
    e.volume = volume;
    music_file_ = file;
    music_playing_ = true;
}

void RecordingAudio::stop_music() {
    record("stop_music");
    music_playing_ = false;
}

void RecordingAudio::set_music_volume(float volume) { record("music_volume").volume = volume; }

void RecordingAudio::play_effect(EffectId id, const std::string& file, bool loop, float volume) {
    AudioEvent& e = record("play_effect");
    e.file = file;
    e.id = id;
    e.loop = loop;
    e.volume = volume;
    playing_.push_back(e);
}

void RecordingAudio::stop_effect(EffectId id) {
    record("stop_effect").id = id;
    std::erase_if(playing_, [&](const AudioEvent& e) { return e.id == id; });
}

void RecordingAudio::stop_all_effects() {
    record("stop_all_effects");
    playing_.clear();
}

void RecordingAudio::set_effects_volume(float volume) {
    record("effects_volume").volume = volume;
    // Only the copies in playing_ change; the history keeps the volume each effect was started
    // with.
    for (auto& e : playing_) e.volume = volume;
}

bool RecordingAudio::effect_playing(EffectId id) const {
    return std::any_of(playing_.begin(), playing_.end(), [&](const AudioEvent& e) { return e.id == id; });
}

}  // namespace stage
