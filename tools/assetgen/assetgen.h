#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Placeholder asset generator: shared pieces of the writers.
namespace assetgen {

using json = nlohmann::json;

struct Colour {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Where the files go and what has been written so far.
class Output {
public:
    explicit Output(std::string dir) : dir_(std::move(dir)) {}
    // Writes name under the output folder unless the file already holds exactly these bytes.
    // A name claimed earlier in this run is refused (logged), so duplicates cannot overwrite each other.
    bool put(const std::string& name, const std::string& bytes);
    bool claimed(const std::string& name) const;
    int files() const { return files_; }
    int written() const { return written_; }

private:
    std::string dir_;
    std::vector<std::string> names_;
    int files_ = 0;
    int written_ = 0;
};

// Labels: the system font at a few small sizes.
class Fonts {
public:
    explicit Fonts(std::string path) : path_(std::move(path)) {}
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
    const std::string& path() const { return path_; }
    // Null when the font cannot be opened (logged once).
    void* at_size(int pt);

private:
    std::string path_;
    std::vector<std::pair<int, void*>> open_;
    bool failed_ = false;
};

// RGBA8 picture, top row first.
struct Canvas {
    int w = 0, h = 0;
    std::vector<uint8_t> px;  // w * h * 4

    Canvas(int w_, int h_) : w(w_), h(h_), px(std::size_t(w_) * std::size_t(h_) * 4, 0) {}
    uint8_t* at(int x, int y) { return px.data() + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4; }
};

// Box inside a canvas, top-left origin.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

// A shape mask plus where its label may go.
struct Shape {
    std::string kind = "rect";  // rect | circle | ring | frame | holes
    double inner = 0.72;        // ring: inner radius over outer radius
    double inset_x = 0, inset_y = 0;  // frame: width of the border band
};

// Parsing helpers; each logs and returns nullopt on bad input. `what` names the entry in log lines.
std::optional<Colour> parse_colour(const json& v, const std::string& what);
Colour colour_for_name(const std::string& name);
std::optional<Shape> parse_shape(const json& entry, int w, int h, const std::string& what);
bool positive_size(const json& entry, const std::string& what, int& w, int& h);

// Draws a labelled box of the given shape onto the canvas at the box.
void draw_labelled(Canvas& c, const Box& at, const Shape& shape, Colour fill, const std::string& label, Fonts& fonts);
// PNG bytes of the canvas ("" when encoding fails, logged).
std::string encode_png(const Canvas& c);

// The writers: each validates one manifest entry, logs and returns false when it skips it.
bool make_picture(const std::string& name, const json& entry, Output& out, Fonts& fonts);
bool make_skeleton(const std::string& name, const json& entry, Output& out, Fonts& fonts);
bool make_particle(const std::string& name, const json& entry, Output& out, Fonts& fonts);
bool make_sound(const std::string& name, const json& entry, Output& out);
bool make_font(const std::string& name, Output& out, const std::string& font_bytes);

// Names of a printf-style family ("Thumb_%d.png" over [1, 3]); empty (logged) when the pattern or range is bad.
std::vector<std::string> expand_family(const std::string& pattern, const json& range, const std::string& what);

// Whether the file name is a plain relative name that stays inside the output folder.
bool safe_name(const std::string& name);
std::string lower_extension(const std::string& name);

}  // namespace assetgen
