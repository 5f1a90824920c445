// Particle property list from bytes; a system made from it runs and draws for a few seconds of ticks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_common.h"
#include "render/texture.h"
#include "particle/particle_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet();
    const std::string xml(reinterpret_cast<const char*>(data), size);
    stage::ParticleConfig cfg;
    if (stage::ParticleConfig::parse(xml, cfg, "fuzz.plist")) {
        stage::Ref<stage::ParticleSystem> ps(stage::ParticleSystem::create(cfg));
        ps->set_position({100, 100});
        fuzz::animate(ps.get(), 20, 0.1);
        ps->set_scale(2, 0.5f);
        ps->reset_system();
        fuzz::animate(ps.get(), 5, 0.1);
        ps->stop_system();
        fuzz::animate(ps.get(), 5, 0.5);
    }
    stage::AutoreleasePool::drain();
    // Every garbage page name would stay in the picture cache for the process; a game asks for a fixed set.
    stage::textures().clear();
    return 0;
}
