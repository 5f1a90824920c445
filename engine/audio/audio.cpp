/*
 * Passes music and effect calls to one replaceable backend, adding what the backend does not keep:
 * clamped volumes, effect ids, and which owner started which loop. An owner is silenced first and
 * released later; in between, its new effects get an id but never reach the backend. Release ends
 * both the silence and the loops.
 */
#include "audio/audio.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"

namespace stage {

namespace {

// NaN needs its own test because std::clamp would let it through; it becomes 0, while infinities
// clamp to the nearer end.
float clamp_volume(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }

// Stands in whenever no real backend is installed, so the facade can call backend_ without null
// checks.
class SilentAudio : public AudioBackend {
public:
    void play_music(const std::string&, bool, float) override {}
    void stop_music() override {}
    void set_music_volume(float) override {}
    bool music_playing() const override { return false; }
    void play_effect(EffectId, const std::string&, bool, float) override {}
    void stop_effect(EffectId) override {}
    void stop_all_effects() override {}
    void set_effects_volume(float) override {}
    bool effect_playing(EffectId) const override { return false; }
};

}  // namespace

Audio::Audio() : backend_(std::make_unique<SilentAudio>()) {}
Audio::~Audio() = default;

void Audio::play_music(const std::string& file, bool loop) { backend_->play_music(file, loop, music_volume_); }
void Audio::stop_music() { backend_->stop_music(); }

void Audio::set_music_volume(float v) {
    music_volume_ = clamp_volume(v);
    backend_->set_music_volume(music_volume_);
}

bool Audio::music_playing() const { return backend_->music_playing(); }

EffectId Audio::play_effect(const std::string& file, bool loop) {
    // Unsigned overflow wraps to 0, and the second increment then moves on to 1.
    if (++last_id_ == 0) ++last_id_;  // 2^32 plays away; 0 stays "none"
    const EffectOwner owner = owner_source_ ? owner_source_() : nullptr;
    if (silenced(owner)) {
        log::debug("audio", "%s not played: its scene is leaving", file.c_str());
        // The id is fresh but unknown to the backend, so the caller can still pass it to
        // stop_effect or effect_playing.
        return last_id_;
    }
    backend_->play_effect(last_id_, file, loop, effects_volume_);
    // Only owned loops are recorded; one-shots end by themselves and are not stopped on release.
    if (loop && owner) {
        auto& ids = loops_[owner];
        // Finished loops are dropped before each insert, so an owner that keeps starting loops
        // does not grow its list without bound.
        std::erase_if(ids, [this](EffectId id) { return !backend_->effect_playing(id); });
        ids.push_back(last_id_);
    }
    return last_id_;
}

void Audio::silence(EffectOwner owner) {
    if (owner) silenced_.insert(owner);
}

void Audio::release_owner(EffectOwner owner) {
    // The silence must go as well: owners are compared by address, and a later owner at the same
    // address would otherwise start out mute.
    silenced_.erase(owner);
    stop_loops(owner);
}

std::size_t Audio::owned_loops(EffectOwner owner) const {
    auto it = loops_.find(owner);
    if (it == loops_.end()) return 0;
    // Asks the backend about each id, since the list may still hold loops that have ended or were
    // stopped by id.
    return std::size_t(std::count_if(it->second.begin(), it->second.end(),
                                     [this](EffectId id) { return backend_->effect_playing(id); }));
}

void Audio::stop_effect(EffectId id) { backend_->stop_effect(id); }
void Audio::stop_all_effects() {
    // A leaving owner stops only its own loops: what came before its leave (Back's tap) plays on.
    const EffectOwner owner = owner_source_ ? owner_source_() : nullptr;
    if (silenced(owner)) {
        stop_loops(owner);
        return;
    }
    backend_->stop_all_effects();
}

void Audio::stop_loops(EffectOwner owner) {
    auto it = loops_.find(owner);
    if (it == loops_.end()) return;
    // The ids are moved out before the erase, which destroys the map's vector.
    const std::vector<EffectId> ids = std::move(it->second);
    loops_.erase(it);
    for (EffectId id : ids)
        if (backend_->effect_playing(id)) backend_->stop_effect(id);
}

void Audio::set_effects_volume(float v) {
    effects_volume_ = clamp_volume(v);
    backend_->set_effects_volume(effects_volume_);
}

bool Audio::effect_playing(EffectId id) const { return id != 0 && backend_->effect_playing(id); }

void Audio::set_backend(std::unique_ptr<AudioBackend> backend) {
    // The old device goes first, so two mixers are never open at once.
    backend_.reset();
    // A null argument installs the silent backend, so backend_ is empty only between the reset and
    // this line.
    backend_ = backend ? std::move(backend) : std::make_unique<SilentAudio>();
    music_volume_ = 1;
    effects_volume_ = 1;
    // The ids of the old device mean nothing to the new one.
    loops_.clear();
    // Owners silenced under the old backend can play again; last_id_ and the owner source are
    // kept.
    silenced_.clear();
}

Audio& audio() {
    static Audio a;
    return a;
}

void set_audio_backend(std::unique_ptr<AudioBackend> backend) { audio().set_backend(std::move(backend)); }

}  // namespace stage
