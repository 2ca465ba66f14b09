/*
 * Stores colours by property name. Three names map to fixed members and the rest go to a small
 * list searched in order, where setting a name again replaces its value. Setters and getters must
 * test the same three names first, or a value would be stored in one place and sought in another.
 */
#include "engine/render/material.hpp"

namespace engine {

void Material::set_color(std::string_view property, Vec4 value) {
    // Counts every call, even one that sets the value already there.
    ++version_;
    if (property == color_property) {
        color_ = value;
        return;
    }
    if (property == emission_property) {
        emission_ = value;
        emission_set_ = true;
        return;
    }
    if (property == window_property) {
        windows_ = value;
        windows_set_ = true;
        return;
    }
    for (auto& [name, v] : others_) {
        if (name == property) {
            v = value;
            return;
        }
    }
    others_.emplace_back(std::string(property), value);
}

Vec4 Material::get_color(std::string_view property, Vec4 fallback) const {
    if (property == color_property) return color_;
    // The flag tells an emission set to black from one never set, which yields `fallback`.
    if (property == emission_property) return emission_set_ ? emission_ : fallback;
    if (property == window_property) return windows_set_ ? windows_ : fallback;
    for (const auto& [name, v] : others_)
        if (name == property) return v;
    return fallback;
}

bool Material::has_color(std::string_view property) const {
    if (property == color_property) return true;
    if (property == emission_property) return emission_set_;
    if (property == window_property) return windows_set_;
    for (const auto& entry : others_)
        if (entry.first == property) return true;
    return false;
}

}  // namespace engine
