#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace stage {

// Asset lookup and the writable directory.
class Files {
public:
    void set_search_paths(std::vector<std::string> paths);
    const std::vector<std::string>& search_paths() const { return search_paths_; }
    // Always searched after the listed paths.
    const std::string& asset_root() const { return asset_root_; }
    void set_asset_root(std::string dir);
    // Ends in a separator.
    const std::string& writable_dir() const { return writable_dir_; }
    void set_writable_dir(std::string dir);

    // Absolute names as they are; else the first existing dir + name over the search paths, then the asset
    // root. "" when not found. Nothing cached.
    std::string full_path(const std::string& name) const;
    bool exists(const std::string& name) const { return !full_path(name).empty(); }
    // Reads the file found by full_path.
    std::optional<std::vector<uint8_t>> read(const std::string& name) const;
    std::optional<std::string> read_text(const std::string& name) const;
    // Atomic write: temp file, fsync, rename, fsync of the directory. False (and a log line) on failure.
    bool write(const std::string& path, const void* data, std::size_t size) const;
    bool write(const std::string& path, const std::string& text) const { return write(path, text.data(), text.size()); }

private:
    std::vector<std::string> search_paths_;
    std::string asset_root_;
    std::string writable_dir_;
};

Files& files();

}  // namespace stage
