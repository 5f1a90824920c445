/*
 * Finds files for reading in a list of folders and then the asset root, and replaces files on disk
 * through a temporary file. Reads go through full_path, which asks the file system anew each time,
 * so a file that appears later is found too. Writes do not consult those folders: a relative path
 * is put straight behind writable_dir_. A file written that way is found again under the same name
 * only when the search paths or the asset root cover that folder.
 */
#include "platform/files.h"

#include <SDL.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/log.h"

namespace fs = std::filesystem;

namespace stage {

namespace {

const char* kTag = "files";

bool is_separator(char c) { return c == '/' || c == '\\'; }

// An empty folder stays empty, since adding a slash would turn it into the root of the file
// system.
std::string with_separator(std::string dir) {
    if (!dir.empty() && !is_separator(dir.back())) dir += '/';
    return dir;
}

bool is_absolute(const std::string& name) {
    if (name.empty()) return false;
    if (name[0] == '/') return true;
#ifdef _WIN32
    if (name.size() > 2 && name[1] == ':' && is_separator(name[2])) return true;
    if (is_separator(name[0])) return true;
#endif
    return false;
}

// True for folders as well as files, so read() needs regular_file() on top of it.
bool present(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool regular_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string join(const std::string& dir, const std::string& name) {
    return dir.empty() ? name : with_separator(dir) + name;
}

#ifndef _WIN32
// write() may take fewer bytes than asked, so the loop goes on with the rest: of 10 bytes with 4
// taken, p moves on by 4 and 6 remain. A size of 0 succeeds without touching p.
bool write_all(int fd, const uint8_t* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= std::size_t(w);
    }
    return true;
}

// A rename changes the folder's entries, not the file's data, so the folder needs its own fsync to
// survive a power cut. This is best effort: failures are not reported.
void sync_dir(const std::string& file) {
    const fs::path parent = fs::path(file).parent_path();
    const std::string dir = parent.empty() ? std::string(".") : parent.string();
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
#endif

}  // namespace

std::string default_asset_root() {
    if (const char* env = std::getenv("STAGE_ASSETS"); env && *env) return with_separator(env);
    std::string base;
    if (char* p = SDL_GetBasePath()) {
        base = p;
        SDL_free(p);
    }
    // With no base path from SDL this gives "assets/", relative to the working directory.
    return with_separator(base) + "assets/";
}

Files::Files() : asset_root_(default_asset_root()) {}

namespace {
// Folders are kept absolute, so that a path full_path() found is found again as it is.
std::string absolute_dir(const std::string& dir) {
    // Were "data" kept relative, a found "data/a.png" passed to full_path() again would be looked
    // up as "data/data/a.png".
    if (dir.empty() || is_absolute(dir)) return dir;
    std::error_code ec;
    fs::path abs = fs::absolute(dir, ec);
    return ec ? dir : abs.string();
}
}  // namespace

void Files::set_search_paths(std::vector<std::string> paths) {
    for (auto& p : paths) p = absolute_dir(p);
    search_paths_ = std::move(paths);
}

void Files::set_asset_root(std::string dir) { asset_root_ = with_separator(absolute_dir(dir)); }

void Files::set_writable_dir(std::string dir) {
    writable_dir_ = with_separator(std::move(dir));
    if (writable_dir_.empty()) return;
    std::error_code ec;
    fs::create_directories(writable_dir_, ec);
    if (ec) log::error(kTag, "cannot create writable dir %s: %s", writable_dir_.c_str(), ec.message().c_str());
}

std::string Files::full_path(const std::string& name) const {
    if (name.empty()) return {};
    // Returned unchecked, which is why exists() and read() test the result again.
    if (is_absolute(name)) return name;
    for (const auto& dir : search_paths_) {
        std::string p = join(dir, name);
        if (present(p)) return p;
    }
    std::string p = join(asset_root_, name);
    return present(p) ? p : std::string();
}

bool Files::exists(const std::string& name) const {
    std::string p = full_path(name);
    return !p.empty() && present(p);
}

std::optional<std::vector<uint8_t>> Files::read(const std::string& name) const {
    std::string p = full_path(name);
    if (p.empty() || !present(p)) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    // A missing file gave a silent nullopt above; one that is there but unusable is logged.
    // Opening a folder as a stream can succeed on some systems, hence the second test.
    if (!in || !regular_file(p)) {
        log::error(kTag, "cannot open %s", p.c_str());
        return std::nullopt;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        log::error(kTag, "cannot read %s", p.c_str());
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> Files::read_text(const std::string& name) const {
    auto bytes = read(name);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool Files::write(const std::string& path_in, const void* data, std::size_t size) const {
    if (path_in.empty()) {
        log::error(kTag, "write: empty path");
        return false;
    }
    const std::string path = is_absolute(path_in) ? path_in : writable_dir_ + path_in;
    const std::string tmp = path + ".tmp";
    const auto* bytes = static_cast<const uint8_t*>(data);
#ifdef _WIN32
    {
        // The block closes the stream before the move, as Windows refuses to move a file held open
        // this way.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes), std::streamsize(size));
        out.flush();
        if (!out) {
            log::error(kTag, "cannot write %s", tmp.c_str());
            std::remove(tmp.c_str());
            return false;
        }
    }
    if (!MoveFileExA(tmp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        log::error(kTag, "cannot replace %s", path.c_str());
        std::remove(tmp.c_str());
        return false;
    }
    return true;
#else
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        log::error(kTag, "cannot create %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on an incomplete file.
    bool ok = write_all(fd, bytes, size) && ::fsync(fd) == 0;
    int err = errno;
    // close() stands first so that the descriptor is released even when writing failed.
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        log::error(kTag, "cannot write %s: %s", tmp.c_str(), std::strerror(err));
        ::unlink(tmp.c_str());
        return false;
    }
    // The temporary file lies in the same folder, so this swaps it in as one step: a reader sees
    // the old content or the new, not a mixture.
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        log::error(kTag, "cannot rename %s to %s: %s", tmp.c_str(), path.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    sync_dir(path);
    return true;
#endif
}

Files& files() {
    static Files f;
    return f;
}

}  // namespace stage
