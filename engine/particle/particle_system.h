#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/color.h"
#include "core/math.h"
#include "core/object.h"
#include "core/random.h"
#include "render/renderer.h"
#include "scene/node.h"

namespace stage {

class Texture;

enum class EmitterMode { gravity, radial };

// free: particles live in world space (a moving emitter leaves a trail); relative: in the emitter's parent's
// space; grouped: in the emitter's own space (they move and scale with it).
enum class PositionType { free, relative, grouped };

// Settings read from a particle property list.
struct ParticleConfig {
    EmitterMode mode = EmitterMode::gravity;
    int max_particles = 0;
    float rate = -1;      // per second; < 0 means max_particles / life
    float duration = -1;  // -1 = endless
    float life = 0, life_var = 0;
    float angle = 0, angle_var = 0;
    float speed = 0, speed_var = 0;
    float gravity_x = 0, gravity_y = 0;
    float radial_accel = 0, radial_accel_var = 0;
    float tangential_accel = 0, tangential_accel_var = 0;
    float start_radius = 0, start_radius_var = 0;
    float end_radius = 0, end_radius_var = 0;
    float spin_per_second = 0, spin_per_second_var = 0;
    float start_size = 0, start_size_var = 0;
    float end_size = -1, end_size_var = 0;  // -1 = same as start
    float start_spin = 0, start_spin_var = 0;
    float end_spin = 0, end_spin_var = 0;
    Rgba start_color{1, 1, 1, 1}, start_color_var{0, 0, 0, 0};
    Rgba end_color{1, 1, 1, 1}, end_color_var{0, 0, 0, 0};
    float source_var_x = 0, source_var_y = 0;
    Blend blend = Blend::normal;
    std::string texture;       // file name
    std::string texture_data;  // base64 PNG, optionally gzip-compressed
    PositionType position_type = PositionType::free;

    // Reads an XML property list; unknown keys are ignored, missing keys keep their defaults.
    // False (and one error line) when the text is not a readable property list.
    static bool parse(const std::string& xml, ParticleConfig& out, const std::string& what);
    // As parse, but the reason goes to `problem` instead of the log.
    static bool read(const std::string& xml, ParticleConfig& out, const std::string& what, std::string& problem);
};

// A particle emitter node. Content 0 x 0: its box is the point at its position.
class ParticleSystem : public Node {
public:
    // Never null: an unreadable file gives an empty system that never emits, plus one log line.
    static ParticleSystem* create(const std::string& plist);
    static ParticleSystem* create(const ParticleConfig& config);
    ~ParticleSystem() override;

    const ParticleConfig& config() const { return cfg_; }
    PositionType position_type() const { return cfg_.position_type; }
    void set_position_type(PositionType t) { cfg_.position_type = t; }

    // Emitting (not stopped and inside its duration).
    bool is_active() const { return active_; }
    // Stopped emitting (duration over, or stop_system) and its last particle died. Stays in the graph.
    bool is_finished() const;
    // Stops emitting; live particles run out.
    void stop_system();
    // Restarts emission from time 0.
    void reset_system();

    int particle_count() const { return int(particles_.size()); }
    // World positions of the live particles (for tests and tools).
    std::vector<Vec2> particle_world_positions() const;

    void step_media(double dt) override;
    void draw(Renderer& r, const Affine& world) override;

private:
    ParticleSystem();
    void set_config(const ParticleConfig& c);
    void load_texture();
    void emit_one(const Affine& world);
    float rand_m11();  // uniform in [-1, 1]
    // The parent's world transform, from this node's.
    Affine parent_world(const Affine& world) const;

    struct Particle {
        Vec2 pos;     // in the space of its position type
        Vec2 origin;  // emission point (same space); radial centre
        Vec2 dir;     // gravity mode: velocity
        float radial_accel = 0, tangential_accel = 0;
        Vec2 gravity;
        float angle = 0, degrees_per_second = 0, radius = 0, delta_radius = 0;  // radial mode
        Rgba color, delta_color;
        float size = 0, delta_size = 0;
        float rotation = 0, delta_rotation = 0;
        float life = 0;
    };

    ParticleConfig cfg_;
    std::string dir_;      // folder of the file, searched first for the texture
    bool loaded_ = false;  // false: empty system that never emits
    bool active_ = false;
    double elapsed_ = 0;
    double emit_counter_ = 0;
    std::vector<Particle> particles_;
    Ref<Texture> texture_;
    Pcg32 rng_;
    std::vector<Vertex> verts_;
    std::vector<int> indices_;
};

}  // namespace stage
