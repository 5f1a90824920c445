#pragma once
#include <string>
#include <vector>

namespace stage::utf8 {

// Number of code points (a stray continuation byte counts as one).
int length(const std::string& s);
// The first n code points.
std::string prefix(const std::string& s, int n);
// Splits into code points.
std::vector<std::string> split(const std::string& s);
// Drops the last code point.
std::string drop_last(const std::string& s);

}  // namespace stage::utf8
