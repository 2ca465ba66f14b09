/*
 * Loads materials from JSON and keeps one per asset path for the whole world. of() finds or
 * creates the world's library, and get() answers from the map or reads, checks and stores the
 * file. Failures are remembered too, so a bad asset is read and logged once.
 */
#include "engine/render/material_library.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/json_text.hpp"
#include "engine/core/world.hpp"

namespace engine {

MaterialLibrary& MaterialLibrary::of(World& world) {
    if (auto* lib = world.service<MaterialLibrary>()) return *lib;
    return world.emplace_service<MaterialLibrary>(world);
}

Material* MaterialLibrary::get(const std::string& asset_path) {
    if (const auto it = materials_.find(asset_path); it != materials_.end()) return it->second.get();
    // The empty slot is made before loading, so each early return below leaves a null entry that
    // the next get() finds. Map references stay valid when other entries are added.
    auto& slot = materials_[asset_path];
    const std::string file =
        asset_path.size() > 5 && asset_path.ends_with(".json") ? asset_path : asset_path + ".json";
    const auto text = world_.content().read(file);
    if (!text) {
        world_.log().error("material " + world_.content().describe(file) + ": no such file");
        return nullptr;
    }
    std::string why;
    // A parse failure becomes a null value, which fails the object test below; `why` then tells
    // bad syntax from a wrong top-level type.
    const nlohmann::json j = try_parse_json_text(*text, why).value_or(nlohmann::json());
    if (!j.is_object()) {
        world_.log().error("material " + world_.content().describe(file) + ": " +
                           (why.empty() ? "not a JSON object" : why));
        return nullptr;
    }
    // Built aside and stored only once every property has passed, so no half-read material is
    // shared.
    auto m = std::make_unique<Material>(asset_path);
    for (auto it = j.begin(); it != j.end(); ++it) {
        const nlohmann::json& v = it.value();
        bool numbers = v.is_array() && (v.size() == 3 || v.size() == 4);
        for (size_t i = 0; numbers && i < v.size(); ++i) numbers = v[i].is_number();
        if (!numbers) {
            world_.log().error("material " + world_.content().describe(file) + ": /" + it.key() +
                               ": expected a colour of 3 or 4 numbers");
            return nullptr;
        }
        // Three numbers mean opaque: [1, 0, 0] becomes (1, 0, 0, 1).
        m->set_color(it.key(), Vec4(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                                    v.size() == 4 ? v[3].get<float>() : 1.0f));
    }
    slot = std::move(m);
    return slot.get();
}

Material* material_of(World& world, const AssetRef& asset) {
    return asset.empty() ? nullptr : MaterialLibrary::of(world).get(asset.path);
}

}  // namespace engine
