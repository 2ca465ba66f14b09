#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

// A material's named colour properties. "_Color" (the base colour), "_EmissionColor" and
// "_WindowColor" are the ones the renderer reads; they have fixed slots so drawing never looks a
// name up. Other names are kept for whoever sets and reads them. A window colour with alpha above
// 0 draws rows of windows of that glass colour over the upright faces (facades).
class Material {
  public:
    static constexpr std::string_view color_property = "_Color";
    static constexpr std::string_view emission_property = "_EmissionColor";
    static constexpr std::string_view window_property = "_WindowColor";

    Material() = default;
    explicit Material(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    void set_color(std::string_view property, Vec4 value);
    // The property's value, or `fallback` when it was never set. The base colour is always set
    // (white until changed).
    Vec4 get_color(std::string_view property, Vec4 fallback = Vec4(0.0f)) const;
    bool has_color(std::string_view property) const;

    Vec4 color() const { return color_; }
    // Black until set.
    Vec4 emission() const { return emission_; }
    // No windows (all zero) until set.
    Vec4 windows() const { return windows_; }
    // Bumps on every change, so a renderer can cache what it derived from the material.
    uint32_t version() const { return version_; }

  private:
    std::string name_;
    Vec4 color_{1.0f};
    Vec4 emission_{0.0f, 0.0f, 0.0f, 1.0f};
    bool emission_set_ = false;
    Vec4 windows_{0.0f};
    bool windows_set_ = false;
    std::vector<std::pair<std::string, Vec4>> others_;
    uint32_t version_ = 0;
};

}  // namespace engine
