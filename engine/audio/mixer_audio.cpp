/*
 * Plays one music track and many overlapping effects through SDL_mixer. Once the constructor has
 * set open_, play_effect gets a decoded chunk from chunk_for, start_on_free_channel finds it a
 * channel, and two tables are updated: channel_owner_ gives the id per channel and channel_of_ the
 * channel per id. Nothing clears these entries when a sound runs out by itself, so a lookup must
 * also ask the mixer whether the channel is playing. If the device did not open, open_ stays false
 * and no playback is attempted.
 */
#include "audio/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "platform/files.h"

namespace stage {

namespace {

const char* kTag = "audio";
constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 256;

// Volumes outside 0 to 1 are clamped, then scaled to the mixer's 0 to 128 and rounded: 0.3 gives
// 38.4, so 38.
int mix_volume(float v) { return int(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }

}  // namespace

MixerAudio::MixerAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::error(kTag, "no audio (%s); sound stays silent", SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log::error(kTag, "cannot open an audio device (%s); sound stays silent", Mix_GetError());
        // The destructor returns early while open_ is false, so a failed open must undo its own
        // initialisation here.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kFirstChannels);
    channel_owner_.assign(kFirstChannels, 0);
    Mix_Volume(-1, mix_volume(effects_volume_));
}

MixerAudio::~MixerAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    free_music();
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::free_music() {
    if (!music_) return;
    // The stream reads from music_bytes_, so it is halted and freed before the buffer is cleared.
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
    music_bytes_.clear();
}

void MixerAudio::play_music(const std::string& file, bool loop, float volume) {
    // The old track goes first, so it ends even if the new file is missing or cannot be decoded.
    free_music();
    if (!open_) return;
    auto bytes = files().read(file);
    if (!bytes || bytes->empty()) {
        log::debug(kTag, "music %s not found", file.c_str());
        return;
    }
    music_bytes_ = std::move(*bytes);
    SDL_RWops* rw = SDL_RWFromConstMem(music_bytes_.data(), int(music_bytes_.size()));
    music_ = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!music_) {
        // Each undecodable music file is reported once.
        if (reported_.insert("music:" + file).second)
            log::error(kTag, "cannot decode music %s: %s", file.c_str(), Mix_GetError());
        music_bytes_.clear();
        return;
    }
    Mix_VolumeMusic(mix_volume(volume));
    // Mix_PlayMusic counts plays, so 1 means once; Mix_PlayChannel below counts repeats, where 0
    // means once.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
        log::error(kTag, "cannot play music %s: %s", file.c_str(), Mix_GetError());
}

void MixerAudio::stop_music() {
    if (open_) Mix_HaltMusic();
}

void MixerAudio::set_music_volume(float volume) {
    if (open_) Mix_VolumeMusic(mix_volume(volume));
}

bool MixerAudio::music_playing() const { return open_ && Mix_PlayingMusic() != 0; }

Mix_Chunk* MixerAudio::chunk_for(const std::string& file) {
    auto report = [&](const char* what) {
        if (reported_.insert(file).second) log::error(kTag, "effect %s %s", file.c_str(), what);
    };
    // Keying by full path lets two names that resolve to one file share a chunk.
    const std::string path = files().full_path(file);
    if (path.empty()) {
        report("not found");
        return nullptr;
    }
    if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
    auto bytes = files().read(path);
    if (!bytes || bytes->empty()) {
        report("cannot be read");
        return nullptr;
    }
    // The whole effect is decoded here, so unlike music the source bytes can go when this method
    // returns.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        report("cannot be decoded");
        return nullptr;
    }
    chunks_[path] = chunk;
    return chunk;
}

int MixerAudio::start_on_free_channel(Mix_Chunk* chunk, bool loop) {
    int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    // Doubles the channels from 32 through 64 and 128 to 256 until one is free. New channels start
    // at full volume, so the effects volume is set again after each growth.
    while (ch < 0 && channel_count() < kMaxChannels) {
        int n = std::min(kMaxChannels, channel_count() * 2);
        Mix_AllocateChannels(n);
        channel_owner_.resize(std::size_t(n), 0);
        Mix_Volume(-1, mix_volume(effects_volume_));
        ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (ch < 0) log::warn(kTag, "all %d channels busy; effect dropped", kMaxChannels);
    return ch;
}

void MixerAudio::play_effect(EffectId id, const std::string& file, bool loop, float volume) {
    if (!open_) return;
    if (volume != effects_volume_) set_effects_volume(volume);
    Mix_Chunk* chunk = chunk_for(file);
    if (!chunk) return;
    int ch = start_on_free_channel(chunk, loop);
    if (ch < 0 || ch >= channel_count()) return;
    // A reused channel may still name an effect that ran out; dropping that id's entry keeps it
    // from pointing at the new sound.
    if (EffectId old = channel_owner_[std::size_t(ch)]) channel_of_.erase(old);
    channel_owner_[std::size_t(ch)] = id;
    channel_of_[id] = ch;
}

void MixerAudio::stop_effect(EffectId id) {
    if (!open_ || id == 0) return;
    auto it = channel_of_.find(id);
    if (it == channel_of_.end()) return;
    const int ch = it->second;
    channel_of_.erase(it);
    if (channel_owner_[std::size_t(ch)] != id) return;
    channel_owner_[std::size_t(ch)] = 0;
    if (Mix_Playing(ch)) Mix_HaltChannel(ch);
}

void MixerAudio::stop_all_effects() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    channel_of_.clear();
    std::fill(channel_owner_.begin(), channel_owner_.end(), 0);
}

void MixerAudio::set_effects_volume(float volume) {
    effects_volume_ = volume;
    if (open_) Mix_Volume(-1, mix_volume(volume));
}

bool MixerAudio::effect_playing(EffectId id) const {
    if (!open_ || id == 0) return false;
    auto it = channel_of_.find(id);
    // A finished effect keeps its entries until its channel is reused, so the mixer has the last
    // word.
    return it != channel_of_.end() && channel_owner_[std::size_t(it->second)] == id && Mix_Playing(it->second);
}

}  // namespace stage
