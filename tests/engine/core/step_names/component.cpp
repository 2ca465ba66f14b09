// Compiled once per case by check.cmake: the well-formed component must compile, every other case
// must be refused by register_component.
#include "engine/core/registrar.hpp"

using engine::Collider;
using engine::Collision;
using engine::Component;

#if defined(CASE_good)
struct Probe : Component {
    void awake() {}
    void start() {}
    void update() {}
    void late_update() {}
    void on_trigger_enter(Collider&) {}
    void on_collision_enter(const Collision&) {}
    void update_path(float) {}  // not a step: a name that merely starts like one
    int started = 0;
    float fixed_update = 0.0f;  // a public field may share a step's name (a fog's start distance)
};
#elif defined(CASE_capital_update)
struct Probe : Component {
    void Update() {}
};
#elif defined(CASE_capital_start)
struct Probe : Component {
    void Start() {}
};
#elif defined(CASE_camel_late_update)
struct Probe : Component {
    void lateUpdate() {}
};
#elif defined(CASE_update_takes_float)
struct Probe : Component {
    void update(float) {}
};
#elif defined(CASE_private_update)
struct Probe : Component {
  private:
    void update() {}
};
#elif defined(CASE_protected_awake)
struct Probe : Component {
  protected:
    void awake() {}
};
#elif defined(CASE_trigger_takes_pointer)
struct Probe : Component {
    void on_trigger_enter(Collider*) {}
};
#elif defined(CASE_collision_takes_nothing)
struct Probe : Component {
    void on_collision_enter() {}
};
#elif defined(CASE_private_start_field)
struct Probe : Component {
  private:
    float start = 0.0f;  // a hidden member named like a step cannot be told from a hidden step
};
#else
#error "no CASE_ given"
#endif

void register_probe() {
    engine::register_component<Probe>("Probe");
}
