/*
 * Runs the traffic from parallel arrays: slot i of the vehicles, owners, agents and spin angles,
 * and slots 4i to 4i+3 of the wheels, belong to one vehicle, so join and leave must change them
 * together. load copies a component's fields into its slot; update works on the copies and writes
 * only the waypoint counters back, on arrival. The pose is cached too, and update reads it again
 * just for vehicles that reported a move. The pass gives the navigation agent its destination and
 * turns the wheels; it does not move the vehicle's object itself.
 */
#include "game/world/TrafficControllerSystem.hpp"

#include <algorithm>
#include <cmath>

#include "game/world/TrafficJam.hpp"

namespace game {

TrafficControllerSystem::TrafficControllerSystem(engine::World& world) : world_(world), spins_(world) {
    // Vehicles that exist when the system is made take the process-wide jam switch.
    for (engine::Component* c : world_.components_of<TrafficController>()) {
        auto* t = static_cast<TrafficController*>(c);
        // Set before these vehicles join, since load copies isTrafficJam into the slot.
        t->isTrafficJam = TrafficJam::isTrafficJam;
    }
    world_.add_system(engine::Phase::batched, this, 30);
}

TrafficControllerSystem::~TrafficControllerSystem() {
    world_.remove_system(this);
    for (uint32_t i = 0; i < size(); ++i) {
        // Driven wheels are tied to spins_, which goes away with the system, so they are let go
        // first. Clearing system_ below keeps a later on_disable from calling a system that is
        // gone.
        release_wheels(i);
        owners_[i]->game_object().remove_transform_watcher(owners_[i]);
        owners_[i]->system_ = nullptr;
    }
}

void TrafficControllerSystem::join(TrafficController& c) {
    c.index_ = size();
    vehicles_.emplace_back();
    owners_.push_back(&c);
    agents_.emplace_back();
    wheels_.resize(wheels_.size() + 4);
    spins_.degrees().push_back(0.0f);
    c.moved_ = false;
    c.game_object().add_transform_watcher(&c);
    load(c.index_, c);
}

void TrafficControllerSystem::leave(TrafficController& c) {
    c.game_object().remove_transform_watcher(&c);
    // A queued move must go too, or the next pass would read a pose through a vehicle that has
    // left.
    if (c.moved_) {
        moved_.erase(std::find(moved_.begin(), moved_.end(), &c));
        c.moved_ = false;
    }
    const uint32_t i = c.index_;
    const uint32_t last = size() - 1;
    release_wheels(i);
    std::vector<float>& degrees = spins_.degrees();
    // The last vehicle fills the gap, so the arrays stay dense. When slot 1 of 4 leaves, slot 3
    // moves to 1, its owner learns the new index, and its driven wheels are pointed at the angle
    // there.
    if (i != last) {
        vehicles_[i] = vehicles_[last];
        owners_[i] = owners_[last];
        owners_[i]->index_ = i;
        agents_[i] = agents_[last];
        degrees[i] = degrees[last];
        for (int k = 0; k < 4; ++k) {
            wheels_[4 * i + k] = wheels_[4 * last + k];
            if (vehicles_[i].driven & (1u << k))
                if (engine::GameObject* w = wheels_[4 * i + k].get()) w->move_spin(i);
        }
    }
    degrees.pop_back();
    vehicles_.pop_back();
    owners_.pop_back();
    agents_.pop_back();
    wheels_.resize(wheels_.size() - 4);
    // The slots hold offsets into routes_, so it is emptied only when no vehicle is left to use
    // one.
    if (vehicles_.empty()) routes_.clear();
}

void TrafficControllerSystem::refresh(TrafficController& c) {
    load(c.index_, c);
}

void TrafficControllerSystem::moved(TrafficController& c) {
    c.moved_ = true;
    moved_.push_back(&c);
}

// A vehicle without an agent, a waypoint or its four wheels cannot drive: it is reported once
// and left standing, and the pass goes on with the vehicles after it.
void TrafficControllerSystem::load(uint32_t i, TrafficController& c) {
    // Lets go of the wheels of the previous load while wheels_ still names them, and zeroes the
    // driven bits that are added up again below.
    release_wheels(i);
    Vehicle& v = vehicles_[i];
    v.current = c.currentWaypoint;
    v.passed = c.totalWaypointPassed;
    v.lap = c.lap;
    v.radius = static_cast<float>(c.nextWaypointPassRadius);
    v.jammed = c.isTrafficJam;
    // No waypoint has index -1, so the next pass that reaches this vehicle sends the destination
    // again, even for an unchanged waypoint.
    v.sent = -1;
    v.resend_at = 0;
    agents_[i] = c.nav;
    for (int k = 0; k < 4; ++k)
        wheels_[4 * i + k] = k < static_cast<int>(c.wheels.size()) ? c.wheels[k] : engine::ObjectRef();

    // Later checks overwrite earlier ones: a vehicle with neither an agent nor enough wheels is
    // reported for its wheels.
    const char* missing = nullptr;
    if (!c.nav) missing = "no navigation agent";
    if (c.waypointsContainer.empty()) missing = "no waypoints";
    for (const engine::ObjectRef& w : c.waypointsContainer)
        if (!w) missing = "a waypoint that does not exist";
    if (c.wheels.size() < 4) missing = "fewer than four wheels";
    for (std::size_t k = 0; k < 4 && k < c.wheels.size(); ++k)
        if (!c.wheels[k]) missing = "a wheel that does not exist";
    v.standing = missing != nullptr;
    if (missing && !c.reported_) {
        c.reported_ = true;
        world_.log().warning("TrafficController on " + c.game_object().path() + " has " + missing +
                             "; the vehicle stays where it is");
    }

    v.route_begin = static_cast<uint32_t>(routes_.size());
    v.route_count = missing ? 0 : static_cast<uint32_t>(c.waypointsContainer.size());
    // Positions are copied, so a waypoint that moves later is followed only after another load.
    for (uint32_t k = 0; k < v.route_count; ++k) routes_.push_back(c.waypointsContainer[k]->position());
    // An index outside the route starts over: 7 on a route of 5 waypoints becomes 0.
    if (v.route_count && (v.current < 0 || v.current >= static_cast<int32_t>(v.route_count))) v.current = 0;
    if (!v.standing)
        for (uint32_t k = 0; k < 4; ++k) {
            engine::GameObject* w = wheels_[4 * i + k].get();
            // Bit k is set when wheel k accepts being turned through spins_. The others are turned
            // one by one in update: driven 0101 gives written 1010 in binary.
            v.driven |= static_cast<uint8_t>(w->drive_spin(spins_, i) << k);
        }
    v.written = static_cast<uint8_t>(v.standing ? 0 : 0xf & ~v.driven);
    read_pose(i);
}

// The wheels keep the turn they show.
void TrafficControllerSystem::release_wheels(uint32_t i) {
    Vehicle& v = vehicles_[i];
    for (uint32_t k = 0; k < 4; ++k)
        if (v.driven & (1u << k))
            if (engine::GameObject* w = wheels_[4 * i + k].get()) w->end_spin();
    v.driven = 0;
    v.written = 0;
}

void TrafficControllerSystem::read_pose(uint32_t i) {
    const engine::GameObject& o = owners_[i]->game_object();
    Vehicle& v = vehicles_[i];
    v.position = o.position();
    v.inverse_rotation = glm::conjugate(o.rotation());
    const engine::Vec3 s = o.lossy_scale();
    // A zero scale gives 0 in place of a division by zero, so that axis drops out of the distance:
    // a scale of (2, 1, 0) becomes (0.5, 1, 0).
    v.inverse_scale = engine::Vec3(s.x != 0 ? 1 / s.x : 0, s.y != 0 ? 1 / s.y : 0, s.z != 0 ? 1 / s.z : 0);
}

void TrafficControllerSystem::run(engine::World& world, engine::Phase) {
    update(world.time().delta());
}

void TrafficControllerSystem::update(float dt) {
    for (TrafficController* c : moved_) {
        read_pose(c->index_);
        c->moved_ = false;
    }
    moved_.clear();

    // A whole number of turns leaves a wheel as it was: no write at all. The frame delta is a
    // float, so 1/60 s comes out a few hundred-thousandths of a degree over a whole turn; a turn
    // that small is none.
    const float degrees = wheel_degrees_per_second * dt;
    // The remainder lies between -180 and 180, so one correction below brings an angle back into a
    // single turn: 350 degrees gives -10, and a wheel at 5 goes to -5 and then 355.
    const float step = std::remainder(degrees, 360.0f);
    const bool spin = std::abs(step) > 1e-3f;
    const engine::Quat turn = glm::angleAxis(glm::radians(degrees), engine::Vec3(1, 0, 0));

    const uint32_t pass = ++pass_;
    const uint32_t n = size();
    Vehicle* vs = vehicles_.data();
    float* angles = spins_.degrees().data();
    uint32_t turned = 0;
    for (uint32_t i = 0; i < n; ++i) {
        Vehicle& v = vs[i];
        if (v.standing) continue;
        if (v.jammed) break;
        if (spin) {
            float a = angles[i] + step;
            a = a >= 360.0f ? a - 360.0f : (a < 0.0f ? a + 360.0f : a);
            angles[i] = a;
            // Counts vehicles with driven wheels, so spins_ is notified once after the loop, and
            // only if such a wheel has turned.
            turned += v.driven != 0;
            if (v.written)
                for (uint32_t k = 0; k < 4; ++k)
                    if (v.written & (1u << k))
                        if (engine::GameObject* w = wheels_[4 * i + k].get())
                            w->set_local_rotation(w->local_rotation() * turn);
        }
        const engine::Vec3 waypoint = routes_[v.route_begin + static_cast<uint32_t>(v.current)];
        // A destination is sent once per waypoint, not each frame. If the agent is gone or refuses
        // it, sent stays behind and the next try waits resend_passes passes.
        if (v.sent != v.current && pass >= v.resend_at) {
            engine::nav_agent* agent = agents_[i].get();
            if (agent && agent->set_destination(waypoint))
                v.sent = v.current;
            else
                v.resend_at = pass + resend_passes;
        }
        // The waypoint is taken at the vehicle's own height, so a difference in height alone does
        // not keep it from being reached.
        const engine::Vec3 flat(waypoint.x, v.position.y, waypoint.z);
        // The distance is measured in the vehicle's local units, so its scale matters: at a
        // uniform scale of 2, a waypoint 1.5 away counts as 0.75 and is inside a radius of 1.
        const engine::Vec3 local = (v.inverse_rotation * (flat - v.position)) * v.inverse_scale;
        if (glm::length(local) < v.radius) {
            ++v.current;
            ++v.passed;
            // After the last waypoint the route closes: on a route of 5, index 4 goes to 5, then
            // back to 0, and a lap is added.
            if (v.current >= static_cast<int32_t>(v.route_count)) {
                v.current = 0;
                ++v.lap;
            }
            // Keeps the component's counters current, so a later load goes on from here and not
            // from an old waypoint.
            TrafficController& c = *owners_[i];
            c.currentWaypoint = v.current;
            c.totalWaypointPassed = v.passed;
            c.lap = v.lap;
        }
    }
    if (turned) spins_.turned();
}

}  // namespace game
