#pragma once
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/detached_tasks.hpp"
#include "engine/core/world.hpp"
#include "engine/nav/nav_build_settings.hpp"
#include "engine/nav/nav_crowd.hpp"
#include "engine/nav/nav_geometry.hpp"
#include "engine/nav/nav_mesh.hpp"

namespace engine {

class nav_agent;

// A world's navigation: the mesh built from the scene's nav_surface and nav_obstacle components
// (and any other geometry source a module adds), and the crowd that moves every nav_agent.
//
// The mesh is rebuilt, from everything loaded then, on the frame after a surface or obstacle wakes
// or is destroyed (a scene activating, an additive scene joining, a scene unloading): in the
// scene-activation phase, so start steps already find it. Agents step in the batched phase after
// the game's batched systems (order 50), by game time, and write their objects' transforms.
//
// A window builds on a worker instead (set_build_on_worker): the geometry is gathered in that
// phase, the mesh is read from the cache or built while frames go on, and the crowd moves onto it
// in the scene-activation phase of the first frame that finds it done; until then the previous
// mesh stands. Headless runs build at once, so logs stay identical.
class NavigationSystem final : public System {
  public:
    explicit NavigationSystem(World& world);
    ~NavigationSystem() override;

    void set_build_settings(const NavBuildSettings& settings);
    const NavBuildSettings& build_settings() const { return settings_; }
    // Built meshes are kept there, one file per distinct input; empty (the default) keeps none.
    void set_cache_directory(std::filesystem::path directory);

    // More static geometry for every build (static colliders, terrain...), added after the
    // surfaces and obstacles.
    using GeometrySource = std::function<void(World&, NavGeometry&)>;
    void add_geometry_source(GeometrySource source);

    void mark_dirty() { dirty_ = true; }
    // Builds now from what is loaded, whether or not anything changed (waiting for a build on a
    // worker first).
    void rebuild();
    void set_build_on_worker(bool on_worker) { on_worker_ = on_worker; }
    // A build on a worker is under way, or is due: the mesh in use is not yet the one that what is
    // loaded makes.
    bool building() const { return pending_.valid() || (on_worker_ && dirty_); }

    const NavMesh& mesh() const { return *mesh_; }
    NavCrowd& crowd() { return crowd_; }
    int build_count() const { return build_count_; }
    bool last_build_from_cache() const { return last_from_cache_; }

    void run(World& world, Phase phase) override;

  private:
    friend class nav_agent;
    void attach(nav_agent& agent);
    void step_agents();
    struct Built;
    struct Gathered;
    Gathered gather();
    void start_build();
    void install(Built built);

    World& world_;
    NavBuildSettings settings_;
    std::filesystem::path cache_dir_;
    std::vector<GeometrySource> sources_;
    std::shared_ptr<const NavMesh> mesh_;
    NavCrowd crowd_;
    bool dirty_ = false;
    bool on_worker_ = false;
    std::future<std::shared_ptr<Built>> pending_;  // the build on a worker
    int build_count_ = 0;
    bool last_from_cache_ = false;
    DetachedTasks workers_;  // last: waited for first when the system goes
};

// Registers nav_agent, nav_surface and nav_obstacle, and the installer that gives every world
// its NavigationSystem.
void register_nav_components();

}  // namespace engine
