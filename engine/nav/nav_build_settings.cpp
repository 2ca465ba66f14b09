/*
 * Stops a mesh build from starting on unusable settings: validate() tests the fields in a fixed
 * order, and reject() turns the first failure into an exception that carries the setting's name
 * and the limit it broke.
 */
#include "engine/nav/nav_build_settings.hpp"

#include <string>

#include "engine/nav/nav_error.hpp"

namespace engine {

namespace {
[[noreturn]] void reject(const char* name, const std::string& why) {
    throw NavBuildError(std::string("navigation build setting ") + name + ": " + why);
}
}  // namespace

void validate(const NavBuildSettings& s) {
    // The tests are written as negated conditions so that NaN, which fails every ordered
    // comparison, is rejected too.
    if (!(s.cell_size > 0.0f)) reject("cell_size", "must be above 0");
    if (!(s.cell_height > 0.0f)) reject("cell_height", "must be above 0");
    if (!(s.agent_radius >= 0.0f)) reject("agent_radius", "must not be negative");
    // Must follow the cell_size test, which keeps the divisor above 0. With 0.2 m cells the radius
    // has to stay below 50 m.
    if (!(s.agent_radius / s.cell_size < 250.0f)) reject("agent_radius", "too many cells wide");
    // With the default cell height of 0.1 m the agent must be at least about 0.3 m tall.
    if (!(s.agent_height >= 3.0f * s.cell_height))
        reject("agent_height", "must span at least 3 cell heights");
    if (!(s.agent_max_climb >= 0.0f)) reject("agent_max_climb", "must not be negative");
    if (!(s.max_slope_degrees >= 0.0f && s.max_slope_degrees < 90.0f))
        reject("max_slope_degrees", "must be in [0, 90)");
    if (s.tile_size < 16 || s.tile_size > 1024) reject("tile_size", "must be in [16, 1024] cells");
    if (!(s.min_region_area >= 0.0f)) reject("min_region_area", "must not be negative");
    if (!(s.merge_region_area >= 0.0f)) reject("merge_region_area", "must not be negative");
    if (!(s.max_edge_length >= 0.0f)) reject("max_edge_length", "must not be negative");
    if (!(s.max_edge_error > 0.0f)) reject("max_edge_error", "must be above 0");
    if (!(s.detail_sample_distance >= 0.0f)) reject("detail_sample_distance", "must not be negative");
    if (!(s.detail_max_error >= 0.0f)) reject("detail_max_error", "must not be negative");
    if (s.threads < 0) reject("threads", "must not be negative");
}

}  // namespace engine
