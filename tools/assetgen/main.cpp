// assetgen --manifest FILE --out DIR [--font TTF] [--emoji TTF] [--jobs N] [--no-speech]
// Writes the placeholder assets the manifest lists; files whose bytes would not change are left alone.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <thread>

#include <SDL.h>
#include <SDL_ttf.h>

#include "assetgen.h"
#include "core/log.h"

using namespace assetgen;

namespace {

constexpr const char* kTag = "assetgen";

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened looks the same as an empty one; callers test for empty bytes
    // and treat both as missing.
    if (!in) return {};
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

enum class Kind { picture, sound, particle, skeleton, font, unknown };

// Judges by the extension alone. Run::one compares the result with the section an entry stands in,
// so a sound listed under pictures is refused before anything is made.
Kind kind_of(const std::string& name) {
    const std::string ext = lower_extension(name);
    if (ext == ".png" || ext == ".jpg") return Kind::picture;
    if (ext == ".mp3" || ext == ".wav") return Kind::sound;
    if (ext == ".plist") return Kind::particle;
    if (ext == ".json") return Kind::skeleton;
    if (ext == ".ttf" || ext == ".fnt") return Kind::font;
    return Kind::unknown;
}

// One accepted manifest entry. It owns a copy of its json, because the members that families()
// builds are gone after each turn of its loop.
struct Job {
    Kind kind;
    std::string name;
    json entry;
};

// The result for the job at the same index. ok starts false, so a job that made nothing is counted
// as skipped by commit's caller.
struct Done {
    bool ok = false;
    Files files;
};

// Works in two phases: section, families and one check entries and queue jobs, then make_all makes
// them all and writes the results. Workers touch neither out nor skipped, so both need no lock.
struct Run {
    Output out;
    std::string font_path, emoji_path, font_bytes;
    int skipped = 0;
    std::vector<Job> jobs;

    void one(Kind want, const std::string& name, const json& entry) {
        if (!safe_name(name)) {
            stage::log::warn(kTag, "\"%s\": not a plain relative file name, skipped", name.c_str());
        } else if (kind_of(name) != want) {
            // The object test below exempts fonts, whose entry may be a bare name.
            stage::log::warn(kTag, "%s: wrong extension for its section, skipped", name.c_str());
        } else if (want != Kind::font && !entry.is_object()) {
            stage::log::warn(kTag, "%s: entry must be an object, skipped", name.c_str());
        } else {
            jobs.push_back(Job{want, name, entry});
            return;
        }
        // Every refusal above falls through to this one count; an accepted entry has already
        // returned.
        ++skipped;
    }

    // The bytes a font entry copies: the --font, or the font its `like` names beside the --font (a condensed
    // face for a condensed font), when that can be read.
    std::string font_like(const Job& j) const {
        // A font listed as a plain string has no `like` and gets the --font's bytes.
        if (!j.entry.is_object() || !j.entry.contains("like")) return font_bytes;
        const json& like = j.entry["like"];
        if (!like.is_string() || !safe_name(like.get<std::string>())) {
            stage::log::warn(kTag, "%s: \"like\" is not a plain file name; the --font is copied", j.name.c_str());
            return font_bytes;
        }
        std::string bytes = read_file((std::filesystem::path(font_path).parent_path() / like.get<std::string>()).string());
        if (bytes.empty()) {
            stage::log::warn(kTag, "%s: no font %s beside the --font; the --font is copied", j.name.c_str(),
                             like.get<std::string>().c_str());
            return font_bytes;
        }
        return bytes;
    }

    // Runs on several threads at once over the same Run, so it is const and hands everything back
    // in Done. Fonts are passed in by the calling worker.
    Done make(const Job& j, Fonts& fonts) const {
        Done d;
        switch (j.kind) {
            case Kind::picture: d.ok = make_picture(j.name, j.entry, d.files, fonts); break;
            case Kind::sound: d.ok = make_sound(j.name, j.entry, d.files); break;
            case Kind::particle: d.ok = make_particle(j.name, j.entry, d.files, fonts); break;
            case Kind::skeleton: d.ok = make_skeleton(j.name, j.entry, d.files, fonts); break;
            case Kind::font: d.ok = make_font(j.name, d.files, font_like(j)); break;
            case Kind::unknown: break;
        }
        return d;
    }

    // Writes what one entry made; the first entry to claim a name keeps it.
    bool commit(const Job& j, Done& d) {
        if (!d.ok) return false;
        // An entry with several required files is all or nothing: the names are checked before the
        // first write, so a json is not written beside another entry's atlas. For a single file
        // put's result decides.
        if (d.files.required.size() > 1 &&
            std::any_of(d.files.required.begin(), d.files.required.end(),
                        [&](const auto& f) { return out.claimed(f.first); })) {
            stage::log::warn(kTag, "%s: its json, atlas or page name is taken by another entry, skipped",
                             j.name.c_str());
            return false;
        }
        bool ok = true;
        // put comes before && so that the remaining files are still written after one has failed.
        for (auto& [name, bytes] : d.files.required) ok = out.put(name, bytes) && ok;
        // Optional files give way to a name already claimed, and a failed write of one does not
        // make the entry count as skipped.
        for (auto& [name, bytes] : d.files.if_free)
            if (!out.claimed(name)) out.put(name, bytes);
        return ok;
    }

    // Makes every entry on `workers` threads, then writes them in manifest order.
    void make_all(int workers) {
        // Sized before any thread starts, so the slots never move. Each index is handled by one
        // worker, so the slots need no lock.
        std::vector<Done> done(jobs.size());
        // Hands out job numbers: next++ gives each index to exactly one worker, and a worker done
        // with a quick job simply takes the next, so slow jobs do not hold up the rest.
        std::atomic<std::size_t> next{0};
        std::function<void()> work = [&] {
            // Each worker builds its own Fonts, since drawing changes a font's state, such as the
            // outline draw_badge sets and resets; two threads on one font would disturb each
            // other.
            Fonts fonts(font_path, emoji_path);
            for (std::size_t i = next++; i < jobs.size(); i = next++) done[i] = make(jobs[i], fonts);
        };
        // No more workers than jobs, and at least one. The inner max keeps the upper limit from
        // dropping below the lower one with no jobs, which std::clamp does not allow. --jobs 0, or
        // a word that atoi reads as 0, becomes 1.
        workers = std::clamp(workers, 1, int(std::max<std::size_t>(jobs.size(), 1)));
        // SDL threads, so SDL frees what each keeps per thread (its error text) when it ends. A thread that
        // cannot start leaves its share to the others.
        std::vector<SDL_Thread*> threads;
        // SDL takes a plain function pointer, so the lambda captures nothing and receives work as
        // its argument. work lives on this stack frame, which stays until the threads are waited
        // for.
        auto run = [](void* w) {
            (*static_cast<std::function<void()>*>(w))();
            return 0;
        };
        // Counts from 1 because the calling thread is a worker itself; if no thread can be
        // started, it does all the jobs.
        for (int i = 1; i < workers; ++i)
            if (SDL_Thread* t = SDL_CreateThread(run, "assetgen", &work)) threads.push_back(t);
        work();
        // All threads must have ended before done is read below.
        for (SDL_Thread* t : threads) SDL_WaitThread(t, nullptr);
        // Writing on one thread in queue order makes the outcome of name clashes independent of
        // which worker finished first.
        for (std::size_t i = 0; i < jobs.size(); ++i)
            if (!commit(jobs[i], done[i])) ++skipped;
    }

    void section(const json& m, const char* key, Kind kind) {
        // A missing section is fine and not counted; one of the wrong type counts as a single
        // skip, however much it holds.
        if (!m.contains(key)) return;
        if (!m[key].is_object()) {
            stage::log::warn(kTag, "\"%s\" must be an object of name: entry, skipped", key);
            ++skipped;
            return;
        }
        for (const auto& [name, entry] : m[key].items()) one(kind, name, entry);
    }

    // A family's per-member list (`looks`, `texts`, `says`, `colors`): one per member in order, or none (logged once).
    static const json* per_member(const json& f, const char* key, std::size_t members, const std::string& what) {
        // Absent and wrong length both give null, but only the latter is logged. The pointer
        // returned points into f and is good only as long as f is.
        if (!f.contains(key)) return nullptr;
        if (f[key].is_array() && f[key].size() == members) return &f[key];
        stage::log::warn(kTag, "%s: %s must list one per member (%zu), left out", what.c_str(), key, members);
        return nullptr;
    }

    void families(const json& m) {
        if (!m.contains("families")) return;
        if (!m["families"].is_array()) {
            stage::log::warn(kTag, "\"families\" must be a list, skipped");
            ++skipped;
            return;
        }
        for (const json& f : m["families"]) {
            if (!f.is_object() || !f.contains("pattern") || !f["pattern"].is_string() || !f.contains("range")) {
                stage::log::warn(kTag, "a family needs a pattern and a range, skipped: %s", f.dump().c_str());
                ++skipped;
                continue;
            }
            const std::string pattern = f["pattern"].get<std::string>();
            // The pattern's extension decides the kind for the whole family; one() checks each
            // expanded name against it again.
            const Kind kind = kind_of(pattern);
            if (kind != Kind::picture && kind != Kind::sound && kind != Kind::particle) {
                stage::log::warn(kTag, "%s: families are pictures, sounds or particles, skipped", pattern.c_str());
                ++skipped;
                continue;
            }
            const auto names = expand_family(pattern, f["range"], pattern);
            // A family that expands to nothing counts as one skip, and the loop below then has no
            // turns.
            if (names.empty()) ++skipped;
            const json* looks = per_member(f, "looks", names.size(), pattern);
            const json* texts = per_member(f, "texts", names.size(), pattern);
            const json* says = per_member(f, "says", names.size(), pattern);
            const json* colours = per_member(f, "colors", names.size(), pattern);
            for (std::size_t i = 0; i < names.size(); ++i) {
                // Each member starts as a copy of the family, so shared settings carry over. The
                // lists are dropped and element i of each goes in under the singular key: with
                // looks [A, B], member 0 gets look A and member 1 look B, replacing any look the
                // family had.
                json member = f;
                for (const char* k : {"looks", "texts", "says", "colors"}) member.erase(k);
                if (looks) member["look"] = (*looks)[i];
                if (texts) member["text"] = (*texts)[i];
                if (says) member["say"] = (*says)[i];
                if (colours) member["color"] = (*colours)[i];
                one(kind, names[i], member);
            }
        }
    }
};

int usage() {
    std::fprintf(stderr,
                 "usage: assetgen --manifest FILE --out DIR [--font TTF] [--emoji TTF] [--jobs N] [--no-speech]\n");
    // The exit code for a wrong command line; a manifest or output folder that cannot be used
    // gives 1.
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string manifest_path, out_dir, font_path, emoji_path;
    // hardware_concurrency may return 0 when the count is unknown, so it is raised to 1; the
    // default stops at 8, while --jobs may ask for more.
    int workers = int(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
    for (int i = 1; i < argc; ++i) {
        // An option that stands last without its value matches none of the branches and ends in
        // usage().
        const bool has_value = i + 1 < argc;
        if (!std::strcmp(argv[i], "--manifest") && has_value) manifest_path = argv[++i];
        else if (!std::strcmp(argv[i], "--out") && has_value) out_dir = argv[++i];
        else if (!std::strcmp(argv[i], "--font") && has_value) font_path = argv[++i];
        else if (!std::strcmp(argv[i], "--emoji") && has_value) emoji_path = argv[++i];
        else if (!std::strcmp(argv[i], "--jobs") && has_value) workers = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--no-speech")) set_speech(false);
        else return usage();
    }
    if (manifest_path.empty() || out_dir.empty()) return usage();

    int replaced = 0;
    // Repaired before parsing because the JSON parser rejects invalid UTF-8, and one bad byte
    // would cost the whole manifest instead of the one text that holds it.
    const std::string text = repair_utf8(read_file(manifest_path), replaced);
    if (replaced > 0)
        stage::log::warn(kTag, "the manifest has %d bytes that are not UTF-8; the texts holding them are not drawn",
                         replaced);
    // The arguments mean no callback, no exceptions and comments allowed; a syntax error comes
    // back as a discarded value, tested next.
    json manifest = json::parse(text, nullptr, false, true);
    if (text.empty() || manifest.is_discarded() || !manifest.is_object()) {
        stage::log::error(kTag, "cannot read the manifest %s (missing, or not a JSON object)", manifest_path.c_str());
        return 1;
    }
    std::error_code ec;
    // The error code is only there to stop an exception; the is_directory test below decides, so a
    // folder that already exists is fine.
    std::filesystem::create_directories(out_dir, ec);
    if (!std::filesystem::is_directory(out_dir)) {
        stage::log::error(kTag, "cannot make the output folder %s", out_dir.c_str());
        return 1;
    }
    if (TTF_Init() != 0) stage::log::warn(kTag, "no TTF support (%s); pictures get no labels", TTF_GetError());

    int skipped = 0, files = 0, written = 0;
    {
        // The block ends Run, and with it the output and the queued jobs, before TTF_Quit. The
        // workers' Fonts are gone even earlier, when make_all returns.
        Run run{Output(out_dir), font_path, emoji_path, {}, 0, {}};
        if (!font_path.empty()) run.font_bytes = read_file(font_path);
        if (run.font_bytes.empty()) stage::log::warn(kTag, "no usable --font; labels and font copies are skipped");
        // Pictures first, so a particle texture may be a declared picture.
        run.section(manifest, "pictures", Kind::picture);
        // Queue order is write order, so a picture listed by itself comes before a family member
        // of the same name.
        run.families(manifest);
        run.section(manifest, "skeletons", Kind::skeleton);
        run.section(manifest, "particles", Kind::particle);
        run.section(manifest, "sounds", Kind::sound);
        if (manifest.contains("fonts")) {
            if (manifest["fonts"].is_array()) {
                for (const json& f : manifest["fonts"]) {
                    // A bare name is passed as its own entry; an object may add `like`, which
                    // font_like reads.
                    if (f.is_string()) run.one(Kind::font, f.get<std::string>(), f);
                    else if (f.is_object() && f.contains("name") && f["name"].is_string())
                        run.one(Kind::font, f["name"].get<std::string>(), f);
                    else {
                        stage::log::warn(kTag, "fonts are listed by name, skipped: %s", f.dump().c_str());
                        ++run.skipped;
                    }
                }
            } else {
                stage::log::warn(kTag, "\"fonts\" must be a list of names, skipped");
                ++run.skipped;
            }
        }
        // Must come after all the queueing and after font_bytes is read, as the workers use both
        // without a lock.
        run.make_all(workers);
        skipped = run.skipped;
        files = run.out.files();
        written = run.out.written();
    }
    TTF_Quit();
    stage::log::info(kTag, "%d files (%d rewritten), %d entries skipped", files, written, skipped);
    // Skipped entries do not make the run fail; they show in the log and in the count above.
    return 0;
}
