#pragma once
// Compile-time checks that a component's step methods are spelt and typed the way the frame loop
// looks for them. Steps are found by name, so `Update()`, `update(float)` or a private `update()`
// would otherwise compile and never be called.
#include <type_traits>

namespace engine::detail {

// declares_X<T> holds when T has any member named X, whatever its access, type or parameters:
// naming X in a class derived from both T and a probe that also declares X is then ambiguous.
// Name lookup happens before access checking, so private members are found too. field_X<T> holds
// when X is a public data member, which is a field (a fog's start distance), not a mistaken step.
#define HC_STEP_PROBE(name)                                           \
    struct probe_##name {                                             \
        int name;                                                     \
    };                                                                \
    template <class T>                                                \
    struct mix_##name : T, probe_##name {};                           \
    template <class T>                                                \
    concept declares_##name = !std::is_final_v<T> && !requires {      \
        &mix_##name<T>::name;                                         \
    };                                                                \
    template <class T>                                                \
    concept field_##name = requires {                                 \
        requires std::is_member_object_pointer_v<decltype(&T::name)>; \
    };

HC_STEP_PROBE(awake)
HC_STEP_PROBE(on_enable)
HC_STEP_PROBE(on_disable)
HC_STEP_PROBE(start)
HC_STEP_PROBE(update)
HC_STEP_PROBE(fixed_update)
HC_STEP_PROBE(after_animation)
HC_STEP_PROBE(late_update)
HC_STEP_PROBE(on_destroy)
HC_STEP_PROBE(on_trigger_enter)
HC_STEP_PROBE(on_trigger_exit)
HC_STEP_PROBE(on_collision_enter)

// Spellings a step is commonly given by mistake.
HC_STEP_PROBE(Awake)
HC_STEP_PROBE(OnEnable)
HC_STEP_PROBE(onEnable)
HC_STEP_PROBE(OnDisable)
HC_STEP_PROBE(onDisable)
HC_STEP_PROBE(Start)
HC_STEP_PROBE(Update)
HC_STEP_PROBE(FixedUpdate)
HC_STEP_PROBE(fixedUpdate)
HC_STEP_PROBE(AfterAnimation)
HC_STEP_PROBE(afterAnimation)
HC_STEP_PROBE(LateUpdate)
HC_STEP_PROBE(lateUpdate)
HC_STEP_PROBE(OnDestroy)
HC_STEP_PROBE(onDestroy)
HC_STEP_PROBE(OnTriggerEnter)
HC_STEP_PROBE(onTriggerEnter)
HC_STEP_PROBE(OnTriggerExit)
HC_STEP_PROBE(onTriggerExit)
HC_STEP_PROBE(OnCollisionEnter)
HC_STEP_PROBE(onCollisionEnter)

#undef HC_STEP_PROBE

template <class T>
concept has_misspelt_step =
    declares_Awake<T> || declares_OnEnable<T> || declares_onEnable<T> || declares_OnDisable<T> ||
    declares_onDisable<T> || declares_Start<T> || declares_Update<T> || declares_FixedUpdate<T> ||
    declares_fixedUpdate<T> || declares_AfterAnimation<T> || declares_afterAnimation<T> ||
    declares_LateUpdate<T> || declares_lateUpdate<T> || declares_OnDestroy<T> || declares_onDestroy<T> ||
    declares_OnTriggerEnter<T> || declares_onTriggerEnter<T> || declares_OnTriggerExit<T> ||
    declares_onTriggerExit<T> || declares_OnCollisionEnter<T> || declares_onCollisionEnter<T>;

}  // namespace engine::detail
