#include "ui/utf8.h"

namespace stage::utf8 {
namespace {
// Length of the sequence led by byte c (1 for stray or invalid bytes).
int seq_len(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 1;
}

// Byte length of the code point at i, never past the end and never swallowing a new lead byte.
size_t step(const std::string& s, size_t i) {
    size_t n = seq_len(static_cast<unsigned char>(s[i]));
    size_t k = 1;
    while (k < n && i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80) ++k;
    return k;
}
}  // namespace

int length(const std::string& s) {
    int n = 0;
    for (size_t i = 0; i < s.size(); i += step(s, i)) ++n;
    return n;
}

std::string prefix(const std::string& s, int n) {
    size_t i = 0;
    for (int k = 0; k < n && i < s.size(); ++k) i += step(s, i);
    return s.substr(0, i);
}

std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        size_t k = step(s, i);
        out.push_back(s.substr(i, k));
        i += k;
    }
    return out;
}

std::string drop_last(const std::string& s) {
    size_t last = 0;
    for (size_t i = 0; i < s.size(); i += step(s, i)) last = i;
    return s.empty() ? s : s.substr(0, last);
}

}  // namespace stage::utf8
