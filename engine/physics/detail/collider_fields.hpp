#pragma once
// Registration of the fields every collider type shares; for the collider types' .cpp files.
#include "engine/core/registrar.hpp"
#include "engine/physics/collider.hpp"

namespace engine::physics::detail {

// "center", "trigger" and "enabled", after the type's own fields. "enabled" is the component's own
// switch, so scene files, the console and game code all turn the same thing on and off.
template <class T>
void add_collider_fields(Registrar<T>& r) {
    r.HC_FIELD(center).HC_FIELD(trigger);
    FieldInfo enabled;
    enabled.name = "enabled";
    enabled.kind = FieldCodec<bool>::kind();
    enabled.read = [](Component& c, const Json& j, ReadContext& ctx) {
        bool value = true;
        FieldCodec<bool>::read(value, j, ctx);
        if (ctx.mode == ReadContext::Mode::apply) c.set_enabled(value);
    };
    enabled.write_to = [](const Component& c, Json& out) { FieldCodec<bool>::write(c.enabled(), out); };
    r.field_info(std::move(enabled));
}

}  // namespace engine::physics::detail
