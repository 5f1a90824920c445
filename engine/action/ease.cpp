/*
 * Maps linear progress to eased progress. Calls enter at ease_value, which settles both ends
 * itself, hands the open range between them to the formula for the kind, and falls back to linear
 * progress if that yields no finite number. No state is kept, so a result depends on the arguments
 * alone.
 */
#include "action/ease.h"

#include <cmath>
#include <numbers>

namespace stage {

namespace {
constexpr double kPiD = std::numbers::pi;
constexpr double kBack = 1.70158;

double bounce_out(double t) {
    constexpr double k = 7.5625;
    if (t < 1 / 2.75) return k * t * t;
    if (t < 2 / 2.75) {
        const double u = t - 1.5 / 2.75;
        return k * u * u + 0.75;
    }
    if (t < 2.5 / 2.75) {
        const double u = t - 2.25 / 2.75;
        return k * u * u + 0.9375;
    }
    const double u = t - 2.625 / 2.75;
    return k * u * u + 0.984375;
}

// Expects t strictly between 0 and 1: expo_in, for one, would give 2^-10 rather than 0 at t = 0.
// Back and elastic curves leave 0..1 and are not clamped: back_in at 0.5 is about -0.088.
double raw(Ease kind, double p, double t) {
    switch (kind) {
        case Ease::linear:
            return t;
        case Ease::in:
            return std::pow(t, p);
        case Ease::out:
            return std::pow(t, 1 / p);
        case Ease::in_out:
            // With rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
            return t < 0.5 ? 0.5 * std::pow(2 * t, p) : 1 - 0.5 * std::pow(2 * (1 - t), p);
        case Ease::sine_in:
            return 1 - std::cos(kPiD * t / 2);
        case Ease::sine_out:
            return std::sin(kPiD * t / 2);
        case Ease::sine_in_out:
            return 0.5 * (1 - std::cos(kPiD * t));
        case Ease::expo_in:
            return std::exp2(10 * (t - 1));
        case Ease::expo_out:
            return 1 - std::exp2(-10 * t);
        case Ease::expo_in_out:
            return t < 0.5 ? 0.5 * std::exp2(10 * (2 * t - 1)) : 0.5 * (2 - std::exp2(-10 * (2 * t - 1)));
        case Ease::back_in:
            return t * t * ((kBack + 1) * t - kBack);
        case Ease::back_out: {
            const double u = t - 1;
            return u * u * ((kBack + 1) * u + kBack) + 1;
        }
        case Ease::back_in_out: {
            const double s = kBack * 1.525;
            const double q = 2 * t;
            if (q < 1) return 0.5 * q * q * ((s + 1) * q - s);
            const double u = q - 2;
            return 0.5 * (u * u * ((s + 1) * u + s) + 2);
        }
        case Ease::bounce_out:
            return bounce_out(t);
        case Ease::bounce_in:
            return 1 - bounce_out(1 - t);
        case Ease::elastic_out:
            // The p / 4 shift puts the sine at -1 for t = 0, cancelling the added 1.
            return std::exp2(-10 * t) * std::sin((t - p / 4) * 2 * kPiD / p) + 1;
        case Ease::elastic_in:
            return -std::exp2(10 * (t - 1)) * std::sin((t - 1 - p / 4) * 2 * kPiD / p);
    }
    return t;
}
}  // namespace

double ease_default_param(Ease kind) { return kind == Ease::elastic_in || kind == Ease::elastic_out ? 0.3 : 1.0; }

double ease_value(Ease kind, double param, double t) {
    if (!(t > 0)) return 0;  // NaN too
    if (t >= 1) return 1;
    const double v = raw(kind, param, t);
    // A degenerate rate or period (0, negative) must not leak NaN or infinity into a node.
    return std::isfinite(v) ? v : t;
}

}  // namespace stage
