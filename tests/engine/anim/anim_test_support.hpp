/*
 * Gives animation tests a source of files that needs no disk and a readable record of what an
 * animator does. Files serves JSON text to the library through a ReadFile callback, and
 * timing_clip() writes clips for it. Recorder is the sink passed to each update; it turns state
 * changes and clip events into lines that a test compares with a list.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/anim/anim.hpp"

namespace anim_test {

using namespace engine::anim;

// Files held in memory, by content-relative path.
struct Files {
    std::map<std::string, std::string> files;
    // The callback keeps a pointer to this object, so Files must stay in place and outlive it. The
    // lookup happens at each call, so files added later are found too.
    ReadFile reader() const {
        return [this](std::string_view p) -> std::optional<std::string> {
            auto it = files.find(std::string(p));
            if (it == files.end()) return std::nullopt;
            return it->second;
        };
    }
};

// A clip with no tracks: length, loop and events as "[time, \"Name\"]" pairs are enough for timing.
inline std::string timing_clip(float length, bool loop,
                               std::vector<std::pair<float, std::string>> events = {}) {
    // std::to_string writes six decimals, so 0.5 becomes 0.500000. Names are inserted without
    // escaping and must not contain quotes or backslashes.
    std::string s = "{\"format\": \"animation_clip\", \"length\": " + std::to_string(length) +
                    ", \"loop\": " + (loop ? "true" : "false") + ", \"events\": [";
    for (size_t i = 0; i < events.size(); ++i) {
        if (i) s += ", ";
        s +=
            "{\"time\": " + std::to_string(events[i].first) + ", \"function\": \"" + events[i].second + "\"}";
    }
    return s + "]}";
}

// Writes what an animator reports as lines: "exit Base/Idle", "enter Base/Walk", "Punch".
class Recorder : public EventSink {
  public:
    explicit Recorder(const AnimatorController& c) : c_(c) {}
    std::vector<std::string> lines;

    void state_exited(int layer, int state) override { lines.push_back("exit " + name(layer, state)); }
    void state_entered(int layer, int state) override { lines.push_back("enter " + name(layer, state)); }
    void clip_event(int, int, const ClipEvent& e) override {
        // The argument follows in brackets: an int 4 on B gives B(4), a string is quoted, and no
        // argument leaves the bare name.
        std::string s = e.function;
        switch (e.arg_kind) {
            case EventArgKind::none:
                break;
            case EventArgKind::int_:
                s += "(" + std::to_string(e.int_value) + ")";
                break;
            case EventArgKind::float_:
                s += "(" + std::to_string(e.float_value) + ")";
                break;
            case EventArgKind::string:
                s += "(\"" + e.string_value + "\")";
                break;
            case EventArgKind::object:
                s += "(object " + e.string_value + ")";
                break;
        }
        lines.push_back(s);
    }
    std::vector<std::string> take() {
        auto out = std::move(lines);
        // A moved-from vector has no guaranteed content, so clear() makes sure the next step
        // starts empty.
        lines.clear();
        return out;
    }

  private:
    std::string name(int layer, int state) const {
        return c_.layers()[layer].name + "/" + c_.layers()[layer].states[state].name;
    }
    // Held by reference: the controller has to outlive the recorder.
    const AnimatorController& c_;
};

}  // namespace anim_test
