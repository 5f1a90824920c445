#pragma once
#include <cstdint>
#include <mutex>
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

// What one entry makes, kept until the run writes the entries in manifest order.
struct Files {
    std::vector<std::pair<std::string, std::string>> required;  // all or none
    std::vector<std::pair<std::string, std::string>> if_free;   // written only when no entry claimed the name
    void add(std::string name, std::string bytes) { required.emplace_back(std::move(name), std::move(bytes)); }
};

// The fonts one worker uses: the label font at a few sizes and the colour emoji font for looks.
// Each worker has its own (a font is used by one thread at a time); opening and closing is serialised.
class Fonts {
public:
    explicit Fonts(std::string path, std::string emoji_path = {})
        : path_(std::move(path)), emoji_path_(std::move(emoji_path)) {}
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
    const std::string& path() const { return path_; }
    // Null when the font cannot be opened (logged once per run).
    void* at_size(int pt);
    // Null when the emoji font cannot be opened; `why` then says so (the entry logs it).
    void* emoji(std::string& why);

private:
    std::string path_, emoji_path_;
    std::vector<std::pair<int, void*>> open_;
    void* emoji_ = nullptr;
    std::string emoji_error_;
    bool failed_ = false, emoji_tried_ = false;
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
    std::string kind = "rect";  // rect | circle | ring | frame | holes | dot | hair
    double inner = 0.72;        // ring: inner radius over outer radius
    double inset_x = 0, inset_y = 0;  // frame: width of the border band
};

// Parsing helpers; each logs and returns nullopt on bad input. `what` names the entry in log lines.
std::optional<Colour> parse_colour(const json& v, const std::string& what);
Colour colour_for_name(const std::string& name);
std::optional<Shape> parse_shape(const json& entry, int w, int h, const std::string& what);
bool positive_size(const json& entry, const std::string& what, int& w, int& h);

// Draws a box of the given shape onto the canvas at the box, with `label` written in its middle when not empty
// (placeholders pass none: no picture shows its name).
void draw_labelled(Canvas& c, const Box& at, const Shape& shape, Colour fill, const std::string& label, Fonts& fonts);

// A look: one emoji drawn by the colour font, cropped to its visible pixels. Nullopt when the text is empty,
// not UTF-8, not in the font or the font is missing; `why` then says which. A look that is an object names a
// drawing (drawn.cpp), drawn w x h when a size is given.
std::optional<Canvas> render_look(const json& look, Fonts& fonts, std::string& why, int w = 0, int h = 0);
std::optional<Canvas> render_drawn(const json& look, int w, int h, Fonts& fonts, std::string& why);
// Draws src over the canvas, fitted inside the box keeping its aspect, centred.
void draw_fitted(Canvas& c, const Box& at, const Canvas& src);
// A short text (a level number) written large at the bottom middle of the box, light with a dark outline.
void draw_badge(Canvas& c, const Box& at, const std::string& text, Fonts& fonts);
// The part of a box a look takes over a backing of the given shape (inside a disc, a little in from a box).
Box look_room(const Box& at, const Shape& backing);
// Tools and targets (tip.cpp). The entry's tip, look placing, pieces and shadows are well formed (else logged).
bool tool_fields_ok(const json& entry, int w, int h, const std::string& what);
// With a `look_point`: draws the look (an emoji or a drawing, read by its visible box) turned, sized and set so
// that point lies on `look_at` (default: the tip); false when the entry does not place its look or it cannot stand
// there (it is then fitted as usual).
bool place_look(Canvas& c, const json& entry, const Canvas& look, const std::string& what);
// The entry's drawn `pieces`, each from its `from` to its `to` (default: the tip): those under the look, or with
// `over`, those over it.
void draw_pieces(Canvas& c, const json& entry, bool over, const std::string& what);
// The entry's `shadows`: boxes in the fill colour with a light rim and their look pressed in.
void draw_shadows(Canvas& c, const json& entry, Colour fill, Fonts& fonts, const std::string& what);
void fill_box(Canvas& c, const Box& b, Colour colour);
// One log line when nothing is drawn at the entry's tip.
void check_tip(const Canvas& c, const json& entry, const std::string& what);
// Hair: whether pixel (x, y) of a w x h box is on the lock, and its strands drawn over a drawn lock.
bool in_hair(int w, int h, int x, int y);
void draw_strands(Canvas& c, const Box& at, Colour ink);
// Draws a list of parts (shapes or looks at their centres, in the box's pixels) in order over the canvas;
// `base` is their colour unless a part gives its own. False (logged) on a bad part.
bool draw_parts(Canvas& c, const Box& at, const json& parts, Colour base, const std::string& what, Fonts& fonts);
// A picture entry's `parts`, over its `backing` (drawn as its shape) and fitted from its `parts_box` when given.
bool draw_figure(Canvas& c, const json& entry, Colour fill, const Shape& shape, const std::string& what,
                 Fonts& fonts);
// PNG bytes of the canvas ("" when encoding fails, logged).
std::string encode_png(const Canvas& c);

// The writers: each validates one manifest entry, logs and returns false when it skips it.
// They may run on several threads at once; the files are written later, in manifest order.
bool make_picture(const std::string& name, const json& entry, Files& out, Fonts& fonts);
bool make_skeleton(const std::string& name, const json& entry, Files& out, Fonts& fonts);
bool make_particle(const std::string& name, const json& entry, Files& out, Fonts& fonts);
bool make_sound(const std::string& name, const json& entry, Files& out);
bool make_font(const std::string& name, Files& out, const std::string& font_bytes);

// Speech for sounds that say a word: off, or espeak-ng (when built with it). Thread-safe.
void set_speech(bool on);
// 16-bit mono PCM samples of the text and their rate; false with `why` when it cannot be spoken.
bool speak(const std::string& text, std::vector<int16_t>& samples, uint32_t& rate, std::string& why);

// Serialises font opening and closing (the font library is shared by the workers).
std::mutex& font_lock();

// Names of a printf-style family ("Thumb_%d.png" over [1, 3]); empty (logged) when the pattern or range is bad.
std::vector<std::string> expand_family(const std::string& pattern, const json& range, const std::string& what);

// Code points of a UTF-8 text; false when it is not well-formed (overlongs, surrogates, cut sequences).
bool decode_utf8(const std::string& s, std::vector<uint32_t>& out);
// The text with every byte that is not UTF-8 replaced by U+FFFD (the JSON reader refuses such bytes).
inline constexpr const char* kReplacement = "\xef\xbf\xbd";
std::string repair_utf8(const std::string& s, int& replaced);

// Whether the file name is a plain relative name that stays inside the output folder.
bool safe_name(const std::string& name);
std::string lower_extension(const std::string& name);

}  // namespace assetgen
