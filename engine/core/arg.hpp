/*
 * Defines a tagged value for a single argument. Each from_ function sets the kind together with
 * the one field that belongs to it and leaves the rest at their defaults, so a reader checks the
 * kind first and then takes the matching field. Strings are held by value, while an animation
 * event is only pointed to.
 */
#pragma once
#include <string>

#include "engine/core/handle.hpp"

namespace engine {

// The record an animation event passes to the operation it names.
struct AnimationEvent {
    std::string function_name;
    float float_parameter = 0.0f;
    int int_parameter = 0;
    std::string string_parameter;
    ObjectRef object_reference;
};

// The one argument a binding, an event or a console call passes to an operation.
enum class ArgKind { none, int_, float_, string, bool_, object, animation_event };

struct Arg {
    // No field is converted into another: from_int(3) leaves f at 0.
    ArgKind kind = ArgKind::none;
    int i = 0;
    float f = 0.0f;
    bool b = false;
    std::string s;
    ObjectRef object;
    // Not owned: the event must outlive this Arg and all copies of it.
    const AnimationEvent* event = nullptr;

    static Arg none() { return {}; }
    static Arg from_int(int v) {
        Arg a;
        a.kind = ArgKind::int_;
        a.i = v;
        return a;
    }
    static Arg from_float(float v) {
        Arg a;
        a.kind = ArgKind::float_;
        a.f = v;
        return a;
    }
    static Arg from_bool(bool v) {
        Arg a;
        a.kind = ArgKind::bool_;
        a.b = v;
        return a;
    }
    static Arg from_string(std::string v) {
        Arg a;
        a.kind = ArgKind::string;
        a.s = std::move(v);
        return a;
    }
    static Arg from_object(ObjectRef o) {
        Arg a;
        a.kind = ArgKind::object;
        a.object = o;
        return a;
    }
    // Keeps the address of `e`, so a temporary event is valid only until the end of the calling
    // expression.
    static Arg from_event(const AnimationEvent& e) {
        Arg a;
        a.kind = ArgKind::animation_event;
        a.event = &e;
        return a;
    }
};

const char* arg_kind_name(ArgKind k);

}  // namespace engine
