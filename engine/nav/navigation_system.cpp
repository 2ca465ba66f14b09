/*
 * Gathers surfaces, obstacles and extra sources into one geometry, turns it into a mesh on the
 * spot or on a worker, and hands that mesh to the crowd that moves the agents. A dirty flag,
 * raised by components and setters, is what makes run build. The batched phase then steps the
 * agents: outside changes to objects go into the crowd, the crowd advances, and its results go
 * back to the transforms. Each agent keeps the position, facing and transform version last
 * exchanged, which is how the system tells its own writes from other code's.
 */
#include "engine/nav/navigation_system.hpp"

#include <chrono>
#include <cmath>
#include <string>

#include "engine/core/installers.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/nav/nav_error.hpp"
#include "engine/nav/nav_mesh_builder.hpp"
#include "engine/nav/nav_mesh_cache.hpp"
#include "engine/nav/nav_surface.hpp"

namespace engine {

namespace {

constexpr float degrees_per_radian = 180.0f / 3.14159265358979f;

// Brings an angle into [-180, 180). 190 becomes 370, then 10, then -170; -190 leaves a remainder
// of -10, which the added 360 lifts to 350, giving 170.
float wrap_degrees(float d) {
    d = std::fmod(d + 180.0f, 360.0f);
    if (d < 0.0f) d += 360.0f;
    return d - 180.0f;
}

// Heading about the vertical axis, 0 along +z; fallback when the object looks straight up or down.
float yaw_of(Quat rotation, float fallback) {
    const Vec3 f = rotation * Vec3(0, 0, 1);
    if (f.x * f.x + f.z * f.z < 1e-12f) return fallback;
    return std::atan2(f.x, f.z) * degrees_per_radian;
}

}  // namespace

// The mesh starts empty but not null, so mesh() can be dereferenced before the first build. The
// crowd is constructed from mesh_, which therefore has to be declared before it.
NavigationSystem::NavigationSystem(World& world)
    : world_(world), mesh_(std::make_shared<const NavMesh>()), crowd_(mesh_) {
    world_.add_system(Phase::scene_activation, this, 100);  // after the scene manager's activation
    world_.add_system(Phase::batched, this, 50);
}

NavigationSystem::~NavigationSystem() {
    world_.remove_system(this);
}

void NavigationSystem::set_build_settings(const NavBuildSettings& settings) {
    // Validation comes before the assignment, so if it throws, the settings in use and the dirty
    // flag stay as they were.
    validate(settings);
    settings_ = settings;
    dirty_ = true;
}

// Does not mark the mesh dirty: the directory counts from the next build on, and a build already
// on a worker keeps the copy it was given.
void NavigationSystem::set_cache_directory(std::filesystem::path directory) {
    cache_dir_ = std::move(directory);
}

void NavigationSystem::add_geometry_source(GeometrySource source) {
    sources_.push_back(std::move(source));
    dirty_ = true;
}

// What one build reads from the world, and what it gives.
struct NavigationSystem::Gathered {
    NavGeometry geometry;
    int surfaces = 0;
    int obstacles = 0;
};

struct NavigationSystem::Built {
    NavMesh mesh;
    int surfaces = 0;
    int obstacles = 0;
    bool from_cache = false;
    std::string note;   // from the cache, logged aside
    std::string error;  // the build failed; the mesh is empty
};

namespace {

// Reads the mesh from the cache or builds it; touches nothing of the world, so it can run anywhere.
void build_mesh(const NavGeometry& geometry, const NavBuildSettings& settings,
                const std::filesystem::path& cache_dir, NavMesh& mesh, bool& from_cache, std::string& note,
                std::string& error) {
    // Without triangles the mesh stays empty and no error is set, so an empty scene is not
    // reported as a failed build.
    if (geometry.triangle_count() == 0) return;
    try {
        const NavMeshBuilder builder(settings);
        if (cache_dir.empty()) {
            mesh = builder.build(geometry);
        } else {
            auto result = NavMeshCache(cache_dir).obtain(geometry, builder);
            note = std::move(result.note);
            mesh = std::move(result.mesh);
            from_cache = result.from_cache;
        }
    } catch (const NavBuildError& e) {
        error = e.what();
    }
}

}  // namespace

// Reads live components, so it runs in the caller and not in the worker's task. Inactive or
// disabled components are skipped and not counted.
NavigationSystem::Gathered NavigationSystem::gather() {
    Gathered g;
    for (Component* c : world_.components_of<nav_surface>()) {
        if (!c->is_active_and_enabled()) continue;
        static_cast<nav_surface*>(c)->add_to(g.geometry);
        ++g.surfaces;
    }
    for (Component* c : world_.components_of<nav_obstacle>()) {
        if (!c->is_active_and_enabled()) continue;
        g.geometry.add_obstacle(static_cast<nav_obstacle*>(c)->box());
        ++g.obstacles;
    }
    for (const GeometrySource& source : sources_) source(world_, g.geometry);
    return g;
}

void NavigationSystem::rebuild() {
    // Waits for the worker and discards its result; get also leaves pending_ invalid, so a later
    // run cannot install the older mesh over this one.
    if (pending_.valid()) pending_.get();  // superseded by this one
    Gathered g = gather();
    Built b;
    b.surfaces = g.surfaces;
    b.obstacles = g.obstacles;
    build_mesh(g.geometry, settings_, cache_dir_, b.mesh, b.from_cache, b.note, b.error);
    install(std::move(b));
}

// The caller must have checked that no build is pending, because pending_ is overwritten.
void NavigationSystem::start_build() {
    auto g = std::make_shared<Gathered>(gather());
    // Cleared when the input is read, not when the build ends, so a change made during the build
    // raises the flag again and is not lost.
    dirty_ = false;
    // The task gets its own copies of the settings and directory, so the setters may be called
    // while it runs.
    pending_ = workers_.run([g, settings = settings_, dir = cache_dir_] {
        auto b = std::make_shared<Built>();
        b->surfaces = g->surfaces;
        b->obstacles = g->obstacles;
        build_mesh(g->geometry, settings, dir, b->mesh, b->from_cache, b->note, b->error);
        return b;
    });
}

// Makes a finished build current. A failed one is installed too: its error is logged, its empty
// mesh replaces the old one, and it counts in build_count_. The dirty flag is cleared here, so a
// caller with newer changes waiting must save it first.
void NavigationSystem::install(Built built) {
    if (!built.note.empty()) world_.log().aside(LogLevel::warning, "navigation cache: " + built.note);
    if (!built.error.empty()) world_.log().error(built.error);
    last_from_cache_ = built.from_cache;
    mesh_ = std::make_shared<const NavMesh>(std::move(built.mesh));
    crowd_.set_mesh(mesh_);
    dirty_ = false;
    ++build_count_;
    world_.log().info("navigation mesh: " + std::to_string(mesh_->polygon_count()) + " polygons from " +
                      std::to_string(built.surfaces) + " surfaces and " + std::to_string(built.obstacles) +
                      " obstacles" + (last_from_cache_ ? " (cached)" : ""));
}

void NavigationSystem::attach(nav_agent& agent) {
    GameObject& o = agent.game_object();
    const Vec3 position = o.position();
    // The first attach creates the crowd agent; later ones reuse its id.
    if (!crowd_.contains(agent.id_)) {
        agent.applied_ = agent.params();
        agent.id_ = crowd_.add_agent(position, agent.applied_);
    } else {
        // Re-enabled where its object now stands, with whatever was written to its fields meanwhile.
        crowd_.warp(agent.id_, position);
        crowd_.set_enabled(agent.id_, true);
        agent.push_params();
    }
    agent.written_position_ = position;
    agent.written_facing_ = yaw_of(o.rotation(), 0.0f);
    crowd_.set_facing_degrees(agent.id_, agent.written_facing_);
    // Recording the version with the position and facing keeps the next step from taking this
    // placement for an outside move.
    agent.seen_version_ = o.transform_version();
}

void NavigationSystem::step_agents() {
    const auto& agents = world_.components_of<nav_agent>();
    for (Component* c : agents) {
        auto* a = static_cast<nav_agent*>(c);
        if (!a->is_active_and_enabled() || !crowd_.contains(a->id_)) continue;
        // Fields may be written at any time, so they are compared with what the crowd last
        // received and pushed only when different.
        if (a->params() != a->applied_) a->push_params();
        GameObject& o = a->game_object();
        // Unmoved since the system last placed it (or last looked): nothing to hand the crowd.
        if (o.transform_version() == a->seen_version_) continue;
        a->seen_version_ = o.transform_version();
        const Vec3 position = o.position();
        const Vec3 moved = position - a->written_position_;
        // The limit is on the squared length: 1e-8 means a move of 0.0001 units. Smaller
        // differences do not warp the agent.
        if (glm::dot(moved, moved) > 1e-8f) crowd_.warp(a->id_, position);
        const float yaw = yaw_of(o.rotation(), a->written_facing_);
        // Wrapping the difference keeps the seam at 180 from looking like a full turn: from 179.5
        // to -179.5 is -359, which wraps to 1.
        if (std::abs(wrap_degrees(yaw - a->written_facing_)) > 1e-3f) crowd_.set_facing_degrees(a->id_, yaw);
        a->written_position_ = position;
        a->written_facing_ = yaw;
    }

    crowd_.update(world_.time().delta());

    for (Component* c : agents) {
        auto* a = static_cast<nav_agent*>(c);
        // Agents off the mesh are not written back, so their objects stay where other code put
        // them.
        if (!a->is_active_and_enabled() || !crowd_.on_mesh(a->id_)) continue;
        GameObject& o = a->game_object();
        const Vec3 position = crowd_.position(a->id_);
        const Vec3 moved = position - a->written_position_;
        const bool move = glm::dot(moved, moved) > 1e-12f;
        const float facing = crowd_.facing_degrees(a->id_);
        const float turn = wrap_degrees(facing - a->written_facing_);
        const bool rotate = std::abs(turn) > 1e-4f;
        if (!move && !rotate) continue;
        if (move && rotate) {
            // Turn about the vertical only, keeping any tilt the object has.
            o.set_position_and_rotation(
                position, glm::angleAxis(turn / degrees_per_radian, Vec3(0, 1, 0)) * o.rotation());
        } else if (move) {
            o.set_position(position);
        } else {
            o.set_rotation(glm::angleAxis(turn / degrees_per_radian, Vec3(0, 1, 0)) * o.rotation());
        }
        if (move) a->written_position_ = o.position();
        // Updated only after a write, so turns too small to apply add up against the old facing
        // until they pass the limit.
        if (rotate) a->written_facing_ = facing;
        // Read after the write, so the system's own change does not count as an outside move in
        // the next step.
        a->seen_version_ = o.transform_version();
    }
}

void NavigationSystem::run(World&, Phase phase) {
    if (!on_worker_) {
        // Checked in both phases, so a surface that wakes after scene activation is still built in
        // before the agents step.
        if (dirty_) rebuild();
    } else {
        // A build done on its worker takes over before start steps; what changed meanwhile builds next.
        if (phase == Phase::scene_activation && pending_.valid() &&
            pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            std::shared_ptr<Built> built = pending_.get();
            // install clears the flag, yet a surface that woke during the build is not in this
            // mesh. Restoring the flag lets the check below start the next build in the same call.
            const bool again = dirty_;
            install(std::move(*built));
            dirty_ = again;
        }
        // One build at a time: changes made while one is pending wait for it to be installed and
        // are then gathered together.
        if (dirty_ && !pending_.valid()) start_build();
    }
    if (phase == Phase::batched) step_agents();
}

void register_nav_components() {
    register_nav_agent();
    register_nav_surface();
    register_nav_obstacle();
    add_world_installer("nav", [](World& world) { world.emplace_service<NavigationSystem>(world); });
}

}  // namespace engine
