// Particle files with hostile numbers: the system stays bounded in size and each tick ends.
#include <gtest/gtest.h>

#include <string>

#include "core/object.h"
#include "particle/particle_system.h"

using stage::ParticleConfig;
using stage::ParticleSystem;

namespace {

// The keys go in as raw text, so a test can place values in the file that no number type would
// hold.
std::string plist(const std::string& keys) { return "<plist><dict>" + keys + "</dict></plist>"; }

// Parsing must succeed even with absurd numbers: they are brought into range one by one and do not
// make the file unreadable.
ParticleConfig parsed(const std::string& keys) {
    ParticleConfig c;
    EXPECT_TRUE(ParticleConfig::parse(plist(keys), c, "test.plist"));
    return c;
}

}  // namespace

// The limit is 10000. A value such as 3e9 is beyond a 32-bit int, so it has to be limited before
// the conversion, which is undefined out of range. Negative values and NaN become 0.
TEST(ParticleLimits, HugeOrUnreadableParticleCountsAreCapped) {
    struct Case {
        const char* value;
        int want;
    } cases[] = {
        {"60", 60}, {"2000000000", 10000}, {"1e30", 10000}, {"3e9", 10000}, {"-5", 0}, {"nan", 0}, {"inf", 10000},
    };
    for (const Case& c : cases) {
        ParticleConfig cfg = parsed(std::string("<key>max_particles</key><real>") + c.value + "</real>");
        EXPECT_EQ(cfg.max_particles, c.want) << c.value;
    }
}

TEST(ParticleLimits, EndlessRatesWithDeadParticlesFinishEachTick) {
    // Every emission is refused (life 0 or NaN) while the rate asks for ever more: each tick must end.
    for (const char* life : {"0", "nan", "-1"}) {
        for (const char* rate : {"inf", "1e30"}) {
            ParticleConfig cfg = parsed(std::string("<key>max_particles</key><integer>50</integer><key>rate</key><real>") +
                                        rate + "</real><key>life</key><real>" + life + "</real>");
            stage::Ref<ParticleSystem> ps(ParticleSystem::create(cfg));
            for (int i = 0; i < 5; ++i) ps->step_media(1.0 / 60);
            EXPECT_EQ(ps->particle_count(), 0) << "life " << life << ", rate " << rate;
        }
    }
    // No harness drains the pool here, so the test does it.
    stage::AutoreleasePool::drain();
}

// One tick must fill all 40 places and then stop asking. With a life of 5 seconds nothing has died
// by the second tick, so the count stays.
TEST(ParticleLimits, AnEndlessRateFillsTheSystemAndNoMore) {
    ParticleConfig cfg = parsed(
        "<key>max_particles</key><integer>40</integer><key>rate</key><real>inf</real>"
        "<key>life</key><real>5</real>");
    stage::Ref<ParticleSystem> ps(ParticleSystem::create(cfg));
    ps->step_media(1.0 / 60);
    EXPECT_EQ(ps->particle_count(), 40);
    ps->step_media(1.0 / 60);
    EXPECT_EQ(ps->particle_count(), 40);
    stage::AutoreleasePool::drain();
}
