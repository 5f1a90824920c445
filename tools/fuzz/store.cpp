// Key-value store file from bytes: written as "store.json" in a temporary writable folder and loaded. What
// loads must flush and load again to the same values; what does not load is set aside and the store is empty.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_common.h"
#include "platform/store.h"

namespace fs = std::filesystem;

namespace {

const std::string& folder() {
    static const std::string dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "fuzz_store_XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        return tmpl + "/";
    }();
    return dir;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

[[noreturn]] void die(const char* what) {
    std::fprintf(stderr, "store: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet();
    const std::string dir = folder();
    const std::string file = dir + "store.json";
    std::error_code ec;
    fs::remove(file + ".corrupt", ec);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    stage::Store s;
    s.load(dir);
    if (fs::exists(file + ".corrupt")) {
        if (fs::exists(file)) die("a damaged file was not set aside");
        return 0;
    }
    // Loaded: a flush and a second load must give back the same file.
    if (!s.flush()) die("flush failed");
    const std::string first = slurp(file);
    stage::Store again;
    again.load(dir);
    if (fs::exists(file + ".corrupt")) die("a flushed store did not load again");
    if (!again.flush()) die("second flush failed");
    if (slurp(file) != first) die("flush, load, flush changed the file");
    return 0;
}
