/*
 * Formats log lines and sends them to an optional sink and to stderr. The logging functions all
 * end in vwrite, which gives the sink every line and applies g_level and g_stderr to stderr alone.
 */
#include "core/log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace stage::log {

namespace {
// The match is exact and lower case; any other value falls back to info.
LogLevel level_from_env() {
    const char* e = std::getenv("STAGE_LOG_LEVEL");
    if (!e) return LogLevel::info;
    if (!std::strcmp(e, "debug")) return LogLevel::debug;
    if (!std::strcmp(e, "warn")) return LogLevel::warn;
    if (!std::strcmp(e, "error")) return LogLevel::error;
    return LogLevel::info;
}
LogLevel g_level = level_from_env();
Sink g_sink;
bool g_stderr = true;
// Indexed by the LogLevel value, so the order must follow the enum.
const char* names[] = {"D", "I", "W", "E"};
}  // namespace

void vwrite(LogLevel lvl, const char* tag, const char* fmt, va_list ap) {
    char buf[2048];
    // Longer text is cut to 2047 characters plus the terminator.
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    if (g_sink) g_sink(lvl, tag ? tag : "", buf);
    if (g_stderr && lvl >= g_level) std::fprintf(stderr, "%s/%s: %s\n", names[int(lvl)], tag ? tag : "", buf);
}

void write(LogLevel lvl, const char* tag, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vwrite(lvl, tag, fmt, ap);
    va_end(ap);
}

// A variadic function cannot pass its arguments on to write, so each one opens its own va_list.
#define STAGE_LOG_LEVEL_FN(name, lvl)                 \
    void name(const char* tag, const char* fmt, ...) { \
        va_list ap;                                    \
        va_start(ap, fmt);                             \
        vwrite(lvl, tag, fmt, ap);                     \
        va_end(ap);                                    \
    }
STAGE_LOG_LEVEL_FN(debug, LogLevel::debug)
STAGE_LOG_LEVEL_FN(info, LogLevel::info)
STAGE_LOG_LEVEL_FN(warn, LogLevel::warn)
STAGE_LOG_LEVEL_FN(error, LogLevel::error)
#undef STAGE_LOG_LEVEL_FN

void set_level(LogLevel l) { g_level = l; }
LogLevel level() { return g_level; }
void set_sink(Sink s) { g_sink = std::move(s); }
void set_stderr(bool on) { g_stderr = on; }

}  // namespace stage::log
