#pragma once
// A field whose component keeps a dense copy of it in a batched system: writing it from a scene
// file or the console tells the component (`changed()`), after every reference has resolved.
#include "engine/core/field_codec.hpp"
#include "engine/core/load_error.hpp"
#include "engine/core/registrar.hpp"

namespace game {

template <class T, class V>
void synced_field(engine::Registrar<T>& r, std::string name, V T::*member) {
    engine::FieldInfo f;
    f.name = std::move(name);
    f.kind = engine::FieldCodec<V>::kind();
    f.read = [member](engine::Component& c, const engine::Json& j, engine::ReadContext& ctx) {
        T& t = static_cast<T&>(c);
        engine::FieldCodec<V>::read(t.*member, j, ctx);
        if (ctx.mode == engine::ReadContext::Mode::apply) ctx.fixups.push_back([&t] { t.changed(); });
    };
    f.write_to = [member](const engine::Component& c, engine::Json& out) {
        engine::FieldCodec<V>::write(static_cast<const T&>(c).*member, out);
    };
    r.field_info(std::move(f));
}

}  // namespace game
