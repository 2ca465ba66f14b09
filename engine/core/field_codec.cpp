/*
 * Reads scene JSON into references, event bindings, templates and assets, and writes references
 * and bindings back out. Each reader checks the shape of its value first and reports trouble
 * through the context, whose fail throws, so the lines after a check can rely on it. Object
 * references are not resolved while reading: when applying, a fixup holding the address of the
 * destination is queued in the context and fills it in later. Whatever is read into must therefore
 * stay at the same address until the fixups have run.
 */
#include "engine/core/field_codec.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/json_text.hpp"
#include "engine/core/world.hpp"

namespace engine {

bool asset_exists(const ContentSource& content, std::string_view path) {
    // "models/body_parts.gltf#chest" names one part of a file; the file is what must exist.
    path = path.substr(0, path.find('#'));
    // The empty extension lets a path that already carries its own match as it stands.
    static const char* extensions[] = {"", ".json", ".wav", ".png", ".ogg", ".ttf"};
    for (const char* ext : extensions)
        if (content.exists(std::string(path) + ext)) return true;
    return false;
}

// Matches by the identity of the TypeInfo, not by name, and returns the first match in component
// order. Destroyed components can still be in the list, so they are passed over.
Component* component_of_type(GameObject& o, const TypeInfo& t) {
    for (Component* c : o.components())
        if (!c->destroyed() && &c->type() == &t) return c;
    return nullptr;
}

std::string read_ref_path(const Json& j, ReadContext& ctx, const TypeInfo* required_component) {
    if (j.is_null()) return {};
    const Json* ref = nullptr;
    if (j.is_object())
        if (auto it = j.find("ref"); it != j.end() && it->is_string()) ref = &*it;
    // Past this check ref is set, since fail does not return.
    if (!ref) ctx.fail("expected a reference {\"ref\": PATH}, got " + json_kind_name(j));
    // "component" is let through without being looked at here, because component references share
    // this form.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "ref" && it.key() != "component")
            ctx.fail("unknown key \"" + it.key() + "\" in a reference");
    std::string path = ref->get_ref<const std::string&>();
    if (path.empty() || path[0] != '/') ctx.fail("a reference path starts with '/': \"" + path + "\"");
    // Existence is checked only when validating, and only through the callbacks the context
    // provides. When applying, a missing object is reported by the fixup instead.
    if (ctx.mode == ReadContext::Mode::validate) {
        if (ctx.object_exists && !ctx.object_exists(path)) ctx.fail("no object at " + path);
        if (required_component && ctx.has_component && !ctx.has_component(path, required_component->name))
            ctx.fail("the object at " + path + " has no " + required_component->name);
    }
    return path;
}

// Null clears the reference at once. Any other valid value leaves it untouched until the fixup
// runs, and outside apply mode it is never stored.
void read_object_ref(ObjectRef& out, const Json& j, ReadContext& ctx) {
    std::string path = read_ref_path(j, ctx, nullptr);
    if (path.empty()) {
        out = nullptr;
        return;
    }
    if (ctx.mode != ReadContext::Mode::apply) return;
    // The fixup runs after this call has returned, so it holds copies of the path and resolver.
    // The location text is taken now because the scopes that make it up will have closed by then.
    ObjectRef* slot = &out;
    std::string where = ctx.where();
    auto resolve = ctx.resolve;
    ctx.fixups.push_back([slot, path, where, resolve]() {
        GameObject* o = resolve(path);
        if (!o) throw LoadError(where + ": no object at " + path);
        *slot = ObjectRef(o);
    });
}

// Writes the path the object has now, so an object moved since loading is saved under its new
// place.
Json write_object_ref(const ObjectRef& r) {
    if (!r) return nullptr;
    return Json{{"ref", r->path()}};
}

namespace {
// Reads in place: an object argument is resolved later through a pointer to `a.object`.
void read_arg(Arg& a, const Json& j, ReadContext& ctx) {
    // The order decides the kind: 2 becomes an int and 2.0 a float. The kind matters beyond
    // storage, because read_binding uses it to choose the operation.
    if (j.is_null())
        a = Arg::none();
    else if (j.is_boolean())
        a = Arg::from_bool(j.get<bool>());
    else if (j.is_number_integer())
        a = Arg::from_int(j.get<int>());
    else if (j.is_number_float())
        a = Arg::from_float(j.get<float>());
    else if (j.is_string())
        a = Arg::from_string(j.get<std::string>());
    else if (j.is_object() && j.contains("ref")) {
        // The kind is set before the reference resolves, so the operation lookup already sees an
        // object argument, even when only validating.
        a = Arg::none();
        a.kind = ArgKind::object;
        read_object_ref(a.object, j, ctx);
    } else {
        ctx.fail("an argument is an int, float, string, bool or {\"ref\": PATH}, got " + json_kind_name(j));
    }
}
}  // namespace

// Reads the argument before looking up the operation, since an operation is found by its name
// together with the kind of its argument.
void read_binding(Binding& b, const Json& j, ReadContext& ctx) {
    if (!j.is_object())
        ctx.fail("expected a binding {\"target\", \"component\", \"operation\"}, got " + json_kind_name(j));
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "component" && it.key() != "operation" && it.key() != "arg")
            ctx.fail("unknown key \"" + it.key() + "\" in a binding");
    // The scope adds the key to the location, so a missing or mistyped value is reported at that
    // key.
    auto need_string = [&](const char* key) {
        ReadContext::Scope s(ctx, key);
        if (!j.contains(key)) ctx.fail("missing");
        if (!j[key].is_string()) ctx.fail("expected string, got " + json_kind_name(j[key]));
        return j[key].get<std::string>();
    };
    const std::string target = need_string("target");
    const std::string component = need_string("component");
    const std::string operation = need_string("operation");
    const TypeInfo* type = Registry::instance().find(component);
    if (!type) {
        ReadContext::Scope s(ctx, "component");
        ctx.fail("unknown component type \"" + component + "\"");
    }
    {
        ReadContext::Scope s(ctx, "arg");
        if (j.contains("arg"))
            read_arg(b.arg, j["arg"], ctx);
        else
            b.arg = Arg::none();
    }
    b.type = type;
    b.operation = type->find_operation(operation, b.arg.kind);
    if (!b.operation) {
        ReadContext::Scope s(ctx, "operation");
        // Tells a known operation given the wrong kind of argument from a name the type does not
        // have at all.
        if (type->has_operation(operation))
            ctx.fail(component + "." + operation + " takes no " + arg_kind_name(b.arg.kind) + " argument");
        ctx.fail("unknown operation \"" + operation + "\" of " + component);
    }
    ReadContext::Scope s(ctx, "target");
    // A binding gives its target as a bare path; wrapping it as a reference lets it go through the
    // shared checks. The first read also checks for the component, the second queues the fixup.
    // The path is kept as well, for writing and for Binding::invoke to look up a destroyed target.
    Json ref{{"ref", target}};
    read_ref_path(ref, ctx, type);
    b.target_path = target;
    read_object_ref(b.target, ref, ctx);
}

void FieldCodec<Event>::read(Event& v, const Json& j, ReadContext& ctx) {
    if (j.is_null()) {
        v.bindings.clear();
        return;
    }
    if (!j.is_array()) ctx.fail("expected a list of bindings, got " + json_kind_name(j));
    v.bindings.clear();
    // Sized once before reading: the fixups point into these elements, and growing the list one by
    // one could move them.
    v.bindings.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        ReadContext::Scope s(ctx, std::to_string(i));
        read_binding(v.bindings[i], j[i], ctx);
    }
}

void FieldCodec<Event>::write(const Event& v, Json& out) {
    Json a = Json::array();
    for (const auto& b : v.bindings) {
        // The target is written as the stored path, not the object's current one. A missing type
        // or operation becomes an empty string.
        Json e{{"target", b.target_path},
               {"component", b.type ? b.type->name : ""},
               {"operation", b.operation ? b.operation->name : ""}};
        switch (b.arg.kind) {
            case ArgKind::int_:
                e["arg"] = b.arg.i;
                break;
            case ArgKind::float_:
                e["arg"] = b.arg.f;
                break;
            case ArgKind::string:
                e["arg"] = b.arg.s;
                break;
            case ArgKind::bool_:
                e["arg"] = b.arg.b;
                break;
            case ArgKind::object:
                e["arg"] = write_object_ref(b.arg.object);
                break;
            // Without an argument no "arg" key is written, which read_binding takes as none.
            default:
                break;
        }
        a.push_back(e);
    }
    out = std::move(a);
}

void FieldCodec<TemplateRef>::read(TemplateRef& v, const Json& j, ReadContext& ctx) {
    if (j.is_null()) {
        v.name.clear();
        return;
    }
    // The size check refuses extra keys next to "template".
    if (!j.is_object() || !j.contains("template") || !j["template"].is_string() || j.size() != 1)
        ctx.fail("expected {\"template\": NAME}, got " + json_kind_name(j));
    v.name = j["template"].get<std::string>();
    if (ctx.content && !ctx.content->exists("templates/" + v.name + ".json"))
        ctx.fail("no template \"" + v.name + "\" (templates/" + v.name + ".json)");
}

void FieldCodec<AssetRef>::read(AssetRef& v, const Json& j, ReadContext& ctx) {
    if (j.is_null()) {
        v.path.clear();
        return;
    }
    const Json* asset = nullptr;
    if (j.is_object() && j.size() == 1)
        if (auto it = j.find("asset"); it != j.end() && it->is_string()) asset = &*it;
    if (!asset) ctx.fail("expected {\"asset\": \"kind/name\"}, got " + json_kind_name(j));
    v.path = asset->get_ref<const std::string&>();
    // Refuses an empty path, a leading slash and two dots in a row anywhere, so "a..b" fails as
    // well.
    if (v.path.find("..") != std::string::npos || v.path.empty() || v.path[0] == '/')
        ctx.fail("bad asset path \"" + v.path + "\"");
    // With no content to look in, only the form of the path is checked.
    if (!ctx.content) return;
    bool exists;
    // The memo keeps failed lookups too. Its key is the whole path, so two parts of one file,
    // "m.gltf#a" and "m.gltf#b", are looked up once each.
    if (ctx.asset_memo) {
        auto it = ctx.asset_memo->find(v.path);
        if (it == ctx.asset_memo->end())
            it = ctx.asset_memo->emplace(v.path, asset_exists(*ctx.content, v.path)).first;
        exists = it->second;
    } else {
        exists = asset_exists(*ctx.content, v.path);
    }
    if (!exists) ctx.fail("no asset \"" + v.path + "\"");
}

}  // namespace engine
