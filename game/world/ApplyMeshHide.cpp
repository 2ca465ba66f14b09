/*
 * Carries out the two switches during update by walking the grandchildren of root. equip adds and
 * fills in a HideBuildings and leaves the renderer off; strip takes the component away and turns
 * the renderer on. With both switches set in one frame the add runs first, so the objects end up
 * stripped.
 */
#include "game/world/ApplyMeshHide.hpp"

#include "engine/core/registrar.hpp"
#include "engine/core/world.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/world/HideBuildings.hpp"

namespace game {

namespace {
constexpr float equipped_distance = 50.0f;

template <class Fn>
void for_each_grandchild(engine::GameObject& root, Fn fn) {
    for (engine::GameObject* child : root.children())
        for (engine::GameObject* grandchild : child->children()) fn(*grandchild);
}
}  // namespace

void ApplyMeshHide::update() {
    if (add) {
        if (engine::GameObject* r = root.get())
            for_each_grandchild(*r, [this](engine::GameObject& o) { equip(o); });
        // Cleared even when root is empty, so a request is not kept for a root that is set later.
        add = false;
    }
    if (remove) {
        if (engine::GameObject* r = root.get())
            for_each_grandchild(*r, [this](engine::GameObject& o) { strip(o); });
        remove = false;
    }
}

// An object without a mesh renderer has nothing to hide, and one already equipped keeps the
// HideBuildings it has: both are left as they are.
void ApplyMeshHide::equip(engine::GameObject& o) {
    auto* renderer = o.get_component<engine::mesh_renderer>();
    if (!renderer || o.get_component<HideBuildings>()) return;
    auto* hide = o.add_component<HideBuildings>();
    hide->meshRenderer = engine::Handle<engine::mesh_renderer>(renderer);
    hide->distance = equipped_distance;
    hide->target = target;
    // The fields were written after the component was added, so it has to be told to take them up.
    hide->changed();
    renderer->set_enabled(false);
}

void ApplyMeshHide::strip(engine::GameObject& o) {
    // Once HideBuildings is gone nothing here would show a hidden mesh again, so the renderer is
    // switched on whatever its state.
    if (auto* renderer = o.get_component<engine::mesh_renderer>()) renderer->set_enabled(true);
    if (auto* hide = o.get_component<HideBuildings>()) world().destroy_immediate(hide);
}

void register_ApplyMeshHide() {
    engine::register_component<ApplyMeshHide>("ApplyMeshHide")
        .HC_FIELD(root)
        .HC_FIELD(target)
        .HC_FIELD(add)
        .HC_FIELD(remove);
}

}  // namespace game
