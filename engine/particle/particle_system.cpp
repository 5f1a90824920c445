/*
 * Turns a particle property list into a node that emits, ages and draws textured quads.
 * ParticleConfig::read() fills a settings struct, set_config() stores it and loads the texture,
 * and from then on step_media() moves the live particles and calls emit_one() for new ones, while
 * draw() rebuilds the triangles from their current state. loaded_, active_, elapsed_ and
 * emit_counter_ decide whether and how much a tick emits. The position type picked in the config
 * fixes which space a particle's numbers live in, so emit_one(), particle_world_positions() and
 * draw() must agree on it.
 */
#include "particle/particle_system.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <pugixml.hpp>
#include <set>
#include <sstream>

#include "core/log.h"
#include "platform/files.h"
#include "render/image.h"
#include "render/texture.h"

namespace stage {

namespace {

constexpr const char* kTag = "particle";
// More than any effect needs; a damaged file cannot ask for gigabytes.
constexpr int kMaxParticles = 10000;

// Keeps the trailing slash so a file name can be appended directly: "fx/fire.plist" gives "fx/". A
// path without a slash gives an empty string, which load_texture() takes as no folder to look in.
std::string folder_of(const std::string& path) {
    auto cut = path.find_last_of('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// The cast to unsigned char matters: std::tolower is undefined for the negative values a plain
// char may hold.
std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Standard alphabet; whitespace is skipped, decoding stops at '='. False on any other character.
bool base64_decode(const std::string& in, std::vector<uint8_t>& out) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    // acc collects 6 bits per character and bits counts those not yet written out. For "TW", 19
    // and 22 make acc 1238 with 12 bits; shifting right by 4 yields the byte 77 and leaves 4 bits
    // waiting. Used bits are not masked off: they shift out of the top of acc, and the 0xFF hides
    // them meanwhile.
    uint32_t acc = 0;
    int bits = 0;
    for (char c : in) {
        if (c == '=') break;
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        int v = value(c);
        if (v < 0) return false;
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(uint8_t((acc >> bits) & 0xFF));
        }
    }
    // Fewer than 8 leftover bits are dropped, so input without its '=' padding decodes too.
    return true;
}

// Expects four numbers separated by whitespace. out is written after all four were read, so a
// short text such as "1 0.5 0" leaves the caller's default in place.
bool parse_color(const std::string& text, Rgba& out) {
    std::istringstream in(text);
    float v[4];
    for (float& f : v)
        if (!(in >> f)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

Rgba clamp01(Rgba c) {
    auto f = [](float v) { return std::clamp(v, 0.f, 1.f); };
    return {f(c.r), f(c.g), f(c.b), f(c.a)};
}

// The negated test sends NaN to 0 along with negatives. Checking both ends before rounding keeps
// the result inside a byte; 0.5 becomes 128.
inline uint8_t to_byte(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return uint8_t(std::lround(v * 255.f));
}

// Mean of the absolute axis scales of a transform.
float mean_scale(const Affine& m) {
    // Uses vector lengths instead of a and d alone, so rotation does not change the result. Axis
    // lengths 2 and 4 give 3.
    float sx = std::sqrt(m.a * m.a + m.b * m.b);
    float sy = std::sqrt(m.c * m.c + m.d * m.d);
    return (sx + sy) / 2;
}

// True for a transform that is not finite or that flattens the plane to a line or point. draw()
// gives up on these before parent_world() needs an inverse.
bool degenerate(const Affine& m) {
    return !m.is_finite() || std::abs(m.determinant()) <= 1e-12 || (m.a == 0 && m.b == 0) || (m.c == 0 && m.d == 0);
}

// Each call advances the counter, so systems get different seeds, yet the same creation order
// gives the same seeds in every run.
uint64_t next_seed() {
    static uint64_t counter = 0;
    return 0x9E3779B97F4A7C15ULL * ++counter ^ 0xD1B54A32D192ED03ULL;
}

}  // namespace

// --- configuration ------------------------------------------------------------

namespace {
// Files already reported unreadable: a screen built again logs them at debug level only.
std::set<std::string>& reported() {
    // Built on first use, so it does not depend on the order in which static objects are
    // initialised.
    static std::set<std::string> names;
    return names;
}

// insert().second is true just the first time a key is seen. The key is the file, not the message,
// so a different problem with the same file also goes to debug level.
void report(const std::string& key, const std::string& line) {
    if (reported().insert(key).second)
        log::error(kTag, "%s", line.c_str());
    else
        log::debug(kTag, "%s", line.c_str());
}
}  // namespace

bool ParticleConfig::parse(const std::string& xml, ParticleConfig& out, const std::string& what) {
    std::string problem;
    if (read(xml, out, what, problem)) return true;
    log::error(kTag, "%s", problem.c_str());
    return false;
}

// Works on a local config and moves it to out at the very end, so a failed read leaves out
// untouched.
bool ParticleConfig::read(const std::string& xml, ParticleConfig& out, const std::string& what,
                          std::string& problem) {
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_buffer(xml.data(), xml.size());
    if (!res) {
        problem = "cannot read particle file " + what + ": " + res.description();
        return false;
    }
    // Accepts the dict inside a plist element or as the root itself. pugixml returns a null node
    // for a missing child, and asking that for a child is allowed, so the chain needs no check in
    // between.
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) dict = doc.child("dict");
    if (!dict) {
        problem = "particle file " + what + " has no top-level dict";
        return false;
    }

    ParticleConfig c;
    // These tables point into c, so c must stay where it is until the loop has finished. A new
    // float setting needs a row here, or its key is ignored.
    std::unordered_map<std::string, float*> reals = {
        {"duration", &c.duration},
        {"rate", &c.rate},
        {"life", &c.life},
        {"life_var", &c.life_var},
        {"angle", &c.angle},
        {"angle_var", &c.angle_var},
        {"speed", &c.speed},
        {"speed_var", &c.speed_var},
        {"gravity_x", &c.gravity_x},
        {"gravity_y", &c.gravity_y},
        {"radial_accel", &c.radial_accel},
        {"radial_accel_var", &c.radial_accel_var},
        {"tangential_accel", &c.tangential_accel},
        {"tangential_accel_var", &c.tangential_accel_var},
        {"start_radius", &c.start_radius},
        {"start_radius_var", &c.start_radius_var},
        {"end_radius", &c.end_radius},
        {"end_radius_var", &c.end_radius_var},
        {"spin_per_second", &c.spin_per_second},
        {"spin_per_second_var", &c.spin_per_second_var},
        {"start_size", &c.start_size},
        {"start_size_var", &c.start_size_var},
        {"end_size", &c.end_size},
        {"end_size_var", &c.end_size_var},
        {"start_spin", &c.start_spin},
        {"start_spin_var", &c.start_spin_var},
        {"end_spin", &c.end_spin},
        {"end_spin_var", &c.end_spin_var},
        {"source_var_x", &c.source_var_x},
        {"source_var_y", &c.source_var_y},
    };
    std::unordered_map<std::string, Rgba*> colors = {
        {"start_color", &c.start_color},
        {"end_color", &c.end_color},
        {"start_color_var", &c.start_color_var},
        {"end_color_var", &c.end_color_var},
    };

    // Keys and values are siblings in a flat list, with the value directly after its key.
    // pugixml's default options drop comments and blank text, so next_sibling() lands on the value
    // element. When a key is repeated, the later valid value wins.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        std::string name = key.text().as_string();
        pugi::xml_node value = key.next_sibling();
        if (!value) break;
        std::string type = value.name();
        std::string text = value.text().as_string();
        bool number = type == "real" || type == "integer";
        if (auto it = reals.find(name); it != reals.end()) {
            if (number) *it->second = value.text().as_float();
        } else if (name == "max_particles") {
            if (number) {
                // Read as a double and limited before the cast, because converting an out-of-range
                // double to int is undefined. 25000 becomes 10000 with a warning; -5 and NaN
                // become 0.
                const double n = value.text().as_double();
                if (n > kMaxParticles)
                    log::warn(kTag, "%s: max_particles %g capped to %d", what.c_str(), n, kMaxParticles);
                c.max_particles = n > 0 ? int(std::min(n, double(kMaxParticles))) : 0;
            }
        } else if (auto ct = colors.find(name); ct != colors.end()) {
            if (type == "string" && !parse_color(text, *ct->second))
                log::warn(kTag, "%s: %s is not 4 numbers", what.c_str(), name.c_str());
        } else if (name == "emitter") {
            // Case is ignored, and an unknown word leaves the default mode. The blend and
            // position_type branches work the same way.
            std::string v = lower(text);
            if (v == "radial")
                c.mode = EmitterMode::radial;
            else if (v == "gravity")
                c.mode = EmitterMode::gravity;
        } else if (name == "blend") {
            std::string v = lower(text);
            if (v == "additive")
                c.blend = Blend::additive;
            else if (v == "normal")
                c.blend = Blend::normal;
        } else if (name == "position_type") {
            std::string v = lower(text);
            if (v == "free")
                c.position_type = PositionType::free;
            else if (v == "relative")
                c.position_type = PositionType::relative;
            else if (v == "grouped")
                c.position_type = PositionType::grouped;
        } else if (name == "texture") {
            c.texture = text;
        } else if (name == "texture_data") {
            c.texture_data = text;
        }
    }
    out = std::move(c);
    return true;
}

// --- system -------------------------------------------------------------------

ParticleSystem::ParticleSystem() : rng_(next_seed()) { anchor_ = {0.5f, 0.5f}; }

// Defined here, where render/texture.h is included, because the header only forward-declares the
// Texture that texture_ refers to.
ParticleSystem::~ParticleSystem() = default;

// On failure the node is returned with loaded_ still false, which makes step_media() return at
// once and keeps reset_system() from activating it.
ParticleSystem* ParticleSystem::create(const std::string& plist) {
    auto* ps = new ParticleSystem();
    ps->autorelease();
    std::string full = files().full_path(plist);
    auto text = full.empty() ? std::nullopt : files().read_text(full);
    if (!text) {
        // Without a resolved path, the requested name serves as the key for the log-once check.
        report(full.empty() ? plist : full, "cannot read particle file " + plist);
        return ps;
    }
    ParticleConfig cfg;
    std::string problem;
    if (!ParticleConfig::read(*text, cfg, plist, problem)) {
        report(full, problem);
        return ps;
    }
    // Must come before set_config(), which loads the texture and looks in dir_ for it.
    ps->dir_ = folder_of(full);
    ps->set_config(cfg);
    return ps;
}

namespace {
// Inflates gzip data in place; false when it is damaged. Output capped to keep hostile files harmless.
bool gunzip(std::vector<uint8_t>& bytes) {
    constexpr std::size_t kMaxOut = 64u << 20;
    // Zeroed fields select zlib's default allocators and mark the input as not yet supplied, both
    // of which inflateInit2 reads.
    z_stream zs{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
    // format.
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) return false;
    std::vector<uint8_t> out;
    uint8_t buf[16384];
    zs.next_in = bytes.data();
    zs.avail_in = uInt(bytes.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = buf;
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        // avail_out is what inflate left unused, so the difference is the number of bytes it
        // wrote.
        out.insert(out.end(), buf, buf + (sizeof buf - zs.avail_out));
        if (out.size() > kMaxOut) { rc = Z_MEM_ERROR; break; }
        // Input used up while the buffer still has room means the stream was cut short. With a
        // full buffer the loop runs again, since zlib may still hold output.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) { rc = Z_DATA_ERROR; break; }
    }
    inflateEnd(&zs);
    // bytes is swapped only after a complete stream, so on failure it still holds the compressed
    // data.
    if (rc != Z_STREAM_END) return false;
    bytes.swap(out);
    return true;
}
}  // namespace

// dir_ stays empty here, so a texture named by the config is looked up by its name alone.
ParticleSystem* ParticleSystem::create(const ParticleConfig& config) {
    auto* ps = new ParticleSystem();
    ps->autorelease();
    ps->set_config(config);
    return ps;
}

void ParticleSystem::set_config(const ParticleConfig& c) {
    cfg_ = c;
    loaded_ = true;
    active_ = true;
    // A config built in code has not passed through read()'s cap. Without the clamp a negative
    // count would turn into a huge size_t.
    particles_.reserve(std::size_t(std::clamp(cfg_.max_particles, 0, kMaxParticles)));
    load_texture();
}

// Embedded picture data wins over a file name. Any failure in it logs a warning and falls through
// to the named file, and with neither texture_ is left as it was.
void ParticleSystem::load_texture() {
    if (!cfg_.texture_data.empty()) {
        std::vector<uint8_t> bytes;
        // The order of this chain matters: gunzip() runs only when the bytes start with the gzip
        // mark 1f 8b, and on success it has replaced them with the inflated data that
        // decode_image() then receives.
        if (!base64_decode(cfg_.texture_data, bytes) || bytes.empty()) {
            log::warn(kTag, "texture_data is not base64");
        } else if (bytes.size() >= 2 && bytes[0] == 0x1f && bytes[1] == 0x8b && !gunzip(bytes)) {
            log::warn(kTag, "texture_data is damaged gzip");
        } else if (auto img = decode_image(bytes.data(), bytes.size()); img && !img->empty()) {
            texture_ = Texture::create(img->w, img->h, std::move(img->rgba));
            return;
        } else {
            log::warn(kTag, "texture_data is not a picture");
        }
    }
    if (!cfg_.texture.empty()) {
        std::string local = dir_ + cfg_.texture;
        std::error_code ec;
        // The error_code overload reports a missing or unreadable path as false instead of
        // throwing.
        bool beside = !dir_.empty() && std::filesystem::is_regular_file(local, ec);
        texture_ = textures().get(beside ? local : cfg_.texture);
    }
}

// Also true for a system that never loaded, as it is inactive and has no particles.
bool ParticleSystem::is_finished() const { return !active_ && particles_.empty(); }

void ParticleSystem::stop_system() {
    active_ = false;
    // Drops the fraction of a particle still owed, so it does not carry over.
    emit_counter_ = 0;
}

void ParticleSystem::reset_system() {
    // Copying loaded_ keeps an empty system inactive. Live particles are not cleared; they run out
    // beside the new ones.
    active_ = loaded_;
    elapsed_ = 0;
    emit_counter_ = 0;
}

// Maps 0 to -1 and 4294967295 to 1.
float ParticleSystem::rand_m11() { return float(rng_.next() / 4294967295.0 * 2.0 - 1.0); }

// A node's world transform is its parent's times its local one, so multiplying by the local
// inverse leaves the parent's.
Affine ParticleSystem::parent_world(const Affine& world) const { return world * local_transform().inverse(); }

// The random numbers are drawn in a fixed order, since braced lists evaluate left to right.
// Adding, removing or moving a rand_m11() call changes the look of what follows for a given seed.
void ParticleSystem::emit_one(const Affine& world) {
    if (int(particles_.size()) >= cfg_.max_particles) return;
    Particle p;
    p.life = cfg_.life + cfg_.life_var * rand_m11();
    // The rates below divide by life, so a zero, negative or NaN life emits nothing. A life of 1
    // with a variance of 1.5 can reach -0.5 and lose the particle here.
    if (!(p.life > 0)) return;

    // Stays 1 for grouped particles, because draw() puts their whole quad through the world
    // transform and would otherwise scale them twice.
    float s = 1;
    Vec2 origin;
    switch (cfg_.position_type) {
        case PositionType::free:
            s = mean_scale(world);
            origin = world.apply(Vec2{0, 0});
            break;
        case PositionType::relative:
            s = mean_scale(world);
            origin = position_;
            break;
        case PositionType::grouped:
            origin = {0, 0};
            break;
    }
    p.origin = origin;
    p.pos = origin + Vec2{cfg_.source_var_x * rand_m11(), cfg_.source_var_y * rand_m11()} * s;

    Rgba start{cfg_.start_color.r + cfg_.start_color_var.r * rand_m11(),
               cfg_.start_color.g + cfg_.start_color_var.g * rand_m11(),
               cfg_.start_color.b + cfg_.start_color_var.b * rand_m11(),
               cfg_.start_color.a + cfg_.start_color_var.a * rand_m11()};
    Rgba end{cfg_.end_color.r + cfg_.end_color_var.r * rand_m11(), cfg_.end_color.g + cfg_.end_color_var.g * rand_m11(),
             cfg_.end_color.b + cfg_.end_color_var.b * rand_m11(),
             cfg_.end_color.a + cfg_.end_color_var.a * rand_m11()};
    // Clamped before the rates are worked out, so the fade is spread over the visible range: a
    // start of 1.2 counts as 1, and reaching 0 in 2 seconds takes -0.5 per second.
    start = clamp01(start);
    end = clamp01(end);
    p.color = start;
    p.delta_color = {(end.r - start.r) / p.life, (end.g - start.g) / p.life, (end.b - start.b) / p.life,
                     (end.a - start.a) / p.life};

    float size0 = std::max(0.f, cfg_.start_size + cfg_.start_size_var * rand_m11()) * s;
    p.size = size0;
    // With -1 the size rate stays 0 and end_size_var is not used. Otherwise 32 shrinking to 8 over
    // 2 seconds gives -12 per second.
    if (cfg_.end_size != -1) {
        float size1 = std::max(0.f, cfg_.end_size + cfg_.end_size_var * rand_m11()) * s;
        p.delta_size = (size1 - size0) / p.life;
    }
    float spin0 = cfg_.start_spin + cfg_.start_spin_var * rand_m11();
    float spin1 = cfg_.end_spin + cfg_.end_spin_var * rand_m11();
    p.rotation = spin0;
    p.delta_rotation = (spin1 - spin0) / p.life;

    float angle = deg_to_rad(cfg_.angle + cfg_.angle_var * rand_m11());
    if (cfg_.mode == EmitterMode::gravity) {
        float speed = (cfg_.speed + cfg_.speed_var * rand_m11()) * s;
        p.dir = Vec2{std::cos(angle), std::sin(angle)} * speed;
        p.radial_accel = (cfg_.radial_accel + cfg_.radial_accel_var * rand_m11()) * s;
        p.tangential_accel = (cfg_.tangential_accel + cfg_.tangential_accel_var * rand_m11()) * s;
        p.gravity = Vec2{cfg_.gravity_x, cfg_.gravity_y} * s;
    } else {
        float r0 = (cfg_.start_radius + cfg_.start_radius_var * rand_m11()) * s;
        float r1 = (cfg_.end_radius + cfg_.end_radius_var * rand_m11()) * s;
        p.radius = r0;
        // Radius 100 going to 20 over 4 seconds changes by -20 per second.
        p.delta_radius = (r1 - r0) / p.life;
        p.angle = angle;
        // Holds radians per second from here on, matching angle, so step_media() can add it
        // directly.
        p.degrees_per_second = deg_to_rad(cfg_.spin_per_second + cfg_.spin_per_second_var * rand_m11());
        // Replaces the scattered position set above, so source_var_x and source_var_y have no
        // effect in radial mode.
        p.pos = p.origin + Vec2{std::cos(angle), std::sin(angle)} * r0;
    }
    particles_.push_back(p);
}

// Ages and moves first, then emits, so a new particle is first shown where it was emitted and
// starts moving on the next tick.
void ParticleSystem::step_media(double dt) {
    if (!loaded_ || is_finished()) return;
    if (!(dt > 0)) return;
    const float fdt = float(dt);

    // Age and move the live particles.
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.life -= fdt;
        if (p.life <= 0) {
            // The last particle fills the gap and i stays put, so the moved one is still updated
            // this tick. Removal is cheap but changes the drawing order, and p must not be used as
            // the dead particle afterwards.
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (cfg_.mode == EmitterMode::gravity) {
            Vec2 radial = p.pos - p.origin;
            float len = radial.length();
            // A particle exactly on its origin has no direction, so both accelerations are zero
            // there and gravity alone acts, without a division by zero.
            radial = len > 0 ? radial / len : Vec2{0, 0};
            Vec2 tangential{-radial.y, radial.x};
            Vec2 accel = radial * p.radial_accel + tangential * p.tangential_accel + p.gravity;
            // Velocity is updated before position, so the move already uses this tick's
            // acceleration.
            p.dir += accel * fdt;
            p.pos += p.dir * fdt;
        } else {
            p.angle += p.degrees_per_second * fdt;
            p.radius += p.delta_radius * fdt;
            p.pos = p.origin + Vec2{std::cos(p.angle), std::sin(p.angle)} * p.radius;
        }
        p.color.r += p.delta_color.r * fdt;
        p.color.g += p.delta_color.g * fdt;
        p.color.b += p.delta_color.b * fdt;
        p.color.a += p.delta_color.a * fdt;
        p.size = std::max(0.f, p.size + p.delta_size * fdt);
        p.rotation += p.delta_rotation * fdt;
        ++i;
    }

    // Emit.
    if (active_) {
        // A negative rate is derived so that the system stays about full: 100 particles living 2
        // seconds need 50 per second.
        float rate = cfg_.rate >= 0 ? cfg_.rate : (cfg_.life > 0 ? cfg_.max_particles / cfg_.life : 0.f);
        double span = dt;
        // Counts only the part of the tick inside the duration. With duration 1, elapsed 0.9 and a
        // tick of 0.25, about 0.1 seconds emit.
        if (cfg_.duration >= 0) span = std::max(0.0, std::min(dt, double(cfg_.duration) - elapsed_));
        elapsed_ += dt;
        if (rate > 0 && span > 0) {
            // One tick never emits more than the system holds, so a rate of inf or a life of 0 cannot spin.
            emit_counter_ = std::min(emit_counter_ + span * rate, double(cfg_.max_particles) + 1);
            // Taken once per tick, so particles emitted together share one emitter position.
            Affine world = world_transform();
            // Whole particles are emitted and the fraction waits: 50 per second over 0.05 seconds
            // is 2.5, so two now and 0.5 kept.
            while (emit_counter_ >= 1) {
                emit_counter_ -= 1;
                if (int(particles_.size()) >= cfg_.max_particles) {
                    // Clears the backlog when full; otherwise it would burst out as soon as
                    // particles died.
                    emit_counter_ = 0;
                    break;
                }
                emit_one(world);
            }
        }
        // The small tolerance covers rounding in the summed ticks, which may end just short of the
        // duration. Coming after the emission, it lets the final part of the duration still emit.
        if (cfg_.duration >= 0 && elapsed_ >= cfg_.duration - 1e-6) stop_system();
    }
}

std::vector<Vec2> ParticleSystem::particle_world_positions() const {
    std::vector<Vec2> out;
    out.reserve(particles_.size());
    Affine world = world_transform();
    for (const Particle& p : particles_) {
        switch (cfg_.position_type) {
            case PositionType::free:
                out.push_back(p.pos);
                break;
            case PositionType::relative:
                out.push_back(parent() ? parent()->world_transform().apply(p.pos) : p.pos);
                break;
            case PositionType::grouped:
                out.push_back(world.apply(p.pos));
                break;
        }
    }
    return out;
}

void ParticleSystem::draw(Renderer& r, const Affine& world) {
    if (particles_.empty() || degenerate(world)) return;
    const float tint_r = color_.r / 255.f, tint_g = color_.g / 255.f, tint_b = color_.b / 255.f;
    const float fade = opacity_ / 255.f;
    const bool grouped = cfg_.position_type == PositionType::grouped;
    // Maps particle positions to world space: the node's own transform for grouped, the parent's
    // for relative, and none for free, which is stored in world space.
    Affine space = grouped                                        ? world
                   : cfg_.position_type == PositionType::relative ? parent_world(world)
                                                                  : Affine::identity();
    // Clearing keeps the capacity, so the buffers are reused from frame to frame.
    verts_.clear();
    indices_.clear();
    for (const Particle& p : particles_) {
        Rgba8 c{to_byte(p.color.r * tint_r), to_byte(p.color.g * tint_g), to_byte(p.color.b * tint_b),
                to_byte(p.color.a * fade)};
        // Skipped before base is taken, so an invisible particle leaves no gap in the indices.
        if (c.a == 0 || p.size <= 0) continue;
        float h = p.size / 2;
        Affine rot = Affine::rotate(p.rotation);
        Vec2 corners[4] = {{-h, h}, {h, h}, {h, -h}, {-h, -h}};
        Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        Vec2 centre = grouped ? p.pos : space.apply(p.pos);
        int base = int(verts_.size());
        for (int k = 0; k < 4; ++k) {
            Vec2 q = centre + rot.apply_vector(corners[k]);
            // Grouped quads are built in the emitter's space and then transformed whole, so they
            // turn and stretch with it. For the others the centre is already in world space and
            // the corners are added unscaled.
            verts_.push_back({grouped ? world.apply(q) : q, c, uvs[k]});
        }
        // Two triangles share the diagonal from corner 0 to corner 2. The second quad has base 4
        // and gives 4, 5, 6 and 4, 6, 7.
        for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
    }
    if (indices_.empty()) return;
    r.draw_triangles(texture_.get(), verts_.data(), int(verts_.size()), indices_.data(), int(indices_.size()),
                     cfg_.blend);
}

}  // namespace stage
