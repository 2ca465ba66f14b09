#include "engine/nav/nav_crowd.hpp"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>

#include "engine/nav/detail/nav_mesh_impl.hpp"

namespace engine {

namespace {

constexpr float pi = 3.14159265358979f;
// A new destination closer than this to the current one keeps the current path.
constexpr float same_target_distance = 1e-3f;
// Targets that move less than this slide the path's end along the mesh instead of replanning.
constexpr float slide_target_distance = 2.0f;
constexpr float min_turn_speed = 0.05f;
// Corners an agent's measured path keeps room for before its lists grow.
constexpr std::size_t path_cache_corners = 64;

float wrap_degrees(float d) {
    d = std::fmod(d + 180.0f, 360.0f);
    if (d < 0.0f) d += 360.0f;
    return d - 180.0f;
}

dtCrowdAgentParams to_detour(const NavAgentParams& p) {
    dtCrowdAgentParams d{};
    d.radius = p.radius;
    d.height = p.height;
    d.maxAcceleration = p.acceleration;
    d.maxSpeed = p.speed;
    const float r = std::max(p.radius, 0.1f);
    // Neighbours within this range are gathered every step, the dearest part of it in a crowd. An
    // agent that steers round others looks well ahead; one that does not only keeps off those
    // close by.
    d.collisionQueryRange = r * (p.avoidance ? 12.0f : 4.0f);
    d.pathOptimizationRange = r * 30.0f;
    d.separationWeight = 2.0f;
    // No visibility shortcut each frame (a ray cast per agent per step): the corners are pulled
    // tight along the corridor anyway, and the corridor is re-planned locally now and then.
    d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_TOPO |
                    (p.avoidance ? DT_CROWD_OBSTACLE_AVOIDANCE : 0);
    d.obstacleAvoidanceType = 0;
    d.queryFilterType = 0;
    return d;
}

bool is_planning(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

struct NavCrowd::State {
    dtCrowd* crowd = nullptr;
    int capacity = 0;
    std::vector<std::uint32_t> owner;  // crowd slot -> agent index
    ~State() { dtFreeCrowd(crowd); }
};

struct NavCrowd::Agent {
    std::uint32_t generation = 0;
    bool alive = false;
    bool enabled = true;
    int slot = -1;  // in the Detour crowd while on the mesh
    NavAgentParams params;
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float facing = 0.0f;
    bool has_destination = false;
    glm::vec3 destination{0.0f};
    mutable float remaining = 0.0f;
    mutable std::uint64_t remaining_tick = ~0ull;
    // The corridor's whole straight path as last measured, and the length left from each corner,
    // so the distance left is the way to the crowd's next corner plus what follows it.
    mutable std::vector<float> path_corners;
    mutable std::vector<float> path_left;
    mutable dtPolyRef path_end_poly = 0;
    mutable float path_target[3] = {0, 0, 0};
    mutable int path_cursor = 0;
    // While the crowd is still planning: the polygons of the path measured for it, kept while the
    // target stays and the agent stands on them, so each frame of the wait walks the same route on
    // from where the agent is instead of searching the mesh again.
    mutable std::vector<dtPolyRef> plan_polys;
    mutable dtPolyRef plan_target_ref = 0;
    mutable float plan_target[3] = {0, 0, 0};
    mutable float plan_end[3] = {0, 0, 0};
    mutable int plan_cursor = 0;
};

namespace {

bool same_point(const float* a, const float* b) {
    return dtVdistSqr(a, b) < 1e-8f;
}

}  // namespace

NavCrowd::NavCrowd(std::shared_ptr<const NavMesh> mesh, NavCrowdSettings settings)
    : mesh_(std::move(mesh)), settings_(settings) {
    if (!mesh_) mesh_ = std::make_shared<NavMesh>();
    rebuild_crowd(std::max(settings_.capacity, 1));
}

NavCrowd::~NavCrowd() = default;

NavCrowd::Agent* NavCrowd::find(NavAgentId id) {
    if (!id || id.index >= agents_.size()) return nullptr;
    Agent& a = agents_[id.index];
    return a.alive && a.generation == id.generation ? &a : nullptr;
}

const NavCrowd::Agent* NavCrowd::find(NavAgentId id) const {
    return const_cast<NavCrowd*>(this)->find(id);
}

void NavCrowd::rebuild_crowd(int capacity) {
    // Agents leave the old crowd with their motion, and rejoin the new one in index order.
    for (Agent& a : agents_) {
        if (a.slot < 0) continue;
        const dtCrowdAgent* ag = state_->crowd->getAgent(a.slot);
        a.position = to_vec3(ag->npos);
        a.velocity = to_vec3(ag->vel);
        a.slot = -1;
    }
    auto state = std::make_unique<State>();
    state->crowd = dtAllocCrowd();
    state->capacity = capacity;
    state->owner.assign(capacity, 0);
    state->crowd->init(capacity, settings_.max_agent_radius, mesh_->impl().mesh);
    dtObstacleAvoidanceParams avoid{};
    avoid.velBias = 0.5f;
    avoid.weightDesVel = 2.0f;
    avoid.weightCurVel = 0.75f;
    avoid.weightSide = 0.75f;
    avoid.weightToi = 2.5f;
    avoid.horizTime = 2.5f;
    avoid.gridSize = 33;
    // Five directions on two rings, refined twice: a step's sampling cost down by a third from seven.
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 2;
    state->crowd->setObstacleAvoidanceParams(0, &avoid);
    state_ = std::move(state);

    for (Agent& a : agents_) {
        if (!a.alive || !a.enabled) continue;
        const glm::vec3 velocity = a.velocity;
        seat(a);
        if (a.slot < 0) continue;
        dtVcopy(state_->crowd->getEditableAgent(a.slot)->vel, as_floats(velocity));
        a.velocity = velocity;
        if (a.has_destination) request_path(a);
    }
}

void NavCrowd::seat(Agent& a) {
    const NavMesh::Impl& m = mesh_->impl();
    float point[3];
    if (!m.nearest(as_floats(a.position), m.search, point)) {
        a.slot = -1;
        return;
    }
    const dtCrowdAgentParams params = to_detour(a.params);
    int slot = state_->crowd->addAgent(point, &params);
    if (slot < 0) {
        // Growing re-seats every agent, this one included.
        rebuild_crowd(state_->capacity * 2);
        return;
    }
    state_->owner[slot] = static_cast<std::uint32_t>(&a - agents_.data());
    a.slot = slot;
    a.position = to_vec3(point);
    a.velocity = glm::vec3(0.0f);
    a.remaining_tick = ~0ull;
    a.plan_polys.clear();  // its polygons may belong to another mesh
}

void NavCrowd::unseat(Agent& a) {
    if (a.slot >= 0) {
        const dtCrowdAgent* ag = state_->crowd->getAgent(a.slot);
        a.position = to_vec3(ag->npos);
        state_->crowd->removeAgent(a.slot);
    }
    a.slot = -1;
    a.velocity = glm::vec3(0.0f);
    a.remaining_tick = ~0ull;
}

bool NavCrowd::request_path(Agent& a) {
    a.remaining_tick = ~0ull;
    const NavMesh::Impl& m = mesh_->impl();
    float target[3];
    const dtPolyRef ref = a.slot >= 0 ? m.nearest(as_floats(a.destination), m.search, target) : 0;
    if (!ref) {
        a.has_destination = false;
        if (a.slot >= 0) state_->crowd->resetMoveTarget(a.slot);
        return false;
    }
    a.destination = to_vec3(target);
    a.has_destination = true;
    state_->crowd->requestMoveTarget(a.slot, ref, target);
    return true;
}

void NavCrowd::apply_params(Agent& a) {
    a.remaining_tick = ~0ull;
    if (a.slot < 0) return;
    dtCrowdAgent* ag = state_->crowd->getEditableAgent(a.slot);
    const dtCrowdAgentParams params = to_detour(a.params);
    state_->crowd->updateAgentParameters(a.slot, &params);
    const float cap = std::max(a.params.speed, 0.0f);
    const float speed = dtVlen(ag->vel);
    if (speed > cap) dtVscale(ag->vel, ag->vel, speed > 0.0f ? cap / speed : 0.0f);
    a.velocity = to_vec3(ag->vel);
}

void NavCrowd::set_mesh(std::shared_ptr<const NavMesh> mesh) {
    mesh_ = mesh ? std::move(mesh) : std::make_shared<NavMesh>();
    rebuild_crowd(state_->capacity);
}

NavAgentId NavCrowd::add_agent(glm::vec3 position, const NavAgentParams& params) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(agents_.size());
        agents_.emplace_back();
    }
    Agent& a = agents_[index];
    const std::uint32_t generation = a.generation + 1 == 0 ? 1 : a.generation + 1;
    a = Agent{};
    a.generation = generation;
    a.alive = true;
    a.params = params;
    a.position = position;
    // Room for a plan measured while the crowd plans, so that first wait allocates nothing.
    a.plan_polys.reserve(path_cache_corners);
    ++live_;
    if (params.radius > settings_.max_agent_radius) {
        settings_.max_agent_radius = params.radius;
        rebuild_crowd(state_->capacity);  // seats the new agent too
    } else {
        seat(a);
    }
    return {index, generation};
}

void NavCrowd::remove_agent(NavAgentId id) {
    Agent* a = find(id);
    if (!a) return;
    unseat(*a);
    a->alive = false;
    free_.push_back(id.index);
    --live_;
}

bool NavCrowd::contains(NavAgentId id) const {
    return find(id) != nullptr;
}

bool NavCrowd::set_destination(NavAgentId id, glm::vec3 target) {
    Agent* a = find(id);
    if (!a || !a->enabled || a->slot < 0) return false;
    NavMesh::Impl& m = mesh_->impl();
    float snapped[3];
    const dtPolyRef ref = m.nearest(as_floats(target), m.search, snapped);
    if (!ref) return false;

    dtCrowdAgent* ag = state_->crowd->getEditableAgent(a->slot);
    const bool walking = a->has_destination && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
                         ag->corridor.getPathCount() > 0 && ag->corridor.getLastPoly() == ag->targetRef;
    const float moved = dtVdist(snapped, as_floats(a->destination));
    if (walking && moved < same_target_distance) return true;

    a->remaining_tick = ~0ull;
    if (walking && moved < slide_target_distance) {
        // A target that creeps (a chased hero) slides the end of the corridor instead of costing a
        // new search every frame; when the slide cannot reach it, plan afresh.
        if (ag->corridor.moveTargetPosition(snapped, m.query, &m.filter) &&
            dtVdistSqr(ag->corridor.getTarget(), snapped) < 1e-4f) {
            ag->targetRef = ag->corridor.getLastPoly();
            dtVcopy(ag->targetPos, snapped);
            a->destination = to_vec3(snapped);
            return true;
        }
    }
    a->destination = to_vec3(snapped);
    a->has_destination = true;
    state_->crowd->requestMoveTarget(a->slot, ref, snapped);
    return true;
}

void NavCrowd::stop(NavAgentId id) {
    Agent* a = find(id);
    if (!a) return;
    a->has_destination = false;
    a->remaining_tick = ~0ull;
    a->velocity = glm::vec3(0.0f);
    if (a->slot < 0) return;
    state_->crowd->resetMoveTarget(a->slot);
    dtCrowdAgent* ag = state_->crowd->getEditableAgent(a->slot);
    dtVset(ag->vel, 0.0f, 0.0f, 0.0f);
    dtVset(ag->nvel, 0.0f, 0.0f, 0.0f);
    dtVset(ag->dvel, 0.0f, 0.0f, 0.0f);
}

bool NavCrowd::warp(NavAgentId id, glm::vec3 position) {
    Agent* a = find(id);
    if (!a) return false;
    if (!a->enabled) {
        a->position = position;
        return mesh_->nearest_point(position).has_value();
    }
    unseat(*a);
    a->position = position;
    seat(*a);
    if (a->slot < 0) return false;
    if (a->has_destination) request_path(*a);
    return true;
}

void NavCrowd::set_enabled(NavAgentId id, bool enabled) {
    Agent* a = find(id);
    if (!a || a->enabled == enabled) return;
    a->enabled = enabled;
    if (enabled) {
        seat(*a);
    } else {
        unseat(*a);
        a->has_destination = false;
    }
}

bool NavCrowd::enabled(NavAgentId id) const {
    const Agent* a = find(id);
    return a && a->enabled;
}

const NavAgentParams& NavCrowd::params(NavAgentId id) const {
    static const NavAgentParams none{};
    const Agent* a = find(id);
    return a ? a->params : none;
}

void NavCrowd::set_params(NavAgentId id, const NavAgentParams& params) {
    Agent* a = find(id);
    if (!a) return;
    const bool wider = params.radius > settings_.max_agent_radius;
    a->params = params;
    if (wider) {
        settings_.max_agent_radius = params.radius;
        rebuild_crowd(state_->capacity);
    } else {
        apply_params(*a);
    }
}

void NavCrowd::set_speed(NavAgentId id, float speed) {
    if (const Agent* a = find(id)) {
        NavAgentParams p = a->params;
        p.speed = speed;
        set_params(id, p);
    }
}

void NavCrowd::set_acceleration(NavAgentId id, float acceleration) {
    if (const Agent* a = find(id)) {
        NavAgentParams p = a->params;
        p.acceleration = acceleration;
        set_params(id, p);
    }
}

void NavCrowd::set_angular_speed(NavAgentId id, float degrees_per_second) {
    if (Agent* a = find(id)) a->params.angular_speed = degrees_per_second;
}

void NavCrowd::set_stopping_distance(NavAgentId id, float distance) {
    if (Agent* a = find(id)) a->params.stopping_distance = distance;
}

bool NavCrowd::on_mesh(NavAgentId id) const {
    const Agent* a = find(id);
    return a && a->slot >= 0;
}

bool NavCrowd::has_path(NavAgentId id) const {
    const Agent* a = find(id);
    if (!a || a->slot < 0 || !a->has_destination) return false;
    const unsigned char state = state_->crowd->getAgent(a->slot)->targetState;
    return state != DT_CROWDAGENT_TARGET_NONE && state != DT_CROWDAGENT_TARGET_FAILED;
}

std::optional<glm::vec3> NavCrowd::destination(NavAgentId id) const {
    const Agent* a = find(id);
    if (!a || !a->has_destination) return std::nullopt;
    return a->destination;
}

glm::vec3 NavCrowd::position(NavAgentId id) const {
    const Agent* a = find(id);
    return a ? a->position : glm::vec3(0.0f);
}

glm::vec3 NavCrowd::velocity(NavAgentId id) const {
    const Agent* a = find(id);
    return a ? a->velocity : glm::vec3(0.0f);
}

float NavCrowd::facing_degrees(NavAgentId id) const {
    const Agent* a = find(id);
    return a ? a->facing : 0.0f;
}

void NavCrowd::set_facing_degrees(NavAgentId id, float degrees) {
    if (Agent* a = find(id)) a->facing = wrap_degrees(degrees);
}

glm::vec3 NavCrowd::forward(NavAgentId id) const {
    const float yaw = facing_degrees(id) * pi / 180.0f;
    return {std::sin(yaw), 0.0f, std::cos(yaw)};
}

float NavCrowd::remaining_distance(NavAgentId id) const {
    const Agent* a = find(id);
    if (!a || a->slot < 0 || !a->has_destination) return 0.0f;
    if (a->remaining_tick == tick_) return a->remaining;

    NavMesh::Impl& m = mesh_->impl();
    const dtCrowdAgent* ag = state_->crowd->getAgent(a->slot);
    std::vector<float>& corners = m.corner_scratch;
    int ncorners = 0;
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0) {
        const dtPathCorridor& c = ag->corridor;
        if (ag->ncorners > 0) {
            const float* next = &ag->cornerVerts[0];
            // The next corner is on the path measured before while the corridor leads to the same
            // place; past corners are skipped from where the last search ended.
            const int count = static_cast<int>(a->path_left.size());
            if (count > 0 && a->path_end_poly == c.getLastPoly() &&
                same_point(a->path_target, c.getTarget())) {
                for (int k = a->path_cursor; k < count; ++k) {
                    if (!same_point(&a->path_corners[k * 3], next)) continue;
                    a->path_cursor = k;
                    a->remaining = dtVdist(ag->npos, next) + a->path_left[k];
                    a->remaining_tick = tick_;
                    return a->remaining;
                }
            }
        }
        ncorners = m.straight_path(ag->npos, c.getTarget(), c.getPath(), c.getPathCount(), corners);
        // Room for a long path from the first measure on, so later paths reuse it instead of
        // growing the lists in a steady frame.
        if (a->path_left.capacity() < static_cast<std::size_t>(ncorners)) {
            const std::size_t room = std::max<std::size_t>(ncorners, path_cache_corners);
            a->path_corners.reserve(room * 3);
            a->path_left.reserve(room);
        }
        a->path_corners.assign(corners.begin(), corners.begin() + ncorners * 3);
        a->path_left.assign(ncorners, 0.0f);
        for (int i = ncorners - 2; i >= 0; --i)
            a->path_left[i] = a->path_left[i + 1] + dtVdist(&corners[i * 3], &corners[(i + 1) * 3]);
        a->path_end_poly = c.getLastPoly();
        dtVcopy(a->path_target, c.getTarget());
        a->path_cursor = 0;
    } else if (is_planning(ag->targetState) && ag->corridor.getPathCount() > 0) {
        // Not planned by the crowd yet: measure the path it is about to take.
        const dtPolyRef first = ag->corridor.getFirstPoly();
        const int count = static_cast<int>(a->plan_polys.size());
        int from = -1;
        if (count > 0 && a->plan_target_ref == ag->targetRef && same_point(a->plan_target, ag->targetPos))
            for (int k = a->plan_cursor; k < count && from < 0; ++k)
                if (a->plan_polys[k] == first) from = k;
        if (from < 0) {
            int npolys = 0;
            m.query->findPath(first, ag->targetRef, ag->npos, ag->targetPos, &m.filter, m.path_scratch.data(),
                              &npolys, nav_max_path_polys);
            a->plan_polys.assign(m.path_scratch.begin(), m.path_scratch.begin() + npolys);
            a->plan_target_ref = ag->targetRef;
            dtVcopy(a->plan_target, ag->targetPos);
            dtVcopy(a->plan_end, ag->targetPos);
            if (npolys > 0 && a->plan_polys[npolys - 1] != ag->targetRef)
                m.query->closestPointOnPoly(a->plan_polys[npolys - 1], ag->targetPos, a->plan_end, nullptr);
            from = 0;
        }
        a->plan_cursor = from;
        const int npolys = static_cast<int>(a->plan_polys.size()) - from;
        if (npolys > 0)
            ncorners = m.straight_path(ag->npos, a->plan_end, a->plan_polys.data() + from, npolys, corners);
    }
    float length = 0.0f;
    for (int i = 1; i < ncorners; ++i) length += dtVdist(&corners[(i - 1) * 3], &corners[i * 3]);
    a->remaining = length;
    a->remaining_tick = tick_;
    return length;
}

void NavCrowd::update(float dt) {
    if (!(dt > 0.0f)) return;
    dtCrowd& crowd = *state_->crowd;

    // Brake so as to halt at the stopping distance, and keep every velocity within its speed cap.
    for (Agent& a : agents_) {
        if (a.slot < 0) continue;
        dtCrowdAgent* ag = crowd.getEditableAgent(a.slot);
        float cap = std::max(a.params.speed, 0.0f);
        if (a.has_destination && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            const int n = ag->ncorners;
            // Corners are from the last update; none left means the agent stood at its target then.
            float left = -1.0f;
            if (n == 0) {
                left = dtVdist(ag->npos, ag->targetPos);
            } else if (ag->cornerFlags[n - 1] & DT_STRAIGHTPATH_END) {
                left = dtVdist(ag->npos, &ag->cornerVerts[0]);
                for (int i = 1; i < n; ++i)
                    left += dtVdist(&ag->cornerVerts[(i - 1) * 3], &ag->cornerVerts[i * 3]);
            }
            if (left >= 0.0f) {
                const float beyond = left - a.params.stopping_distance;
                if (beyond <= 0.0f)
                    cap = 0.0f;
                else if (a.params.acceleration > 0.0f)
                    cap = std::min(cap, std::sqrt(2.0f * a.params.acceleration * beyond));
            }
        }
        ag->params.maxSpeed = cap;
        // Sampling velocities round other agents is most of a step's cost: an agent that had no
        // neighbour within reach last step follows its corridor without it.
        if (a.params.avoidance) {
            if (ag->nneis > 0)
                ag->params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
            else
                ag->params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
        }
        const float speed = dtVlen(ag->vel);
        if (speed > cap) dtVscale(ag->vel, ag->vel, speed > 0.0f ? cap / speed : 0.0f);
    }

    crowd.update(dt, nullptr);
    ++tick_;

    for (Agent& a : agents_) {
        if (a.slot < 0) continue;
        const dtCrowdAgent* ag = crowd.getAgent(a.slot);
        a.position = to_vec3(ag->npos);
        a.velocity = to_vec3(ag->vel);
        // Below a crawl the velocity's direction is noise from the avoidance: hold the heading.
        if (a.velocity.x * a.velocity.x + a.velocity.z * a.velocity.z > min_turn_speed * min_turn_speed) {
            const float want = std::atan2(a.velocity.x, a.velocity.z) * 180.0f / pi;
            const float turn = wrap_degrees(want - a.facing);
            const float step = std::max(a.params.angular_speed, 0.0f) * dt;
            a.facing = wrap_degrees(a.facing + std::clamp(turn, -step, step));
        }
    }
}

}  // namespace engine
