#pragma once
#include <cstdint>
#include <cstddef>

namespace stage {

// Timers and per-frame updates of every node (Node::after, every, on_frame ...).
class Scheduler {
public:
    // Timer phase: due timers of ticking scenes (due order, then schedule order), then per-frame updates.
    void run(double dt);
    // Drops every timer and per-frame update.
    void reset();
    // Pending timers and per-frame updates (tests).
    std::size_t timer_count() const;
    std::size_t frame_count() const;
};

Scheduler& scheduler();

namespace detail {
// Number of the tick in progress, or of the last one between ticks.
uint64_t tick_number();
void set_tick_number(uint64_t n);
// Called by the director once the scene clocks of the current tick have advanced.
void mark_clocks_advanced();
}  // namespace detail

}  // namespace stage
