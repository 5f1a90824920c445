// Every asset name the game's code uses is declared in assets/manifest.json, and the generated folder has them all.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A literal keeps its place so that a failure can point to the source. As escapes stay raw, a text
// written with an escaped quote at its end finishes in that quote and not in an extension.
struct Literal {
    std::string text;   // as written between the quotes, escapes untouched
    std::string where;  // file:line
};

// The string literals of a C++ source, skipping comments and character literals.
std::vector<Literal> string_literals(const std::string& src, const std::string& file) {
    std::vector<Literal> out;
    int line = 1;
    std::size_t i = 0;
    const std::size_t n = src.size();
    // Starts with `i` on the opening quote and leaves it one past the closing one. A backslash is
    // taken together with the character after it, so an escaped quote does not end the literal. A
    // null `text` skips without collecting.
    auto skip_quoted = [&](char quote, std::string* text) {
        ++i;
        while (i < n && src[i] != quote && src[i] != '\n') {
            if (src[i] == '\\' && i + 1 < n) {
                if (text) *text += src[i];
                ++i;
            }
            if (text) *text += src[i];
            ++i;
        }
        ++i;
    };
    while (i < n) {
        const char c = src[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == '/' && i + 1 < n && src[i + 1] == '/') {
            while (i < n && src[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
            i += 2;
            while (i + 1 < n && !(src[i] == '*' && src[i + 1] == '/')) {
                // Lines inside a block comment still count, or the places of all later literals
                // would be too low.
                if (src[i] == '\n') ++line;
                ++i;
            }
            i += 2;
        } else if (c == '\'' && i > 0 && std::isdigit(static_cast<unsigned char>(src[i - 1]))) {
            // Taken as a character literal, the last mark in 4'294'967'295 would swallow the rest
            // of its line and hide any name there.
            ++i;  // digit separator, as in 4'294'967'295
        } else if (c == '\'') {
            skip_quoted('\'', nullptr);
        } else if (c == '"') {
            Literal lit;
            lit.where = file + ":" + std::to_string(line);
            skip_quoted('"', &lit.text);
            out.push_back(std::move(lit));
        } else {
            ++i;
        }
    }
    return out;
}

// Kept in lower case, because the text is lowered before the comparison. Each entry has its one
// dot at the front, so at most one can fit a text and their order does not matter.
const std::vector<std::string>& asset_extensions() {
    static const std::vector<std::string> exts{".png", ".jpg", ".json", ".atlas", ".mp3",
                                               ".wav", ".plist", ".ttf", ".fnt"};
    return exts;
}

// The asset extension the text ends with (lower case), or "".
std::string asset_extension(const std::string& text) {
    // Just a copy is lowered: "Bold.TTF" gives ".ttf" while the caller's text keeps its case for
    // the exact lookup. "x.png.bak" gives "".
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const std::string& e : asset_extensions())
        if (lower.size() >= e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0) return e;
    return "";
}

// undeclared() looks a literal with a percent sign up in `patterns`, and any other in `names` and
// then `outputs`. All three compare exactly, case included.
struct Declared {
    std::set<std::string> names;     // every file the game may ask for (family members included)
    std::set<std::string> patterns;  // family patterns, as written
    std::set<std::string> outputs;   // written by the game at run time, not generated
};

// The names a printf-style family stands for (%d conversions, with flags and width).
std::vector<std::string> expand(const std::string& pattern, const json& range) {
    static const std::regex conv("%[-0]*[0-9]*d");
    std::vector<std::string> pieces;  // each piece holds one conversion; the last holds none
    std::size_t from = 0;
    for (auto it = std::sregex_iterator(pattern.begin(), pattern.end(), conv); it != std::sregex_iterator(); ++it) {
        const std::size_t end = std::size_t(it->position() + it->length());
        // A piece runs from the end of the last conversion to the end of this one.
        // "Cake_%d_%02d.png" gives "Cake_%d" and "_%02d", with ".png" left as the tail.
        pieces.push_back(pattern.substr(from, end - from));
        from = end;
    }
    const std::string tail = pattern.substr(from);
    std::vector<std::pair<int, int>> ranges;
    // A single conversion may have a flat range such as [1, 3]. Otherwise the range is a list of
    // pairs, one for each conversion in order, such as [[1, 2], [1, 3]].
    if (pieces.size() == 1 && range.size() == 2 && range[0].is_number()) {
        ranges.emplace_back(range[0].get<int>(), range[1].get<int>());
    } else {
        for (const json& r : range) ranges.emplace_back(r[0].get<int>(), r[1].get<int>());
    }
    // An empty result marks a pattern without conversions or with the wrong number of ranges;
    // declared() turns it into a failure.
    if (pieces.empty() || ranges.size() != pieces.size()) return {};
    // Starts from one empty prefix and extends all prefixes by each value of the next range, both
    // ends included. Ranges [1, 2] and [1, 3] give 2 and then 6 names.
    std::vector<std::string> names{""};
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        std::vector<std::string> next;
        for (const std::string& prefix : names)
            for (int v = ranges[k].first; v <= ranges[k].second; ++v) {
                char buf[256];
                std::snprintf(buf, sizeof buf, pieces[k].c_str(), v);
                next.push_back(prefix + buf);
            }
        names = std::move(next);
    }
    char unescaped[256];
    std::snprintf(unescaped, sizeof unescaped, tail.c_str(), 0);  // a tail holds no conversion, only %%
    for (std::string& s : names) s += unescaped;
    return names;
}

// A file that cannot be opened gives an empty string, not an error. Parsing that fails in turn,
// which is how load_manifest notices a missing manifest.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

json load_manifest() {
    const fs::path path = fs::path(STAGE_SOURCE_DIR) / "assets" / "manifest.json";
    // The last two arguments turn exceptions off and allow comments in the JSON. A failed parse
    // then yields a discarded value, which is not an object, and the caller goes on with an empty
    // manifest after the failure is recorded.
    json m = json::parse(read_file(path), nullptr, false, true);
    EXPECT_TRUE(m.is_object()) << path << " is missing or not a JSON object";
    return m.is_object() ? m : json::object();
}

Declared declared(const json& m) {
    Declared d;
    // A section that is left out counts as empty, so the loops need no checks of their own.
    auto section = [&](const char* key) { return m.contains(key) ? m[key] : json::object(); };
    for (const char* key : {"pictures", "particles", "sounds"}) {
        // The copy needs a name: items() refers to the object it is called on, and a temporary
        // would be gone before the loop body ran.
        const json entries = section(key);
        for (const auto& [name, entry] : entries.items()) d.names.insert(name);
    }
    const json particles = section("particles"), skeletons = section("skeletons");
    // A particle that names no texture adds particle_dot.png to the files that must exist.
    for (const auto& [name, entry] : particles.items())
        d.names.insert(entry.value("texture", std::string("particle_dot.png")));
    // One skeleton entry stands for three files. Unless the entry names others, "baby.json" also
    // brings in "baby.atlas" and "baby.png".
    for (const auto& [name, entry] : skeletons.items()) {
        d.names.insert(name);
        d.names.insert(entry.value("atlas", fs::path(name).replace_extension(".atlas").string()));
        d.names.insert(entry.value("page", fs::path(name).replace_extension(".png").string()));
    }
    const json fonts = m.value("fonts", json::array()), families = m.value("families", json::array()),
               outputs = m.value("outputs", json::array());
    // A font may be a plain string or an object with a "name".
    for (const json& f : fonts) d.names.insert(f.is_object() ? f.value("name", std::string()) : f.get<std::string>());
    for (const json& f : families) {
        const std::string pattern = f.value("pattern", std::string());
        d.patterns.insert(pattern);
        const auto names = expand(pattern, f.value("range", json::array()));
        EXPECT_FALSE(names.empty()) << "family " << pattern << " expands to nothing";
        d.names.insert(names.begin(), names.end());
    }
    for (const json& f : outputs) d.outputs.insert(f.get<std::string>());
    return d;
}

// One line per asset literal the manifest does not account for.
std::vector<std::string> undeclared(const std::vector<Literal>& literals, const Declared& d) {
    std::vector<std::string> problems;
    for (const Literal& lit : literals) {
        const std::string ext = asset_extension(lit.text);
        if (ext.empty()) continue;
        // A bare extension such as ".png" shows that the name is put together at run time, so
        // there is no full name to look up.
        if (lit.text.size() == ext.size() || lit.text.back() == '/') {
            problems.push_back(lit.where + ": \"" + lit.text +
                               "\" builds a name from pieces, which cannot be checked; write it as a printf-style "
                               "pattern and declare it as a family");
        } else if (lit.text.find('%') != std::string::npos) {
            // The pattern's text is compared, not what it expands to: "Thumb_%02d.png" is reported
            // even when "Thumb_%d.png" is declared.
            if (!d.patterns.count(lit.text))
                problems.push_back(lit.where + ": pattern \"" + lit.text + "\" is not a declared family");
        } else if (!d.names.count(lit.text) && !d.outputs.count(lit.text)) {
            problems.push_back(lit.where + ": \"" + lit.text + "\" is not in the manifest");
        }
    }
    return problems;
}

// Each line brings its own line break in front, so the list starts below the message and an empty
// list adds nothing.
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += "\n  " + l;
    return s;
}

TEST(ManifestCheck, ReadsLiteralsAsTheCompilerDoes) {
    const std::string src =
        "// \"in_comment.png\"\n"
        "/* \"in_block.mp3\"\n \"still_block.png\" */\n"
        "char q = '\"'; char e = '\\''; play(\"tap.mp3\");\n"
        "const auto big = 4'294'967'295u; show(\"after_separator.png\");\n"
        "log(\"said \\\"hi.png\\\"\");\n"
        "pic(\"Thumb_%d.png\"); font(\"Bold.TTF\"); key(\"LevelNo%d\"); bak(\"x.png.bak\");\n"
        "thumb(\"Thumb_\" + std::to_string(n) + \".png\");\n";
    const auto lits = string_literals(src, "Sample.cpp");
    std::vector<std::string> assets;
    for (const Literal& l : lits)
        if (!asset_extension(l.text).empty()) assets.push_back(l.text + "@" + l.where);
    // The name inside escaped quotes, the key and the .bak file are left out because their raw
    // text does not end in an asset extension. The bare ".png" stays in, so that undeclared() can
    // report it.
    const std::vector<std::string> want{
        "tap.mp3@Sample.cpp:4", "after_separator.png@Sample.cpp:5", "Thumb_%d.png@Sample.cpp:7",
        "Bold.TTF@Sample.cpp:7", ".png@Sample.cpp:8"};
    EXPECT_EQ(assets, want);
}

TEST(ManifestCheck, ReportsEveryUnaccountedName) {
    Declared d;
    d.names = {"tap.mp3", "Thumb_1.png", "Thumb_2.png", "Bold.TTF"};
    d.patterns = {"Thumb_%d.png"};
    d.outputs = {"Shot.png"};
    const std::vector<Literal> lits{
        {"tap.mp3", "A.cpp:1"},        {"Thumb_%d.png", "A.cpp:2"}, {"Shot.png", "A.cpp:3"},
        {"Bold.TTF", "A.cpp:4"},       {"missing.png", "A.cpp:5"},  {"Thumb_%02d.png", "A.cpp:6"},
        {"Other_%d.png", "A.cpp:7"},   {".png", "A.cpp:8"},         {"bold.ttf", "A.cpp:9"},
        {"LevelNo%d", "A.cpp:10"},     {"Thumb_3.png", "A.cpp:11"}};
    const auto problems = undeclared(lits, d);
    std::vector<std::string> where;
    // "A.cpp:" takes up the first 6 characters, so the search from there finds the colon after the
    // line number: "A.cpp:11: ..." is cut to "A.cpp:11".
    for (const std::string& p : problems) where.push_back(p.substr(0, p.find(':', 6)));
    // Names are exact: a case change, a different width or an unknown family all count as missing.
    const std::vector<std::string> want{"A.cpp:5", "A.cpp:6", "A.cpp:7", "A.cpp:8", "A.cpp:9", "A.cpp:11"};
    EXPECT_EQ(where, want) << joined(problems);
}

TEST(Manifest, DeclaresEveryAssetNameTheGameUses) {
    const Declared d = declared(load_manifest());
    std::vector<Literal> literals;
    int sources = 0;
    const fs::path classes = fs::path(STAGE_SOURCE_DIR) / "Classes";
    std::vector<fs::path> files;
    // The directory is checked first because the iterator throws on a missing one. Without it no
    // files are gathered and the test is skipped, not failed.
    if (fs::is_directory(classes))
        for (const auto& e : fs::recursive_directory_iterator(classes))
            if (e.path().extension() == ".cpp" || e.path().extension() == ".h") files.push_back(e.path());
    // Directory order is not specified; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
        ++sources;
        const auto lits = string_literals(read_file(p), "Classes/" + fs::relative(p, classes).string());
        literals.insert(literals.end(), lits.begin(), lits.end());
    }
    if (sources == 0) GTEST_SKIP() << "no game sources yet";
    const auto problems = undeclared(literals, d);
    EXPECT_TRUE(problems.empty()) << problems.size() << " asset name(s) missing from assets/manifest.json:"
                                  << joined(problems);
}

TEST(Manifest, GeneratedFolderHoldsEveryDeclaredFile) {
    const json m = load_manifest();
    const Declared d = declared(m);
    // With no names the loop below would have nothing to check and the test would pass.
    ASSERT_FALSE(d.names.empty());
    std::vector<std::string> missing;
    for (const std::string& name : d.names) {
        const fs::path p = fs::path(STAGE_TEST_ASSETS) / name;
        std::error_code ec;
        // The error_code overloads keep a missing file from throwing. An empty file counts as
        // missing too.
        if (!fs::is_regular_file(p, ec) || fs::file_size(p, ec) == 0) missing.push_back(name);
    }
    for (const std::string& name : d.outputs)
        if (d.names.count(name)) missing.push_back(name + " (listed both as an output and as an asset)");
    EXPECT_TRUE(missing.empty()) << missing.size() << " declared file(s) not generated in " << STAGE_TEST_ASSETS
                                 << ":" << joined(missing);
}

}  // namespace

// A name declared twice in one object keeps only its last entry: the first is silently dropped.
TEST(Manifest, DeclaresEachNameOnce) {
    const fs::path path = fs::path(STAGE_SOURCE_DIR) / "assets" / "manifest.json";
    // One set of keys for each object still open, innermost last. The same key in two different
    // objects, such as "texture" in two particles, is therefore no duplicate.
    std::vector<std::set<std::string>> open;
    std::vector<std::string> twice;
    // Watches the keys as they are read, since the finished object no longer shows that one was
    // repeated.
    json::parser_callback_t check = [&](int, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::object_start) open.emplace_back();
        if (event == json::parse_event_t::object_end && !open.empty()) open.pop_back();
        if (event == json::parse_event_t::key && !open.empty() && !open.back().insert(parsed.get<std::string>()).second)
            twice.push_back(parsed.get<std::string>());
        // True keeps the value in the result; the callback only looks and filters nothing out.
        return true;
    };
    const json m = json::parse(read_file(path), check, false, true);
    // A parse that broke off early could leave the list of repeats empty, so the result is checked
    // first.
    ASSERT_TRUE(m.is_object());
    EXPECT_TRUE(twice.empty()) << twice.size() << " name(s) declared twice:" << joined(twice);
}
