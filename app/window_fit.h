#pragma once
// The size the desktop window opens at.
#include <algorithm>
#include <cmath>

struct WindowFit {
    int w = 0, h = 0;
    bool shrunk = false;  // smaller than the design size
};

// The largest size of the design's aspect whose window, frame included, fits the usable area; never larger
// than the design size. An area with no room (0 or less) gives the design size.
inline WindowFit fit_window(int design_w, int design_h, int usable_w, int usable_h, int frame_w = 0,
                            int frame_h = 0) {
    const int room_w = usable_w - std::max(0, frame_w), room_h = usable_h - std::max(0, frame_h);
    if (design_w <= 0 || design_h <= 0 || room_w <= 0 || room_h <= 0) return {design_w, design_h, false};
    const double scale = std::min({1.0, double(room_w) / design_w, double(room_h) / design_h});
    if (scale >= 1) return {design_w, design_h, false};
    const int w = std::max(1, int(std::floor(design_w * scale + 1e-9)));
    const int h = std::max(1, int(std::floor(design_h * scale + 1e-9)));
    return {w, h, true};
}
