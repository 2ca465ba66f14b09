#pragma once
// What the registry knows of one component type: its name, the steps it has, its fields (for
// scene files and the console) and its operations (for bindings, events and delayed calls).
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/arg.hpp"

namespace engine {

class Component;
class Collider;
struct Collision;
class World;
struct ReadContext;
using Json = nlohmann::json;

using StepFn = void (*)(Component*);
using TriggerFn = void (*)(Component*, Collider&);
using CollisionFn = void (*)(Component*, const Collision&);

struct StepTable {
    StepFn awake = nullptr;
    StepFn on_enable = nullptr;
    StepFn on_disable = nullptr;
    StepFn start = nullptr;
    StepFn update = nullptr;
    StepFn fixed_update = nullptr;
    StepFn after_animation = nullptr;
    StepFn late_update = nullptr;
    StepFn on_destroy = nullptr;
    TriggerFn on_trigger_enter = nullptr;
    TriggerFn on_trigger_exit = nullptr;
    CollisionFn on_collision_enter = nullptr;
};

struct FieldInfo {
    std::string name;
    std::string kind;  // human-readable kind for --describe ("int", "list of object", ...)
    // Reads the field's JSON into the component (or checks it when validating); throws LoadError.
    std::function<void(Component&, const Json&, ReadContext&)> read;
    // Puts the field's current value in out as JSON (references as paths).
    std::function<void(const Component&, Json& out)> write_to;

    // The field's current value as JSON.
    Json write(const Component& c) const;
};

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::none;
    std::function<void(Component&, const Arg&)> call;
};

class ComponentStorage;

struct TypeInfo {
    std::string name;
    uint32_t id = 0;
    std::type_index cpp_type = typeid(void);
    std::function<std::unique_ptr<ComponentStorage>()> make_storage;
    StepTable steps;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* find_field(std::string_view field) const;
    // The operation of that name whose argument fits: an exact kind first, then an int passed to a
    // float operation, then a no-argument operation for an event that passes a value.
    const OperationInfo* find_operation(std::string_view op, ArgKind given) const;
    bool has_operation(std::string_view op) const;
};

// Per-world storage of one component type: stable addresses, reused slots, the active state of
// each slot beside it (see pool.hpp), and a dense list of the live components.
class ComponentStorage {
  public:
    virtual ~ComponentStorage() = default;
    virtual Component* create() = 0;
    virtual void release(Component* c) = 0;
    // Records whether c is active and enabled, for passes over the active components.
    virtual void set_active(Component& c, bool active) = 0;
    std::vector<Component*> live;

  protected:
    static void place(Component& c, uint16_t chunk, uint16_t index);
    static uint16_t chunk_of(const Component& c);
    static uint16_t index_of(const Component& c);
};

}  // namespace engine
