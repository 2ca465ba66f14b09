#pragma once
// Registering a member under its own name, so the name in scene files cannot drift from the code:
//
//   register_component<spawner>("spawner").HC_FIELD(rate).HC_OP(Spawn);
//
// is .field("rate", &spawner::rate).op("Spawn", &spawner::Spawn). The macro hands the registrar a
// picker, a lambda that names the member of whatever type is being registered; the registrar
// calls it once to get the member pointer. Where the scene name differs from the member's, the
// explicit form stays: .field("near", &camera::near_plane).
#include <concepts>
#include <type_traits>

#define HC_FIELD(member) \
    field(#member, [](auto* hc_type) { return &std::remove_pointer_t<decltype(hc_type)>::member; })
#define HC_OP(member) \
    op(#member, [](auto* hc_type) { return &std::remove_pointer_t<decltype(hc_type)>::member; })

namespace engine::detail {

// A picker for T: a callable (not itself a member pointer) that maps a T* to a member pointer.
template <class P, class T>
concept member_picker = !std::is_member_pointer_v<P> && std::invocable<P, T*> &&
                        std::is_member_pointer_v<std::invoke_result_t<P, T*>>;

}  // namespace engine::detail
