#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/event.hpp"
#include "engine/render/material.hpp"

namespace engine {

class World;

// The world's shared materials, one per material asset ("materials/lamp" reads
// materials/lamp.json: {"_Color": [r, g, b, a], "_EmissionColor": [r, g, b], "_Other": [...]}).
// Every renderer and component naming the asset gets the same Material, so changing a colour
// on it shows on all of them.
class MaterialLibrary {
  public:
    explicit MaterialLibrary(World& world) : world_(world) {}

    // Loads on first use; nullptr (and one logged error) when the file is missing or malformed.
    Material* get(const std::string& asset_path);

    static MaterialLibrary& of(World& world);

  private:
    World& world_;
    std::map<std::string, std::unique_ptr<Material>, std::less<>> materials_;
};

// The shared material of an asset reference, or nullptr.
Material* material_of(World& world, const AssetRef& asset);

}  // namespace engine
