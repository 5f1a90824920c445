#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/color.h"
#include "core/math.h"
#include "core/object.h"
#include "render/renderer.h"
#include "scene/node.h"

namespace stage {

class Texture;

// --- shared data ------------------------------------------------------------

struct BoneData {
    std::string name;
    int parent = -1;  // index into bones, parents listed first
    float x = 0, y = 0, rotation = 0, scale_x = 1, scale_y = 1;
};

struct AtlasRegion {
    std::string name;
    int page = 0;
    int x = 0, y = 0, w = 0, h = 0;  // pixels, top-left origin
};

// A textured rectangle centred on its local origin, in its bone's space.
struct RegionAttachment {
    std::string name;
    std::string region;
    int region_index = -1;  // into SkeletonData::regions(), -1 when the atlas lacks it
    float x = 0, y = 0, rotation = 0, scale_x = 1, scale_y = 1, width = 0, height = 0;
};

struct SlotData {
    std::string name;
    int bone = 0;
    Rgba color;
    int attachment = -1;                        // setup attachment: index into the slot's attachments, -1 = none
    std::vector<RegionAttachment> attachments;  // default skin entries of this slot
    int find_attachment(const std::string& name) const;
};

struct ClipInfo {
    std::string name;
    float duration = 0;
};

// Keyframes: time then values.
struct Key1 {
    float t, v;
};
struct Key2 {
    float t, x, y;
};
struct Key4 {
    float t, r, g, b, a;
};
struct KeyName {
    float t;
    int attachment;
};  // -1 = none

struct BoneTimeline {
    int bone = 0;
    std::vector<Key1> rotate;
    std::vector<Key2> translate;
    std::vector<Key2> scale;
};

struct SlotTimeline {
    int slot = 0;
    std::vector<Key4> color;
    std::vector<KeyName> attachment;
};

struct Clip {
    ClipInfo info;
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
};

// Immutable skeleton data shared by every node made from one file.
class SkeletonData : public Object {
public:
    // Parses a skeleton JSON and its atlas (through files()). Never null: an unreadable or damaged pair gives
    // empty data and one error line.
    static SkeletonData* load(const std::string& json_path, const std::string& atlas_path, float scale = 1);
    // Parses from text (atlas_dir: the folder its pages are looked up in first). Empty data and one error
    // line on damage; `what` names the source in that line.
    static SkeletonData* parse(const std::string& json_text, const std::string& atlas_text,
                               const std::string& atlas_dir, float scale, const std::string& what);

    // No bones, slots or clips.
    static SkeletonData* create_empty();

    bool empty() const { return bones_.empty() && slots_.empty() && clips_.empty(); }
    const std::vector<BoneData>& bones() const { return bones_; }
    const std::vector<SlotData>& slots() const { return slots_; }
    const std::vector<Clip>& clip_data() const { return clips_; }
    // (name, duration) in file order.
    const std::vector<ClipInfo>& clips() const { return clip_infos_; }
    const std::vector<AtlasRegion>& regions() const { return regions_; }
    const std::vector<std::string>& pages() const { return pages_; }

    int find_bone(const std::string& name) const;
    int find_slot(const std::string& name) const;
    int find_clip(const std::string& name) const;
    // Page picture as the texture cache has it (null when missing). The data does not hold its pages: the
    // nodes drawing them do, so a page goes with the last of them.
    Texture* page_texture(int page) const;

private:
    SkeletonData() = default;
    std::vector<BoneData> bones_;
    std::vector<SlotData> slots_;
    std::vector<Clip> clips_;
    std::vector<ClipInfo> clip_infos_;
    std::vector<AtlasRegion> regions_;
    std::vector<std::string> pages_;  // resolved page names
    std::unordered_map<std::string, int> bone_index_, slot_index_, clip_index_;
    friend class SkeletonParser;
};

// Process-wide cache keyed by the skeleton JSON path alone; entries live until the process ends.
class SkeletonCache {
public:
    // The first call for a path loads it; later calls return the same data whatever atlas or scale they pass.
    SkeletonData* get(const std::string& json, const std::string& atlas, float scale = 1);
    // How many times `json` was parsed in this process (0 or 1).
    int parse_count(const std::string& json) const;

private:
    std::unordered_map<std::string, Ref<SkeletonData>> by_path_;
    std::unordered_map<std::string, int> parses_;
};

SkeletonCache& skeleton_cache();

// --- instances ----------------------------------------------------------------

// Local bone values of a live skeleton.
struct BonePose {
    float x = 0, y = 0, rotation = 0, scale_x = 1, scale_y = 1;
};

// An animated skeleton: its own live pose, slot colours, attachments and tracks on shared data.
// Content 0 x 0; the position is the skeleton origin.
class SkeletonNode : public Node {
public:
    static SkeletonNode* create(SkeletonData* data);
    ~SkeletonNode() override;

    SkeletonData* data() const { return data_.get(); }
    // (name, duration) in file order.
    const std::vector<ClipInfo>& clips() const;
    bool has_clip(const std::string& name) const;

    // --- tracks -------------------------------------------------------------
    // Drops the track's entries; the clip starts now.
    void set_clip(int track, const std::string& name, bool loop);
    // Empty track: current at once, starts after `delay`. Otherwise starts when the previous entry ends,
    // plus `delay`.
    void queue_clip(int track, const std::string& name, bool loop, float delay = 0);
    // Nothing plays any more; pose, colours and attachments stay.
    void clear_tracks();
    void clear_track(int track);

    // Name of the track's current entry ("" when none), its clip time, and whether its delay is over.
    std::string current_clip(int track) const;
    double track_time(int track) const;
    bool track_started(int track) const;
    // Entries on the track, the current one included.
    std::size_t track_size(int track) const;

    // --- slots --------------------------------------------------------------
    // Empty for an unknown slot.
    std::optional<Rgba> slot_color(const std::string& slot) const;
    // Each makes the slot's colour game-owned; unknown slot: no-op.
    void set_slot_color(const std::string& slot, Rgba c);
    void set_slot_alpha(const std::string& slot, float a);
    void set_slot_rgb(const std::string& slot, float r, float g, float b);
    // Hands the slot's colour back to its clips.
    void release_slot_color(const std::string& slot);
    // Current attachment name ("" = none); empty for an unknown slot.
    std::optional<std::string> slot_attachment(const std::string& slot) const;

    // --- pose ---------------------------------------------------------------
    std::optional<BonePose> bone_pose(const std::string& bone) const;
    // Bone transform in the node's space.
    std::optional<Affine> bone_world(const std::string& bone) const;

    void step_media(double dt) override;
    void draw(Renderer& r, const Affine& world) override;

private:
    explicit SkeletonNode(SkeletonData* data);

    struct Entry {
        int clip = -1;
        bool loop = false;
        double delay = 0;  // as queued
        double wait = 0;   // delay still to run
        double time = 0;   // clip time
        bool started = false;
        bool becomes_current = false;  // made current by a set or queue call, not yet stepped
        uint64_t stamp = 0;            // tick number of that call
    };
    struct Track {
        std::deque<Entry> entries;
    };
    struct LiveSlot {
        Rgba color;
        int attachment = -1;
        bool game_owned = false;
    };

    Track* track_at(int track, bool create);
    const Track* track_at(int track) const;
    void stamp(Entry& e) const;
    bool fresh(const Entry& e) const;
    void advance(Track& t, double dt);
    void apply_pose();
    void update_world();
    LiveSlot* live_slot(const std::string& name);
    // The data's page picture, held by this node from its first use.
    Texture* page(int page);

    Ref<SkeletonData> data_;
    std::vector<BonePose> pose_;
    std::vector<Affine> world_;  // per bone, in node space
    std::vector<LiveSlot> slots_;
    std::vector<Track> tracks_;
    std::vector<Vertex> verts_;  // draw buffers, kept between frames
    std::vector<int> indices_;
    std::vector<Ref<Texture>> pages_;
    std::vector<bool> page_tried_;
};

}  // namespace stage
