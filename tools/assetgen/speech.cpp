// Sounds that say a word: espeak-ng speaks the text into samples (when the build found it).
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "assetgen.h"

#ifdef ASSETGEN_SPEECH
#include <espeak-ng/speak_lib.h>
#endif

namespace assetgen {

namespace {
// Atomic because speak() reads it before taking the speech lock.
std::atomic<bool> g_speech_on{true};

// Drops the near-silence around the words, keeping a few milliseconds either side.
[[maybe_unused]] void trim(std::vector<int16_t>& s, uint32_t rate) {
    constexpr int kQuiet = 300;
    const auto loud = [](int16_t v) { return std::abs(int(v)) > kQuiet; };
    const auto first = std::find_if(s.begin(), s.end(), loud);
    if (first == s.end()) return;
    // base() of the reverse iterator points one past the last loud sample, so first and last form
    // a normal half-open range. The padding is 10 ms, 220 samples at 22050 Hz, cut short where the
    // buffer ends.
    const auto last = std::find_if(s.rbegin(), s.rend(), loud).base();
    const std::ptrdiff_t pad = rate / 100;
    const auto from = first - std::min(pad, first - s.begin());
    const auto to = last + std::min(pad, s.end() - last);
    // The new vector is built completely before it replaces `s`, which the iterators still point
    // into.
    s = std::vector<int16_t>(from, to);
}

#ifdef ASSETGEN_SPEECH
std::mutex g_speech;  // the speech library keeps global state
// Together with g_into this is guarded by g_speech. A failed start stays at -1, so later calls
// give up at once instead of trying again.
int g_rate = 0;       // > 0 once ready, < 0 when it failed
std::vector<int16_t>* g_into = nullptr;

// Called by the library with each block of samples during synthesis; returning 0 asks it to go on.
int collect(short* wav, int count, espeak_EVENT*) {
    if (wav && count > 0 && g_into) g_into->insert(g_into->end(), wav, wav + count);
    return 0;
}
#endif
}  // namespace

void set_speech(bool on) { g_speech_on = on; }

// Cheap checks on the text and the switch come first, so the library is not started for input that
// would be refused anyway. Each false return sets `why`.
bool speak(const std::string& text, std::vector<int16_t>& samples, uint32_t& rate, std::string& why) {
    std::vector<uint32_t> cps;
    if (!decode_utf8(text, cps) || text.find(kReplacement) != std::string::npos) {
        why = "say is not valid UTF-8";
        return false;
    }
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        why = "empty say";
        return false;
    }
    if (!g_speech_on) {
        why = "speech is off";
        return false;
    }
#ifdef ASSETGEN_SPEECH
    std::lock_guard<std::mutex> lock(g_speech);
    if (g_rate == 0) {
        // Returns the sample rate in Hz, which is later handed out as `rate`. The DONT_EXIT option
        // makes missing voice data an error return instead of ending the process.
        g_rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (g_rate <= 0 || espeak_SetVoiceByName("en") != EE_OK) g_rate = -1;
        else espeak_SetSynthCallback(collect);
    }
    if (g_rate < 0) {
        why = "espeak-ng cannot start (no voice data?)";
        return false;
    }
    samples.clear();
    g_into = &samples;
    // The size counts the terminating zero, hence the + 1.
    const espeak_ERROR rc = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                                         nullptr, nullptr);
    espeak_Synchronize();
    // The vector belongs to the caller, so the pointer must not outlive this call.
    g_into = nullptr;
    rate = uint32_t(g_rate);
    trim(samples, rate);
    if (rc != EE_OK || samples.empty()) {
        why = "espeak-ng said nothing";
        return false;
    }
    return true;
#else
    (void)samples;
    (void)rate;
    why = "built without espeak-ng";
    return false;
#endif
}

}  // namespace assetgen
