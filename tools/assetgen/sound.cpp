/*
 * Builds sound and font assets in memory and adds their bytes to the output collection under the
 * requested name. A sound takes one of two routes: spoken samples from speak(), or a sine tone
 * computed here, which also steps in when speaking fails. Both routes end in the same WAV writer,
 * so they differ only in samples and rate. A false return means nothing was added for that name.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "assetgen.h"
#include "core/log.h"

namespace assetgen {

constexpr const char* kTag = "assetgen";

namespace {
void put_u32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xff);
}
void put_u16(std::string& s, uint16_t v) {
    s += char(v & 0xff);
    s += char(v >> 8);
}
}  // namespace

namespace {
std::string wav_of(const std::vector<int16_t>& samples, uint32_t rate) {
    const auto frames = uint32_t(samples.size());
    std::string wav;
    wav.reserve(44 + frames * 2);
    wav += "RIFF";
    // The RIFF size leaves out the first 8 bytes of the file: 100 frames give 236 here, 200 in the
    // data chunk and a file of 244 bytes.
    put_u32(wav, 36 + frames * 2);
    wav += "WAVEfmt ";
    put_u32(wav, 16);
    put_u16(wav, 1);  // PCM
    put_u16(wav, 1);  // mono
    put_u32(wav, rate);
    put_u32(wav, rate * 2);
    put_u16(wav, 2);
    put_u16(wav, 16);
    wav += "data";
    put_u32(wav, frames * 2);
    for (int16_t v : samples) put_u16(wav, uint16_t(v));
    return wav;
}
}  // namespace

// A short sine tone, or the `say` text spoken, as 16-bit mono PCM in a RIFF/WAVE container (the mixer finds the
// format from the bytes, so the file may carry an .mp3 name).
bool make_sound(const std::string& name, const json& entry, Files& out) {
    double seconds = 0.3;
    if (entry.contains("seconds")) {
        // Runs before `say` is looked at, so a bad length drops a spoken entry too. The negated
        // comparison also refuses NaN.
        if (!entry["seconds"].is_number() || !(entry["seconds"].get<double>() > 0)) {
            stage::log::warn(kTag, "%s: seconds must be a number above 0, skipped", name.c_str());
            return false;
        }
        seconds = entry["seconds"].get<double>();
    }
    if (entry.contains("say")) {
        std::string why = "say must be a text";
        std::vector<int16_t> samples;
        uint32_t rate = 0;
        // A `say` that is not a string never reaches speak(), so `why` keeps its first text;
        // otherwise speak() replaces it when it fails.
        if (entry["say"].is_string() && speak(entry["say"].get<std::string>(), samples, rate, why)) {
            out.add(name, wav_of(samples, rate));
            return true;
        }
        stage::log::warn(kTag, "%s: %s; a tone instead", name.c_str(), why.c_str());
    }
    if (seconds < 0.1 || seconds > 1.0) {
        stage::log::info(kTag, "%s: %.3f s kept to a tone of 0.1 to 1 s", name.c_str(), seconds);
        seconds = std::clamp(seconds, 0.1, 1.0);
    }
    constexpr uint32_t rate = 22050;
    const uint32_t frames = uint32_t(std::lround(seconds * rate));
    // Pitch from the name, so sounds are told apart by ear.
    uint32_t hash = 2166136261u;
    // FNV-1a over the name: the same name keeps its pitch from run to run, a whole number from 330
    // to 880 Hz.
    for (unsigned char ch : name) hash = (hash ^ ch) * 16777619u;
    const double freq = 330.0 + (hash % 551);
    const double fade = 0.005 * rate;
    std::vector<int16_t> samples(frames);
    for (uint32_t i = 0; i < frames; ++i) {
        // Ramps of 5 ms (about 110 frames) at both ends; the first and last samples are exactly 0,
        // so the tone starts and stops without a click.
        const double env = std::min({1.0, i / fade, (frames - 1 - i) / fade});
        const double v = 0.3 * env * std::sin(2 * std::numbers::pi * freq * i / rate);
        samples[i] = int16_t(std::lround(v * 32767));
    }
    out.add(name, wav_of(samples, rate));
    return true;
}

bool make_font(const std::string& name, Files& out, const std::string& font_bytes) {
    if (font_bytes.empty()) {
        stage::log::warn(kTag, "%s: no system font to copy, skipped", name.c_str());
        return false;
    }
    out.add(name, font_bytes);
    return true;
}

}  // namespace assetgen
