/*
 * Holds the process-wide list of component types and the lookups by name for types, fields and
 * operations. Lookups scan linearly and report a miss with a null pointer or false.
 */
#include "engine/core/registry.hpp"

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace engine {

Registry& Registry::instance() {
    static Registry r;
    return r;
}

const TypeInfo* Registry::find(std::string_view name) const {
    for (const auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

// The C++ type is the key: adding it again returns the first entry and ignores the new name.
// Entries sit behind unique_ptr, so returned pointers survive growth of the vector.
TypeInfo* Registry::add(std::string name, std::type_index cpp_type) {
    for (auto& t : types_)
        if (t->cpp_type == cpp_type) return t.get();
    auto t = std::make_unique<TypeInfo>();
    t->name = std::move(name);
    t->id = static_cast<uint32_t>(types_.size());
    t->cpp_type = cpp_type;
    types_.push_back(std::move(t));
    return types_.back().get();
}

void unregistered_type(const char* cpp_name) {
    std::fprintf(stderr, "component type %s is used but was never registered\n", cpp_name);
    std::abort();
}

Json FieldInfo::write(const Component& c) const {
    Json out;
    write_to(c, out);
    return out;
}

const FieldInfo* TypeInfo::find_field(std::string_view field) const {
    for (const auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

bool TypeInfo::has_operation(std::string_view op) const {
    for (const auto& o : operations)
        if (o.name == op) return true;
    return false;
}

// An exact kind wins wherever it stands in the list. Failing that, an int may go to a float
// operation, and an animation event to one without an argument.
const OperationInfo* TypeInfo::find_operation(std::string_view op, ArgKind given) const {
    const OperationInfo* widened = nullptr;
    const OperationInfo* no_arg = nullptr;
    for (const auto& o : operations) {
        if (o.name != op) continue;
        if (o.arg == given) return &o;
        if (given == ArgKind::int_ && o.arg == ArgKind::float_) widened = &o;
        if (o.arg == ArgKind::none) no_arg = &o;
    }
    if (widened) return widened;
    // An animation event or a signal may carry a value the operation does not take.
    if (given == ArgKind::animation_event) return no_arg;
    return nullptr;
}

}  // namespace engine
