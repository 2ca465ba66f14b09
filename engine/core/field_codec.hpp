#pragma once
// Reading and writing component fields as JSON, by C++ type. Included by registration code only.
//
// The JSON library stays out of this header: a codec's templates only route a field to the plain
// functions below (defined in field_codec.cpp and json_codec.cpp), which are the only code that
// looks inside a JSON value. A codec is kind() for --describe, read(value, json, context), which
// throws LoadError through the context, and write(value, out).
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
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

// The plain readers and writers the codec templates are made of.
namespace codec {

// An integer field's bounds, as int64 for integer values and as double for whole floats (2.0).
struct IntRange {
    int64_t lo, hi;
    double dlo, dhi;
};
template <class I>
constexpr IntRange int_range_of() {
    return {static_cast<int64_t>(std::numeric_limits<I>::min()),
            static_cast<int64_t>(std::numeric_limits<I>::max()),
            static_cast<double>(std::numeric_limits<I>::min()),
            static_cast<double>(std::numeric_limits<I>::max())};
}
// Checks an int field's value against the range. True with the value in as_int for an integer,
// false with it in as_float for a whole float, so each converts straight to the field's type.
bool read_integer(const Json& j, ReadContext& ctx, const IntRange& range, int64_t& as_int, double& as_float);
void write_integer(int64_t v, Json& out);
void write_unsigned(uint64_t v, Json& out);
// A number within +-max (the largest value of the field's floating-point type).
double read_number(const Json& j, ReadContext& ctx, double max);
void write_number(double v, Json& out);

// Enumerations: the members by name, as int64 values.
using EnumMembers = std::vector<std::pair<std::string, int64_t>>;
int64_t read_enum(const Json& j, ReadContext& ctx, const std::string& type_name, const EnumMembers& members);
void write_enum(int64_t v, const EnumMembers& members, Json& out);

// A component reference {"ref": PATH, "component": TYPE}. Null stores assign(out, nullptr) at once;
// otherwise, when applying, assign(out, component) runs once the reference resolves and returns
// false when the component is not of the field's type.
using AssignComponent = bool (*)(void* out, Component* c);
void read_component_ref(void* out, AssignComponent assign, const Json& j, ReadContext& ctx);
void write_component_ref(const Component* c, Json& out);

// Lists: the length, or -1 for null (which empties the field); anything else fails.
std::ptrdiff_t list_length(const Json& j, ReadContext& ctx);
const Json& list_item(const Json& j, std::size_t i);
void start_list(Json& out);
Json& append_item(Json& list);

// Records: checks j is a record of that type and calls each(state, key, value) for every member.
using EachMember = void (*)(void* state, const std::string& key, const Json& value);
void read_members(const Json& j, ReadContext& ctx, const std::string& type_name, EachMember each,
                  void* state);
void start_record(Json& out);
Json& record_member(Json& record, const std::string& key);

}  // namespace codec

// Enumerations name their members in scene files.
template <class E>
struct EnumNames {
    static inline std::string type_name;
    static inline std::vector<std::pair<std::string, E>> members;
    static inline codec::EnumMembers values;
};

template <class E>
void register_enum(std::string name, std::vector<std::pair<std::string, E>> members) {
    EnumNames<E>::type_name = name;
    EnumNames<E>::members = members;
    EnumNames<E>::values.clear();
    for (auto& m : members) EnumNames<E>::values.emplace_back(m.first, static_cast<int64_t>(m.second));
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
        std::function<void(const R&, Json&)> write;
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
    static void read(bool& v, const Json& j, ReadContext& ctx);
    static void write(const bool& v, Json& out);
};

template <class I>
struct FieldCodec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static std::string kind() { return "int"; }
    static void read(I& v, const Json& j, ReadContext& ctx) {
        static constexpr codec::IntRange range = codec::int_range_of<I>();
        int64_t as_int = 0;
        double as_float = 0;
        if (codec::read_integer(j, ctx, range, as_int, as_float))
            v = static_cast<I>(as_int);
        else
            v = static_cast<I>(as_float);
    }
    static void write(const I& v, Json& out) {
        if constexpr (std::is_signed_v<I>)
            codec::write_integer(static_cast<int64_t>(v), out);
        else
            codec::write_unsigned(static_cast<uint64_t>(v), out);
    }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static std::string kind() { return "float"; }
    static void read(F& v, const Json& j, ReadContext& ctx) {
        v = static_cast<F>(codec::read_number(j, ctx, static_cast<double>(std::numeric_limits<F>::max())));
    }
    static void write(const F& v, Json& out) { codec::write_number(static_cast<double>(v), out); }
};

// Strings, vectors, colours (a colour given as [r, g, b] keeps alpha 1), rotations (Euler degrees
// in files), object references, templates, assets and events: defined in field_codec.cpp.
#define HC_PLAIN_CODEC(Type, kind_name)                             \
    template <>                                                     \
    struct FieldCodec<Type> {                                       \
        static std::string kind() { return kind_name; }             \
        static void read(Type& v, const Json& j, ReadContext& ctx); \
        static void write(const Type& v, Json& out);                \
    }
HC_PLAIN_CODEC(std::string, "string");
HC_PLAIN_CODEC(Vec2, "vec2");
HC_PLAIN_CODEC(Vec3, "vec3");
HC_PLAIN_CODEC(Vec4, "color");
HC_PLAIN_CODEC(Quat, "rotation");
HC_PLAIN_CODEC(ObjectRef, "object");
HC_PLAIN_CODEC(TemplateRef, "template");
HC_PLAIN_CODEC(AssetRef, "asset");
HC_PLAIN_CODEC(Event, "event");
#undef HC_PLAIN_CODEC

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string kind() { return "enum " + EnumNames<E>::type_name; }
    static void read(E& v, const Json& j, ReadContext& ctx) {
        v = static_cast<E>(codec::read_enum(j, ctx, EnumNames<E>::type_name, EnumNames<E>::values));
    }
    static void write(const E& v, Json& out) {
        codec::write_enum(static_cast<int64_t>(v), EnumNames<E>::values, out);
    }
};

template <class T>
struct FieldCodec<Handle<T>> {
    static std::string kind() {
        return Registry::instance().has<T>() ? "component " + Registry::instance().type_of<T>().name
                                             : "component";
    }
    static void read(Handle<T>& v, const Json& j, ReadContext& ctx) {
        codec::read_component_ref(&v, &assign, j, ctx);
    }
    static void write(const Handle<T>& v, Json& out) { codec::write_component_ref(v.get(), out); }

  private:
    static bool assign(void* out, Component* c) {
        Handle<T>& h = *static_cast<Handle<T>*>(out);
        if (!c) {
            h = nullptr;
            return true;
        }
        T* typed = dynamic_cast<T*>(c);
        if (!typed) return false;
        h = Handle<T>(typed);
        return true;
    }
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static std::string kind() { return "list of " + FieldCodec<V>::kind(); }
    static void read(std::vector<V>& v, const Json& j, ReadContext& ctx) {
        const std::ptrdiff_t n = codec::list_length(j, ctx);
        v.clear();
        if (n < 0) return;
        // Sized once before reading so references into the elements stay valid for the fixups.
        v.resize(static_cast<std::size_t>(n));
        for (std::size_t i = 0; i < v.size(); ++i) {
            ReadContext::Scope s(ctx, std::to_string(i));
            FieldCodec<V>::read(v[i], codec::list_item(j, i), ctx);
        }
    }
    static void write(const std::vector<V>& v, Json& out) {
        codec::start_list(out);
        for (const auto& e : v) FieldCodec<V>::write(e, codec::append_item(out));
    }
};

// Any other type is a record registered with register_record.
template <class R, class>
struct FieldCodec {
    static std::string kind() { return "record " + RecordFields<R>::type_name; }
    static void read(R& v, const Json& j, ReadContext& ctx) {
        struct State {
            R& record;
            ReadContext& ctx;
        } state{v, ctx};
        codec::read_members(
            j, ctx, RecordFields<R>::type_name,
            [](void* p, const std::string& key, const Json& value) {
                State& s = *static_cast<State*>(p);
                const typename RecordFields<R>::Field* f = nullptr;
                for (auto& candidate : RecordFields<R>::fields)
                    if (candidate.name == key) f = &candidate;
                ReadContext::Scope scope(s.ctx, key);
                if (!f) s.ctx.fail("unknown field of " + RecordFields<R>::type_name);
                f->read(s.record, value, s.ctx);
            },
            &state);
    }
    static void write(const R& v, Json& out) {
        codec::start_record(out);
        for (auto& f : RecordFields<R>::fields) f.write(v, codec::record_member(out, f.name));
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
        f.write = [member](const R& r, Json& out) { FieldCodec<V>::write(r.*member, out); };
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
