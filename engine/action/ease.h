#pragma once

namespace stage {

// Easing curves; every one gives exactly 0 at t = 0 and exactly 1 at t = 1.
enum class Ease {
    linear,
    in,      // t^rate
    out,     // t^(1/rate)
    in_out,  // in on the first half, mirrored on the second
    sine_in,
    sine_out,
    sine_in_out,
    expo_in,
    expo_out,
    expo_in_out,
    back_in,
    back_out,
    back_in_out,
    bounce_in,
    bounce_out,
    elastic_in,   // param: period
    elastic_out,  // param: period
};

// The parameter used when none is given: 0.3 for the elastic period, 1 for rates.
double ease_default_param(Ease kind);

// Eased progress at t (clamped to 0..1). `param` is the rate or the period; other kinds ignore it.
double ease_value(Ease kind, double param, double t);

}  // namespace stage
