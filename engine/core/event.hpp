#pragma once
#include <string>
#include <vector>

#include "engine/core/arg.hpp"
#include "engine/core/handle.hpp"

namespace engine {

struct TypeInfo;
struct OperationInfo;
class World;

// One scene binding: an operation of a component on a target object, with its argument. The
// type and operation are looked up once, when the scene is loaded.
struct Binding {
    ObjectRef target;
    std::string target_path;
    const TypeInfo* type = nullptr;
    const OperationInfo* operation = nullptr;
    Arg arg;

    // Calls the operation on the target's component of that type. A destroyed target is looked up
    // again by its path; nothing happens when no object with that component stands there.
    void invoke() const;
};

// A configurable event: the bindings a scene lists, called in order.
struct Event {
    std::vector<Binding> bindings;
    void invoke() const;
    bool empty() const { return bindings.empty(); }
};

// A stored object by name (templates/NAME.json).
struct TemplateRef {
    std::string name;
    bool empty() const { return name.empty(); }
};

// An asset by kind and name, such as "anim/hero" or "sounds/click".
struct AssetRef {
    std::string path;
    bool empty() const { return path.empty(); }
};

}  // namespace engine
