/*
 * Merges what several sources do to one named input and passes on only changes of the merged
 * result. Buttons keep a list of holders and sticks a list of vectors per source; set_button,
 * set_stick and release edit those lists. The state is written when a holder list gains its first
 * member or loses its last, or when the clamped sum differs from the one last written. Entries
 * stay in the maps once created, so an emptied one reads like a missing name.
 */
#include "engine/controls/input_sources.hpp"

#include <algorithm>

#include "engine/controls/stick_math.hpp"

namespace engine {

void InputSources::set_button(std::string_view name, InputSourceId source, bool down) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) {
        // Letting go of a name that was never pressed creates no entry.
        if (!down) return;
        it = buttons_.emplace(std::string(name), ButtonEntry{}).first;
    }
    auto& holders = it->second.holders;
    const auto held = std::find(holders.begin(), holders.end(), source);
    if (down) {
        if (held != holders.end()) return;
        holders.push_back(source);
        // Size 1 means this source is the first holder; a second one pressing the same name writes
        // nothing.
        if (holders.size() == 1) state_.set_button(name, true);
    } else {
        if (held == holders.end()) return;
        holders.erase(held);
        if (holders.empty()) state_.set_button(name, false);
    }
}

void InputSources::set_stick(std::string_view name, InputSourceId source, Vec2 value) {
    auto it = sticks_.find(name);
    if (it == sticks_.end()) {
        if (value == Vec2(0.0f)) return;
        it = sticks_.emplace(std::string(name), StickEntry{}).first;
    }
    auto& parts = it->second.parts;
    auto part = std::find_if(parts.begin(), parts.end(), [&](const auto& p) { return p.first == source; });
    // A zero vector removes the source's part, so a stick at rest leaves nothing in the list.
    if (value == Vec2(0.0f)) {
        if (part == parts.end()) return;
        parts.erase(part);
    } else if (part == parts.end()) {
        parts.emplace_back(source, value);
    } else {
        if (part->second == value) return;
        part->second = value;
    }
    write_stick(it->first, it->second);
}

void InputSources::write_stick(std::string_view name, StickEntry& entry) {
    Vec2 sum(0.0f);
    for (const auto& [source, value] : entry.parts) sum += value;
    // Parts (1, 0) and (0, 1) add up to (1, 1) and are written as about (0.71, 0.71). The parts
    // keep their unclamped values, so when one leaves, the other counts in full again.
    sum = clamp_to_unit_circle(sum);
    if (sum == entry.combined) return;
    entry.combined = sum;
    state_.set_stick(name, sum);
}

// Walks every name, since one source may hold several. Only the inner lists shrink, never the
// maps, so the loops stay valid.
void InputSources::release(InputSourceId source) {
    for (auto& [name, entry] : buttons_) {
        auto held = std::find(entry.holders.begin(), entry.holders.end(), source);
        if (held == entry.holders.end()) continue;
        entry.holders.erase(held);
        if (entry.holders.empty()) state_.set_button(name, false);
    }
    for (auto& [name, entry] : sticks_) {
        auto part = std::find_if(entry.parts.begin(), entry.parts.end(),
                                 [&](const auto& p) { return p.first == source; });
        if (part == entry.parts.end()) continue;
        entry.parts.erase(part);
        write_stick(name, entry);
    }
}

bool InputSources::button(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && !it->second.holders.empty();
}

bool InputSources::held_by(std::string_view name, InputSourceId source) const {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) return false;
    const auto& h = it->second.holders;
    return std::find(h.begin(), h.end(), source) != h.end();
}

Vec2 InputSources::stick(std::string_view name) const {
    auto it = sticks_.find(name);
    return it == sticks_.end() ? Vec2(0.0f) : it->second.combined;
}

}  // namespace engine
