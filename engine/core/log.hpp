#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { debug, info, warning, error };

// The engine's log: every line is kept in memory (tests and the scenario console read it) and,
// when an echo is set, printed as it is written. Lines carry the frame number, never a clock,
// so a headless run logs the same bytes every time.
class Log {
  public:
    void set_frame_source(std::function<uint64_t()> frame) { frame_ = std::move(frame); }
    void set_echo(std::function<void(const std::string&)> echo) { echo_ = std::move(echo); }

    void write(LogLevel level, std::string_view text);
    void debug(std::string_view t) { write(LogLevel::debug, t); }
    void info(std::string_view t) { write(LogLevel::info, t); }
    void warning(std::string_view t) { write(LogLevel::warning, t); }
    void error(std::string_view t) { write(LogLevel::error, t); }
    // A line about what runs or drives the game rather than the game itself (the sound device,
    // drawing, screenshots, a program playing it): logged as any other, but not part of the game's
    // own record, which a replay compares.
    void aside(LogLevel level, std::string_view text);

    const std::vector<std::string>& lines() const { return lines_; }
    bool is_aside_line(std::size_t index) const { return index < aside_.size() && aside_[index]; }
    std::size_t count_containing(std::string_view text) const;

  private:
    std::vector<std::string> lines_;
    std::vector<bool> aside_;  // beside lines_: whether the line was written aside
    std::function<uint64_t()> frame_;
    std::function<void(const std::string&)> echo_;
};

}  // namespace engine
