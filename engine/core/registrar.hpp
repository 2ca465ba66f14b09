/*
 * Turns a component class into the type-erased TypeInfo used at run time. register_component
 * checks the steps, finds or adds the Registry entry, fills its storage factory and StepTable, and
 * returns a Registrar for chained field and op calls. The stored step, field and operation lambdas
 * cast Component to T without a run-time check, so they must be given components of that type. For
 * operations, arg_kind_of and arg_value must cover the same parameter types.
 */
#pragma once
// Registering a component type: its name, its fields and its operations. Each component's source
// file has one short registration function built from this:
//
//   void register_gamecontroller() {
//       register_component<gamecontroller>("gamecontroller")
//           .HC_FIELD(coins)
//           .HC_OP(pause)
//           .HC_OP(PauseMenuButton);
//   }
//
// The steps a type has (update(), start(), ...) are found here, at compile time, so the frame loop
// calls only what exists. Overloads by argument kind: .op("LevelButton", overload<int>(&T::LevelButton)).
#include <concepts>
#include <string>
#include <type_traits>

#include "engine/core/field_codec.hpp"
#include "engine/core/named_member.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/step_checks.hpp"
#include "engine/core/world.hpp"

namespace engine {

// Naming A singles out one of several functions: overload<int>(&T::f) matches f(int) and not
// f(float). A must equal the parameter type exactly, including const and reference.
template <class A, class C, class R>
constexpr auto overload(R (C::*fn)(A)) {
    return fn;
}
template <class C, class R>
constexpr auto overload_none(R (C::*fn)()) {
    return fn;
}

namespace detail {

// Holds when t.awake() compiles from outside the class. A private awake(), or one needing an
// argument, gives false rather than an error, which is why check_steps exists. The other step
// concepts work alike, and none looks at the return type.
template <class T>
concept has_awake = requires(T& t) {
    t.awake();
};
template <class T>
concept has_on_enable = requires(T& t) {
    t.on_enable();
};
template <class T>
concept has_on_disable = requires(T& t) {
    t.on_disable();
};
template <class T>
concept has_start = requires(T& t) {
    t.start();
};
template <class T>
concept has_update = requires(T& t) {
    t.update();
};
template <class T>
concept has_fixed_update = requires(T& t) {
    t.fixed_update();
};
template <class T>
concept has_after_animation = requires(T& t) {
    t.after_animation();
};
template <class T>
concept has_late_update = requires(T& t) {
    t.late_update();
};
template <class T>
concept has_on_destroy = requires(T& t) {
    t.on_destroy();
};
template <class T>
concept has_trigger_enter = requires(T& t, Collider& c) {
    t.on_trigger_enter(c);
};
template <class T>
concept has_trigger_exit = requires(T& t, Collider& c) {
    t.on_trigger_exit(c);
};
template <class T>
concept has_collision_enter = requires(T& t, const Collision& c) {
    t.on_collision_enter(c);
};

// Const and references are ignored, so const std::string& and std::string both give string.
// Integer width is lost as well: int and long are both int_.
template <class A>
ArgKind arg_kind_of() {
    using D = std::remove_cvref_t<A>;
    // bool has to be tested first, since it is an integral type too and would become int_.
    if constexpr (std::is_same_v<D, bool>)
        return ArgKind::bool_;
    else if constexpr (std::is_integral_v<D>)
        return ArgKind::int_;
    else if constexpr (std::is_floating_point_v<D>)
        return ArgKind::float_;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
        return ArgKind::string;
    else if constexpr (std::is_same_v<D, ObjectRef> || std::is_same_v<D, GameObject*>)
        return ArgKind::object;
    else if constexpr (std::is_same_v<D, AnimationEvent>)
        return ArgKind::animation_event;
    else
        static_assert(
            sizeof(D) == 0,
            "an operation takes no argument or one int, float, string, bool, object or animation event");
}

// Only the float case looks at a.kind, turning an int 3 into 3.0f; otherwise the caller must
// already have matched the kind, as TypeInfo::find_operation does. The parenthesised returns make
// decltype(auto) give references, so strings and events are not copied here and must not be kept
// beyond the call.
template <class A>
decltype(auto) arg_value(const Arg& a) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>)
        return a.b;
    else if constexpr (std::is_integral_v<D>)
        return static_cast<D>(a.i);
    else if constexpr (std::is_floating_point_v<D>)
        return static_cast<D>(a.kind == ArgKind::int_ ? static_cast<float>(a.i) : a.f);
    else if constexpr (std::is_same_v<D, std::string>)
        return (a.s);
    else if constexpr (std::is_same_v<D, std::string_view>)
        return std::string_view(a.s);
    else if constexpr (std::is_same_v<D, ObjectRef>)
        return a.object;
    else if constexpr (std::is_same_v<D, GameObject*>)
        return a.object.get();
    else if constexpr (std::is_same_v<D, AnimationEvent>)
        return (*a.event);
}

// Hands a returned Routine to the component to run; other results are dropped. A Routine starts
// suspended, so one that was merely discarded would be destroyed before its first statement.
template <class R>
void finish_call(Component& c, R&& result) {
    if constexpr (std::is_same_v<std::remove_cvref_t<R>, Routine>) c.start_routine(std::move(result));
}

// Left undefined so that only the two shapes below are accepted: non-const member functions with
// no parameter or one. Anything else passed to op fails to compile.
template <class F>
struct member_fn;
template <class C, class R>
struct member_fn<R (C::*)()> {
    using cls = C;
    using ret = R;
    static constexpr int arity = 0;
};
template <class C, class R, class A>
struct member_fn<R (C::*)(A)> {
    using cls = C;
    using ret = R;
    using arg = A;
    static constexpr int arity = 1;
};

}  // namespace detail

template <class T>
class Registrar {
  public:
    explicit Registrar(TypeInfo& t) : t_(t) {}

    // C may be a base of T, because the address of an inherited member carries the class that
    // declares it. The lambdas copy the member pointer, so they need nothing from the Registrar
    // later.
    template <class C, class V>
    Registrar& field(std::string name, V C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.kind = FieldCodec<V>::kind();
        f.read = [member](Component& c, const Json& j, ReadContext& ctx) {
            FieldCodec<V>::read(static_cast<T&>(c).*member, j, ctx);
        };
        f.write_to = [member](const Component& c, Json& out) {
            FieldCodec<V>::write(static_cast<const T&>(c).*member, out);
        };
        return field_info(std::move(f));
    }
    // HC_FIELD(member): the member of T that the picker names, under the member's own name.
    template <detail::member_picker<T> P>
    Registrar& field(std::string name, P pick) {
        // The null pointer only carries the type T; the HC_FIELD picker applies decltype to it and
        // never dereferences it. The member pointer that comes back selects the overload above.
        return field(std::move(name), pick(static_cast<T*>(nullptr)));
    }

    // A field with its own reader and writer (a switch kept by the component itself, say).
    // Registering again replaces the field of that name rather than adding a second one.
    Registrar& field_info(FieldInfo f) {
        for (auto& existing : t_.fields)
            if (existing.name == f.name) {
                existing = std::move(f);
                return *this;
            }
        t_.fields.push_back(std::move(f));
        return *this;
    }

    // HC_OP(member): the operation of T that the picker names, under the member's own name.
    template <detail::member_picker<T> P>
    Registrar& op(std::string name, P pick) {
        // A picker also fits the general op below, but the constrained template wins. The member
        // pointer it returns fails member_picker, so this call goes to the general one instead of
        // recursing.
        return op(std::move(name), pick(static_cast<T*>(nullptr)));
    }

    template <class F>
    Registrar& op(std::string name, F fn) {
        using M = detail::member_fn<F>;
        static_assert(std::is_base_of_v<typename M::cls, T>);
        OperationInfo o;
        o.name = std::move(name);
        if constexpr (M::arity == 0) {
            o.arg = ArgKind::none;
            o.call = [fn](Component& c, const Arg&) {
                T& t = static_cast<T&>(c);
                // A void call cannot be passed as an argument, so only other results go through
                // finish_call.
                if constexpr (std::is_void_v<typename M::ret>)
                    (t.*fn)();
                else
                    detail::finish_call(c, (t.*fn)());
            };
        } else {
            using A = typename M::arg;
            o.arg = detail::arg_kind_of<A>();
            o.call = [fn](Component& c, const Arg& a) {
                T& t = static_cast<T&>(c);
                if constexpr (std::is_void_v<typename M::ret>)
                    (t.*fn)(detail::arg_value<A>(a));
                else
                    detail::finish_call(c, (t.*fn)(detail::arg_value<A>(a)));
            };
        }
        // Name and argument kind together identify an operation: f(int) and f(std::string) stand
        // side by side, while f(int) and f(long) share int_ and the later replaces the earlier.
        for (auto& existing : t_.operations)
            if (existing.name == o.name && existing.arg == o.arg) {
                existing = std::move(o);
                return *this;
            }
        t_.operations.push_back(std::move(o));
        return *this;
    }

    TypeInfo& info() { return t_; }

  private:
    TypeInfo& t_;
};

// Registers T under name. Registering again returns the same entry: fields and operations named
// again replace their earlier entries and the rest stay, so a registration function may run more
// than once and modules may add to a type registered elsewhere.
namespace detail {

// A member function named like a step must be that step, public and with the step's parameters
// (a public field of that name is fine); a step
// spelt another way (Update, lateUpdate) is refused outright.
template <class T>
constexpr void check_steps() {
    static_assert(!has_misspelt_step<T>,
                  "steps are spelt awake, on_enable, on_disable, start, update, fixed_update, "
                  "after_animation, late_update, on_destroy, on_trigger_enter, on_trigger_exit, "
                  "on_collision_enter");
    // Each check reads: the name is not declared, or is a field, or is callable as a step. A
    // private awake() meets none of these and stops the build; without the check has_awake would
    // be false and the step would silently never run.
    static_assert(!declares_awake<T> || field_awake<T> || has_awake<T>,
                  "step awake() must be public and take nothing");
    static_assert(!declares_on_enable<T> || field_on_enable<T> || has_on_enable<T>,
                  "step on_enable() must be public and take nothing");
    static_assert(!declares_on_disable<T> || field_on_disable<T> || has_on_disable<T>,
                  "step on_disable() must be public and take nothing");
    static_assert(!declares_start<T> || field_start<T> || has_start<T>,
                  "step start() must be public and take nothing");
    static_assert(!declares_update<T> || field_update<T> || has_update<T>,
                  "step update() must be public and take nothing");
    static_assert(!declares_fixed_update<T> || field_fixed_update<T> || has_fixed_update<T>,
                  "step fixed_update() must be public and take nothing");
    static_assert(!declares_after_animation<T> || field_after_animation<T> || has_after_animation<T>,
                  "step after_animation() must be public and take nothing");
    static_assert(!declares_late_update<T> || field_late_update<T> || has_late_update<T>,
                  "step late_update() must be public and take nothing");
    static_assert(!declares_on_destroy<T> || field_on_destroy<T> || has_on_destroy<T>,
                  "step on_destroy() must be public and take nothing");
    static_assert(!declares_on_trigger_enter<T> || field_on_trigger_enter<T> || has_trigger_enter<T>,
                  "step on_trigger_enter(Collider&) must be public");
    static_assert(!declares_on_trigger_exit<T> || field_on_trigger_exit<T> || has_trigger_exit<T>,
                  "step on_trigger_exit(Collider&) must be public");
    static_assert(!declares_on_collision_enter<T> || field_on_collision_enter<T> || has_collision_enter<T>,
                  "step on_collision_enter(const Collision&) must be public");
}

}  // namespace detail

template <class T>
Registrar<T> register_component(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    detail::check_steps<T>();
    TypeInfo* t = Registry::instance().add(std::move(name), typeid(T));
    t->make_storage = [] { return std::make_unique<detail::Pool<T>>(); };
    StepTable& s = t->steps;
    // Start from an empty table, so a step T lacks keeps StepTable's default.
    s = StepTable{};
    using namespace detail;
    // With a plain if, the lambda body would have to compile even for a type without the step.
    if constexpr (has_awake<T>) s.awake = [](Component* c) { static_cast<T*>(c)->awake(); };
    if constexpr (has_on_enable<T>) s.on_enable = [](Component* c) { static_cast<T*>(c)->on_enable(); };
    if constexpr (has_on_disable<T>) s.on_disable = [](Component* c) { static_cast<T*>(c)->on_disable(); };
    // The one step whose result is used: a start() written as a coroutine returns a Routine, which
    // finish_call starts on the component. The other steps discard what they return.
    if constexpr (has_start<T>)
        s.start = [](Component* c) {
            using R = decltype(static_cast<T*>(c)->start());
            if constexpr (std::is_void_v<R>)
                static_cast<T*>(c)->start();
            else
                detail::finish_call(*c, static_cast<T*>(c)->start());
        };
    if constexpr (has_update<T>) s.update = [](Component* c) { static_cast<T*>(c)->update(); };
    if constexpr (has_fixed_update<T>)
        s.fixed_update = [](Component* c) { static_cast<T*>(c)->fixed_update(); };
    if constexpr (has_after_animation<T>)
        s.after_animation = [](Component* c) { static_cast<T*>(c)->after_animation(); };
    if constexpr (has_late_update<T>) s.late_update = [](Component* c) { static_cast<T*>(c)->late_update(); };
    if constexpr (has_on_destroy<T>) s.on_destroy = [](Component* c) { static_cast<T*>(c)->on_destroy(); };
    if constexpr (has_trigger_enter<T>)
        s.on_trigger_enter = [](Component* c, Collider& o) { static_cast<T*>(c)->on_trigger_enter(o); };
    if constexpr (has_trigger_exit<T>)
        s.on_trigger_exit = [](Component* c, Collider& o) { static_cast<T*>(c)->on_trigger_exit(o); };
    if constexpr (has_collision_enter<T>)
        s.on_collision_enter = [](Component* c, const Collision& o) {
            static_cast<T*>(c)->on_collision_enter(o);
        };
    // From here on Registry::type_of<T>() finds the entry; before this it aborts.
    TypeSlot<T>::info = t;
    return Registrar<T>(*t);
}

}  // namespace engine
