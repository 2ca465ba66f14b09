#pragma once
// Reading and writing component fields as JSON, by C++ type. Included by registration code only.
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/json_text.hpp"
#include "engine/core/load_error.hpp"
#include "engine/core/math.hpp"
#include "engine/core/named_member.hpp"
#include "engine/core/registry.hpp"

namespace engine {

// Checks an asset reference ("kind/name") against the content, trying the usual extensions.
bool asset_exists(const ContentSource& content, std::string_view path);
void read_binding(Binding& out, const Json& j, ReadContext& ctx);
Json write_object_ref(const ObjectRef& r);
// Checks a {"ref": PATH} value (and, when validating, that the target exists and carries the
// required component) and returns PATH; an empty string for null.
std::string read_ref_path(const Json& j, ReadContext& ctx, const TypeInfo* required_component);
void read_object_ref(ObjectRef& out, const Json& j, ReadContext& ctx);
Component* component_of_type(GameObject& o, const TypeInfo& t);

// Enumerations name their members in scene files.
template <class E>
struct EnumNames {
    static inline std::string type_name;
    static inline std::vector<std::pair<std::string, E>> members;
};

template <class E>
void register_enum(std::string name, std::vector<std::pair<std::string, E>> members) {
    EnumNames<E>::type_name = name;
    EnumNames<E>::members = members;
    EnumDescription d{std::move(name), {}};
    for (auto& m : members) d.members.push_back(m.first);
    Registry::instance().enums.push_back(std::move(d));
}

// Plain records: field groups inside components (a level record, a weapon record...).
template <class R>
struct RecordFields {
    struct Field {
        std::string name;
        std::string kind;
        std::function<void(R&, const Json&, ReadContext&)> read;
        std::function<Json(const R&)> write;
    };
    static inline std::string type_name;
    static inline std::vector<Field> fields;
};

template <class V, class = void>
struct FieldCodec;

template <class V>
concept has_codec = requires {
    FieldCodec<V>::kind();
};

template <>
struct FieldCodec<bool> {
    static std::string kind() { return "bool"; }
    static void read(bool& v, const Json& j, ReadContext& ctx) {
        if (j.is_boolean())
            v = j.get<bool>();
        else if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1))
            v = j.get<int64_t>() == 1;
        else
            ctx.fail("expected bool, got " + json_kind_name(j));
    }
    static Json write(const bool& v) { return v; }
};

template <class I>
struct FieldCodec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static std::string kind() { return "int"; }
    static void read(I& v, const Json& j, ReadContext& ctx) {
        if (j.is_number_integer()) {
            auto x = j.get<int64_t>();
            if (x < static_cast<int64_t>(std::numeric_limits<I>::min()) ||
                x > static_cast<int64_t>(std::numeric_limits<I>::max()))
                ctx.fail("integer out of range");
            v = static_cast<I>(x);
        } else if (j.is_number_float()) {
            // A whole float (2.0) reads as an int; the range is checked before any conversion,
            // which is undefined for a double outside the target type.
            const double d = j.get<double>();
            if (d != std::trunc(d)) ctx.fail("expected int, got float");
            if (!(d >= static_cast<double>(std::numeric_limits<I>::min()) &&
                  d <= static_cast<double>(std::numeric_limits<I>::max())))
                ctx.fail("integer out of range");
            v = static_cast<I>(d);
        } else {
            ctx.fail("expected int, got " + json_kind_name(j));
        }
    }
    static Json write(const I& v) { return v; }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static std::string kind() { return "float"; }
    static void read(F& v, const Json& j, ReadContext& ctx) {
        if (!j.is_number()) ctx.fail("expected float, got " + json_kind_name(j));
        const double d = j.get<double>();
        if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<F>::max())))
            ctx.fail("number out of range for a float");
        v = static_cast<F>(d);
    }
    static Json write(const F& v) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static std::string kind() { return "string"; }
    static void read(std::string& v, const Json& j, ReadContext& ctx) {
        if (!j.is_string()) ctx.fail("expected string, got " + json_kind_name(j));
        v = j.get<std::string>();
    }
    static Json write(const std::string& v) { return v; }
};

template <int N>
void read_floats(float* out, const Json& j, ReadContext& ctx, int min_count) {
    if (!j.is_array() || static_cast<int>(j.size()) < min_count || static_cast<int>(j.size()) > N)
        ctx.fail("expected a list of " + std::to_string(min_count == N ? N : min_count) +
                 (min_count == N ? "" : " to " + std::to_string(N)) + " numbers, got " + json_kind_name(j));
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) ctx.fail("expected a number at index " + std::to_string(i));
        const double d = j[i].get<double>();
        if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
            ctx.fail("number out of range for a float at index " + std::to_string(i));
        out[i] = static_cast<float>(d);
    }
}

template <>
struct FieldCodec<Vec2> {
    static std::string kind() { return "vec2"; }
    static void read(Vec2& v, const Json& j, ReadContext& ctx) { read_floats<2>(&v.x, j, ctx, 2); }
    static Json write(const Vec2& v) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vec3> {
    static std::string kind() { return "vec3"; }
    static void read(Vec3& v, const Json& j, ReadContext& ctx) { read_floats<3>(&v.x, j, ctx, 3); }
    static Json write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};
// Colours and other 4-vectors; a colour given as [r, g, b] keeps alpha 1.
template <>
struct FieldCodec<Vec4> {
    static std::string kind() { return "color"; }
    static void read(Vec4& v, const Json& j, ReadContext& ctx) {
        Vec4 t(0, 0, 0, 1);
        read_floats<4>(&t.x, j, ctx, 3);
        v = t;
    }
    static Json write(const Vec4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};
// Rotations are Euler degrees in files.
template <>
struct FieldCodec<Quat> {
    static std::string kind() { return "rotation"; }
    static void read(Quat& v, const Json& j, ReadContext& ctx) {
        Vec3 e;
        read_floats<3>(&e.x, j, ctx, 3);
        v = quat_from_euler_degrees(e);
    }
    static Json write(const Quat& v) {
        Vec3 e = euler_degrees_from_quat(v);
        return Json::array({e.x, e.y, e.z});
    }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string kind() { return "enum " + EnumNames<E>::type_name; }
    static void read(E& v, const Json& j, ReadContext& ctx) {
        if (j.is_string()) {
            for (auto& [name, value] : EnumNames<E>::members)
                if (name == j.get<std::string>()) {
                    v = value;
                    return;
                }
            std::string names;
            for (auto& m : EnumNames<E>::members) names += (names.empty() ? "" : ", ") + m.first;
            ctx.fail("unknown member \"" + j.get<std::string>() + "\" of " + EnumNames<E>::type_name +
                     " (one of " + names + ")");
        }
        if (j.is_number_integer()) {
            const auto x = j.get<int64_t>();
            for (auto& m : EnumNames<E>::members)
                if (static_cast<int64_t>(m.second) == x) {
                    v = m.second;
                    return;
                }
            ctx.fail("no member " + std::to_string(x) + " in " + EnumNames<E>::type_name);
        }
        ctx.fail("expected a member name of " + EnumNames<E>::type_name + ", got " + json_kind_name(j));
    }
    static Json write(const E& v) {
        for (auto& [name, value] : EnumNames<E>::members)
            if (value == v) return name;
        return static_cast<int>(v);
    }
};

template <>
struct FieldCodec<ObjectRef> {
    static std::string kind() { return "object"; }
    static void read(ObjectRef& v, const Json& j, ReadContext& ctx) { read_object_ref(v, j, ctx); }
    static Json write(const ObjectRef& v) { return write_object_ref(v); }
};

template <class T>
struct FieldCodec<Handle<T>> {
    static std::string kind() {
        return Registry::instance().has<T>() ? "component " + Registry::instance().type_of<T>().name
                                             : "component";
    }
    static void read(Handle<T>& v, const Json& j, ReadContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_object() || !j.contains("component") || !j["component"].is_string())
            ctx.fail("expected {\"ref\": PATH, \"component\": TYPE}, got " + json_kind_name(j));
        const TypeInfo* t = Registry::instance().find(j["component"].get<std::string>());
        if (!t) ctx.fail("unknown component type \"" + j["component"].get<std::string>() + "\"");
        std::string path = read_ref_path(j, ctx, t);
        if (ctx.mode != ReadContext::Mode::apply) return;
        Handle<T>* out = &v;
        std::string where = ctx.where();
        auto resolve = ctx.resolve;
        ctx.fixups.push_back([out, t, path, where, resolve]() {
            GameObject* o = resolve(path);
            if (!o) throw LoadError(where + ": no object at " + path);
            Component* comp = component_of_type(*o, *t);
            T* typed = comp ? dynamic_cast<T*>(comp) : nullptr;
            if (!typed)
                throw LoadError(where + ": the " + t->name + " at " + path + " is not of the field's type");
            *out = Handle<T>(typed);
        });
    }
    static Json write(const Handle<T>& v) {
        if (!v) return nullptr;
        const Component* c = v.get();
        return Json{{"ref", c->game_object().path()}, {"component", c->type().name}};
    }
};

template <>
struct FieldCodec<TemplateRef> {
    static std::string kind() { return "template"; }
    static void read(TemplateRef& v, const Json& j, ReadContext& ctx);
    static Json write(const TemplateRef& v) { return v.empty() ? Json(nullptr) : Json{{"template", v.name}}; }
};

template <>
struct FieldCodec<AssetRef> {
    static std::string kind() { return "asset"; }
    static void read(AssetRef& v, const Json& j, ReadContext& ctx);
    static Json write(const AssetRef& v) { return v.empty() ? Json(nullptr) : Json{{"asset", v.path}}; }
};

template <>
struct FieldCodec<Event> {
    static std::string kind() { return "event"; }
    static void read(Event& v, const Json& j, ReadContext& ctx);
    static Json write(const Event& v);
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static std::string kind() { return "list of " + FieldCodec<V>::kind(); }
    static void read(std::vector<V>& v, const Json& j, ReadContext& ctx) {
        if (j.is_null()) {
            v.clear();
            return;
        }
        if (!j.is_array()) ctx.fail("expected a list, got " + json_kind_name(j));
        // Sized once before reading so references into the elements stay valid for the fixups.
        v.clear();
        v.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            ReadContext::Scope s(ctx, std::to_string(i));
            FieldCodec<V>::read(v[i], j[i], ctx);
        }
    }
    static Json write(const std::vector<V>& v) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(FieldCodec<V>::write(e));
        return a;
    }
};

// Any other type is a record registered with register_record.
template <class R, class>
struct FieldCodec {
    static std::string kind() { return "record " + RecordFields<R>::type_name; }
    static void read(R& v, const Json& j, ReadContext& ctx) {
        if (RecordFields<R>::type_name.empty()) ctx.fail("record type is not registered");
        if (!j.is_object())
            ctx.fail("expected a " + RecordFields<R>::type_name + " record, got " + json_kind_name(j));
        for (auto it = j.begin(); it != j.end(); ++it) {
            const typename RecordFields<R>::Field* f = nullptr;
            for (auto& candidate : RecordFields<R>::fields)
                if (candidate.name == it.key()) f = &candidate;
            ReadContext::Scope s(ctx, it.key());
            if (!f) ctx.fail("unknown field of " + RecordFields<R>::type_name);
            f->read(v, it.value(), ctx);
        }
    }
    static Json write(const R& v) {
        Json o = Json::object();
        for (auto& f : RecordFields<R>::fields) o[f.name] = f.write(v);
        return o;
    }
};

template <class R>
class RecordRegistrar {
  public:
    template <class C, class V>
    RecordRegistrar& field(std::string name, V C::*member) {
        static_assert(std::is_base_of_v<C, R>);
        typename RecordFields<R>::Field f;
        f.name = name;
        f.kind = FieldCodec<V>::kind();
        f.read = [member](R& r, const Json& j, ReadContext& ctx) { FieldCodec<V>::read(r.*member, j, ctx); };
        f.write = [member](const R& r) { return FieldCodec<V>::write(r.*member); };
        RecordFields<R>::fields.push_back(std::move(f));
        desc().fields.emplace_back(name, FieldCodec<V>::kind());
        return *this;
    }
    // HC_FIELD(member): the member of R that the picker names, under the member's own name.
    template <detail::member_picker<R> P>
    RecordRegistrar& field(std::string name, P pick) {
        return field(std::move(name), pick(static_cast<R*>(nullptr)));
    }

  private:
    RecordDescription& desc() {
        for (auto& d : Registry::instance().records)
            if (d.name == RecordFields<R>::type_name) return d;
        return Registry::instance().records.emplace_back(RecordDescription{RecordFields<R>::type_name, {}});
    }
};

// Registers a plain record's fields once; a second call adds nothing.
template <class R>
RecordRegistrar<R> register_record(std::string name) {
    if (RecordFields<R>::type_name.empty()) {
        RecordFields<R>::type_name = name;
    } else {
        RecordFields<R>::fields.clear();
        auto& recs = Registry::instance().records;
        std::erase_if(recs, [&](const RecordDescription& d) { return d.name == name; });
    }
    return RecordRegistrar<R>();
}

}  // namespace engine
