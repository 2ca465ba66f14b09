// The plain readers and writers behind the field codecs: the one place a field's JSON is looked at.
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/field_codec.hpp"
#include "engine/core/json_text.hpp"
#include "engine/core/world.hpp"

namespace engine {

namespace {

// Fills out from a JSON list of min_count to N numbers. Elements past the end of the list stay
// untouched, so a caller that allows a shorter list sets their defaults first. Values are stored
// as they are checked: a bad third number fails with the first two already written.
template <int N>
void read_floats(float* out, const Json& j, ReadContext& ctx, int min_count) {
    if (!j.is_array() || static_cast<int>(j.size()) < min_count || static_cast<int>(j.size()) > N)
        ctx.fail("expected a list of " + std::to_string(min_count == N ? N : min_count) +
                 (min_count == N ? "" : " to " + std::to_string(N)) + " numbers, got " + json_kind_name(j));
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) ctx.fail("expected a number at index " + std::to_string(i));
        const double d = j[i].get<double>();
        // The negated test refuses NaN as well, and it comes before the cast because converting a
        // double beyond float's range is undefined.
        if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
            ctx.fail("number out of range for a float at index " + std::to_string(i));
        out[i] = static_cast<float>(d);
    }
}

}  // namespace

namespace codec {

// Returns true with the value in as_int, or false with it in as_float. The other output is not
// written, so the caller must choose by the result.
bool read_integer(const Json& j, ReadContext& ctx, const IntRange& range, int64_t& as_int, double& as_float) {
    if (j.is_number_integer()) {
        auto x = j.get<int64_t>();
        if (x < range.lo || x > range.hi) ctx.fail("integer out of range");
        as_int = x;
        return true;
    }
    if (j.is_number_float()) {
        // A whole float (2.0) reads as an int; the range is checked before any conversion,
        // which is undefined for a double outside the target type.
        const double d = j.get<double>();
        if (d != std::trunc(d)) ctx.fail("expected int, got float");
        if (!(d >= range.dlo && d <= range.dhi)) ctx.fail("integer out of range");
        as_float = d;
        return false;
    }
    ctx.fail("expected int, got " + json_kind_name(j));
}

void write_integer(int64_t v, Json& out) {
    out = v;
}
void write_unsigned(uint64_t v, Json& out) {
    out = v;
}

// Whole numbers pass too, so 3 reads as 3.0. The limit applies to the magnitude, and the negated
// comparison also refuses NaN.
double read_number(const Json& j, ReadContext& ctx, double max) {
    if (!j.is_number()) ctx.fail("expected float, got " + json_kind_name(j));
    const double d = j.get<double>();
    if (!(std::abs(d) <= max)) ctx.fail("number out of range for a float");
    return d;
}

void write_number(double v, Json& out) {
    out = v;
}

// Takes a member by name or by number. A number must equal a listed value, so a combination of
// flags without a member of its own is refused. For an unknown name the error lists the accepted
// ones.
int64_t read_enum(const Json& j, ReadContext& ctx, const std::string& type_name, const EnumMembers& members) {
    if (j.is_string()) {
        for (auto& [name, value] : members)
            if (name == j.get<std::string>()) return value;
        std::string names;
        for (auto& m : members) names += (names.empty() ? "" : ", ") + m.first;
        ctx.fail("unknown member \"" + j.get<std::string>() + "\" of " + type_name + " (one of " + names +
                 ")");
    }
    if (j.is_number_integer()) {
        const auto x = j.get<int64_t>();
        for (auto& m : members)
            if (m.second == x) return x;
        ctx.fail("no member " + std::to_string(x) + " in " + type_name);
    }
    ctx.fail("expected a member name of " + type_name + ", got " + json_kind_name(j));
}

// Takes the first member with this value, so of two names sharing a value the earlier one is
// written. A value without a name goes out as a number.
void write_enum(int64_t v, const EnumMembers& members, Json& out) {
    for (auto& [name, value] : members)
        if (value == v) {
            out = name;
            return;
        }
    out = static_cast<int>(v);
}

// Works in two steps: the shape, the type name and the path are read now, while the object lookup
// is queued in ctx.fixups to run once every object exists. Null is assigned at once, in either
// mode. out must stay at the same address until the fixups have run.
void read_component_ref(void* out, AssignComponent assign, const Json& j, ReadContext& ctx) {
    if (j.is_null()) {
        assign(out, nullptr);
        return;
    }
    const Json* type = nullptr;
    if (j.is_object())
        if (auto it = j.find("component"); it != j.end() && it->is_string()) type = &*it;
    if (!type) ctx.fail("expected {\"ref\": PATH, \"component\": TYPE}, got " + json_kind_name(j));
    const std::string& type_name = type->get_ref<const std::string&>();
    const TypeInfo* t = Registry::instance().find(type_name);
    if (!t) ctx.fail("unknown component type \"" + type_name + "\"");
    std::string path = read_ref_path(j, ctx, t);
    // Validating ends here with the field untouched; only applying queues a lookup.
    if (ctx.mode != ReadContext::Mode::apply) return;
    // The location is built now because ctx.path shrinks again as its scopes close. The resolver
    // is copied too, so the fixup holds no reference to ctx.
    std::string where = ctx.where();
    auto resolve = ctx.resolve;
    ctx.fixups.push_back([out, assign, t, path, where, resolve]() {
        GameObject* o = resolve(path);
        if (!o) throw LoadError(where + ": no object at " + path);
        Component* comp = component_of_type(*o, *t);
        // assign has the last word on the match, because the type named in the file need not be
        // the type the field holds.
        if (!comp || !assign(out, comp))
            throw LoadError(where + ": the " + t->name + " at " + path + " is not of the field's type");
    });
}

// Only the object's path and the type name are stored, so two components of one type on the same
// object write the same record.
void write_component_ref(const Component* c, Json& out) {
    if (!c) {
        out = nullptr;
        return;
    }
    out = Json{{"ref", c->game_object().path()}, {"component", c->type().name}};
}

// Null gives -1 and an empty list gives 0, so the caller can tell the two apart.
std::ptrdiff_t list_length(const Json& j, ReadContext& ctx) {
    if (j.is_null()) return -1;
    if (!j.is_array()) ctx.fail("expected a list, got " + json_kind_name(j));
    return static_cast<std::ptrdiff_t>(j.size());
}

// i must be below list_length: the library's const operator[] does not check it.
const Json& list_item(const Json& j, std::size_t i) {
    return j[i];
}

void start_list(Json& out) {
    out = Json::array();
}

// Adds a null placeholder for the caller to fill. The reference holds only until the next append,
// which may move the items.
Json& append_item(Json& list) {
    list.push_back(nullptr);
    return list.back();
}

// Hands each key and value to the callback along with state, the caller's own data. Unknown or
// missing keys are not judged here. An empty type_name marks a record type that was never
// registered.
void read_members(const Json& j, ReadContext& ctx, const std::string& type_name, EachMember each,
                  void* state) {
    if (type_name.empty()) ctx.fail("record type is not registered");
    if (!j.is_object()) ctx.fail("expected a " + type_name + " record, got " + json_kind_name(j));
    for (auto it = j.begin(); it != j.end(); ++it) each(state, it.key(), it.value());
}

void start_record(Json& out) {
    out = Json::object();
}

// A new key is created as null and an existing one is returned as it stands, so writing a key
// twice overwrites it.
Json& record_member(Json& record, const std::string& key) {
    return record[key];
}

}  // namespace codec

// Besides true and false, the integers 0 and 1 are accepted; 2 and 1.0 both fail.
void FieldCodec<bool>::read(bool& v, const Json& j, ReadContext& ctx) {
    if (j.is_boolean())
        v = j.get<bool>();
    else if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1))
        v = j.get<int64_t>() == 1;
    else
        ctx.fail("expected bool, got " + json_kind_name(j));
}
void FieldCodec<bool>::write(const bool& v, Json& out) {
    out = v;
}

void FieldCodec<std::string>::read(std::string& v, const Json& j, ReadContext& ctx) {
    if (!j.is_string()) ctx.fail("expected string, got " + json_kind_name(j));
    v = j.get<std::string>();
}
void FieldCodec<std::string>::write(const std::string& v, Json& out) {
    out = v;
}

void FieldCodec<Vec2>::read(Vec2& v, const Json& j, ReadContext& ctx) {
    // Passing &v.x as an array relies on the vector's components lying one after another in
    // memory.
    read_floats<2>(&v.x, j, ctx, 2);
}
void FieldCodec<Vec2>::write(const Vec2& v, Json& out) {
    out = Json::array({v.x, v.y});
}

void FieldCodec<Vec3>::read(Vec3& v, const Json& j, ReadContext& ctx) {
    read_floats<3>(&v.x, j, ctx, 3);
}
void FieldCodec<Vec3>::write(const Vec3& v, Json& out) {
    out = Json::array({v.x, v.y, v.z});
}

// A colour given as [r, g, b] keeps alpha 1.
void FieldCodec<Vec4>::read(Vec4& v, const Json& j, ReadContext& ctx) {
    // Reading into a temporary supplies the fourth value when the list has three, and leaves v as
    // it was when the read fails.
    Vec4 t(0, 0, 0, 1);
    read_floats<4>(&t.x, j, ctx, 3);
    v = t;
}
void FieldCodec<Vec4>::write(const Vec4& v, Json& out) {
    out = Json::array({v.x, v.y, v.z, v.w});
}

// Rotations are Euler degrees in files.
void FieldCodec<Quat>::read(Quat& v, const Json& j, ReadContext& ctx) {
    Vec3 e;
    read_floats<3>(&e.x, j, ctx, 3);
    v = quat_from_euler_degrees(e);
}
void FieldCodec<Quat>::write(const Quat& v, Json& out) {
    // Several angle triples can describe one rotation, so the numbers written may differ from
    // those once read.
    Vec3 e = euler_degrees_from_quat(v);
    out = Json::array({e.x, e.y, e.z});
}

void FieldCodec<ObjectRef>::read(ObjectRef& v, const Json& j, ReadContext& ctx) {
    read_object_ref(v, j, ctx);
}
void FieldCodec<ObjectRef>::write(const ObjectRef& v, Json& out) {
    out = write_object_ref(v);
}

void FieldCodec<TemplateRef>::write(const TemplateRef& v, Json& out) {
    out = v.empty() ? Json(nullptr) : Json{{"template", v.name}};
}
void FieldCodec<AssetRef>::write(const AssetRef& v, Json& out) {
    out = v.empty() ? Json(nullptr) : Json{{"asset", v.path}};
}

}  // namespace engine
