#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace stage {

// Never 0, never reused: 0 means "no effect".
using EffectId = uint32_t;

// What the facade drives. Volumes reach a backend already clamped to 0..1, ids already allocated.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Stops the current music, then starts `file` at `volume`.
    virtual void play_music(const std::string& file, bool loop, float volume) = 0;
    virtual void stop_music() = 0;
    virtual void set_music_volume(float volume) = 0;
    virtual bool music_playing() const = 0;
    virtual void play_effect(EffectId id, const std::string& file, bool loop, float volume) = 0;
    // 0, unknown and stale ids do nothing.
    virtual void stop_effect(EffectId id) = 0;
    virtual void stop_all_effects() = 0;
    // Applies to playing effects too.
    virtual void set_effects_volume(float volume) = 0;
    virtual bool effect_playing(EffectId id) const = 0;
};

// Whoever starts an effect, as the engine sees it: the scene whose code is running. Opaque here.
using EffectOwner = const void*;

// Music and sound effects. Nothing here pauses or resumes on its own, except for the one rule of a
// leaving owner: once silenced it starts no more effects, and when released its loops stop.
class Audio {
public:
    Audio();
    ~Audio();

    // Keeps the music volume already set. A missing file plays nothing.
    void play_music(const std::string& file, bool loop = true);
    void stop_music();
    void set_music_volume(float v);  // clamped to 0..1
    float music_volume() const { return music_volume_; }
    bool music_playing() const;

    // Neutral pitch, centre pan, gain 1. A missing file still gets a fresh id (a silent, finished effect).
    EffectId play_effect(const std::string& file, bool loop = false);
    void stop_effect(EffectId id);
    // Looping effects included; the music goes on. Called by a silenced owner, it stops only that
    // owner's loops.
    void stop_all_effects();
    void set_effects_volume(float v);  // clamped to 0..1
    float effects_volume() const { return effects_volume_; }
    bool effect_playing(EffectId id) const;

    // --- owners (the director drives these) ---------------------------------------------------------
    // Asked for the owner of every effect played. Without one, effects have no owner.
    void set_owner_source(EffectOwner (*source)()) { owner_source_ = source; }
    // From now on, effects this owner starts are not played (each still gets a fresh id).
    void silence(EffectOwner owner);
    bool silenced(EffectOwner owner) const { return owner && silenced_.count(owner) > 0; }
    // Stops the owner's loops and forgets it (its silence too).
    void release_owner(EffectOwner owner);
    // Loops started by this owner that still play.
    std::size_t owned_loops(EffectOwner owner) const;

    // Installs a backend (null: silent) with both volumes back at 1. Ids keep counting.
    void set_backend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }

private:
    void stop_loops(EffectOwner owner);

    std::unique_ptr<AudioBackend> backend_;
    float music_volume_ = 1;
    float effects_volume_ = 1;
    EffectId last_id_ = 0;
    EffectOwner (*owner_source_)() = nullptr;
    std::set<EffectOwner> silenced_;
    std::map<EffectOwner, std::vector<EffectId>> loops_;
};

// Starts with a silent backend; the desktop host installs the mixer, the harness a recorder.
Audio& audio();
void set_audio_backend(std::unique_ptr<AudioBackend> backend);

}  // namespace stage
