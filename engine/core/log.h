#pragma once
#include <cstdarg>
#include <functional>
#include <string>

namespace stage {

enum class LogLevel { debug = 0, info = 1, warn = 2, error = 3 };

// Developer log: priority, tag, printf-style text.
namespace log {
void vwrite(LogLevel level, const char* tag, const char* fmt, va_list ap);
void write(LogLevel level, const char* tag, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
void debug(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void info(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void warn(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void error(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Lines at or above this level reach stderr (default info, or STAGE_LOG_LEVEL).
void set_level(LogLevel level);
LogLevel level();
// Extra sink that sees every line whatever the level (the harness captures with it).
using Sink = std::function<void(LogLevel, const std::string& tag, const std::string& text)>;
void set_sink(Sink sink);
// When false, nothing goes to stderr (headless runs keep the terminal quiet).
void set_stderr(bool on);
}  // namespace log

}  // namespace stage
