#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "audio/audio.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace stage {

// SDL2_mixer backend. Sounds are read through files() and decoded from their bytes, whatever the name says.
// Without an audio device it logs once and stays silent.
class MixerAudio : public AudioBackend {
public:
    MixerAudio();
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    bool is_open() const { return open_; }
    int channel_count() const { return int(channel_owner_.size()); }

    void play_music(const std::string& file, bool loop, float volume) override;
    void stop_music() override;
    void set_music_volume(float volume) override;
    bool music_playing() const override;
    void play_effect(EffectId id, const std::string& file, bool loop, float volume) override;
    void stop_effect(EffectId id) override;
    void stop_all_effects() override;
    void set_effects_volume(float volume) override;
    bool effect_playing(EffectId id) const override;

private:
    Mix_Chunk* chunk_for(const std::string& file);
    int start_on_free_channel(Mix_Chunk* chunk, bool loop);
    void free_music();

    bool open_ = false;
    float effects_volume_ = 1;
    std::map<std::string, Mix_Chunk*> chunks_;  // by full path
    std::set<std::string> reported_;            // effect names already logged as unplayable
    _Mix_Music* music_ = nullptr;
    std::vector<uint8_t> music_bytes_;     // the music stream reads from these while it plays
    std::vector<EffectId> channel_owner_;  // the id each channel last started
    std::map<EffectId, int> channel_of_;
};

}  // namespace stage
