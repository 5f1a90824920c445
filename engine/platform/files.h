#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace stage {

// Asset lookup and the writable directory.
class Files {
public:
    // The asset root starts as default_asset_root().
    Files();
    void set_search_paths(std::vector<std::string> paths);
    const std::vector<std::string>& search_paths() const { return search_paths_; }
    // Always searched after the listed paths.
    const std::string& asset_root() const { return asset_root_; }
    void set_asset_root(std::string dir);
    // Ends in a separator; set_writable_dir creates the folder when missing.
    const std::string& writable_dir() const { return writable_dir_; }
    void set_writable_dir(std::string dir);

    // Absolute names as they are; else the first existing dir + name over the search paths, then the asset
    // root. "" when not found. Nothing cached.
    std::string full_path(const std::string& name) const;
    // True when full_path(name) names a file that is there (absolute names included).
    bool exists(const std::string& name) const;
    // Reads the file found by full_path; nullopt when missing or unreadable.
    std::optional<std::vector<uint8_t>> read(const std::string& name) const;
    std::optional<std::string> read_text(const std::string& name) const;
    // Atomic write: "<path>.tmp" beside it, fsync, rename, fsync of the directory. A relative path goes into
    // writable_dir(). False (and a log line) on failure.
    bool write(const std::string& path, const void* data, std::size_t size) const;
    bool write(const std::string& path, const std::string& text) const { return write(path, text.data(), text.size()); }

private:
    std::vector<std::string> search_paths_;
    std::string asset_root_;
    std::string writable_dir_;
};

Files& files();

// $STAGE_ASSETS when set, else "<executable's folder>/assets/".
std::string default_asset_root();

}  // namespace stage
