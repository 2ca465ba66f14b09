// The console's expressions, read by `print` and `expect`: one entry each. A name ending in ':'
// takes the rest of the expression as its argument ("text:/Canvas/Label"); any other is the whole
// expression ("frame").
#include <nlohmann/json.hpp>
#include <string_view>

#include "app/scenario_console.hpp"
#include "engine/anim/anim.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/registry.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/ui.hpp"

namespace app {
namespace {

using nlohmann::json;

// The reader gets what follows the name in the expression. It either sets value and returns true,
// or sets error and returns false. Many readers do this in one return with a comma: the assignment
// is made first, then the bool after the comma is returned.
struct Expression {
    std::string_view name;
    bool (*read)(Runtime& rt, const std::string& arg, std::string& value, std::string& error);
};

// Gives a field's JSON in the form `expect` compares. A string loses its quotes, so it can equal
// the bare word in the scenario. A boolean becomes 1 or 0, so a true field matches `== 1` but not
// `== true`. Arrays and objects come out as compact JSON text.
std::string json_value_text(const json& j) {
    if (j.is_string()) return j.get<std::string>();
    if (j.is_boolean()) return j.get<bool>() ? "1" : "0";
    if (j.is_number()) return format_number(j.get<double>());
    if (j.is_null()) return "null";
    return j.dump();
}

const char* flag(bool b) {
    return b ? "1" : "0";
}

engine::GameObject* need_object(Runtime& rt, const std::string& path, std::string& error) {
    engine::GameObject* o = find_path(rt, path);
    if (!o) error = "no object at " + path;
    return o;
}

// The component of that type at the path, or nullptr with the reason.
engine::Component* component_at(Runtime& rt, const std::string& path, const char* type, std::string& error) {
    engine::GameObject* o = need_object(rt, path, error);
    if (!o) return nullptr;
    engine::Component* c = find_component(*o, type);
    // A type name missing from the registry and a component missing from the object both end in
    // this message.
    if (!c) error = std::string("no ") + type + " at " + path;
    return c;
}

// Splits "PATH:A:B" from the right into PATH and the n trailing parts.
bool split_right(const std::string& s, int n, std::string& head, std::vector<std::string>& tail) {
    // Cutting from the right leaves the colon of a scene prefix in the path. With n = 2,
    // "Menu:/HP:slider:value" first gives "value" to tail[1], then "slider" to tail[0], and
    // "Menu:/HP" is left as the head. Fewer than n colons, or nothing before them, makes it fail.
    std::string rest = s;
    tail.assign(n, "");
    for (int i = n - 1; i >= 0; --i) {
        auto c = rest.rfind(':');
        if (c == std::string::npos) return false;
        tail[i] = rest.substr(c + 1);
        rest = rest.substr(0, c);
    }
    head = rest;
    return !head.empty();
}

// Works down from object to component to field, and each step that finds nothing gives its own
// error. The names are looked up as `set` looks them up, so a scenario can read back a field it
// has set.
bool field(Runtime& rt, const std::string& arg, std::string& value, std::string& error) {
    std::string path;
    std::vector<std::string> parts;
    if (!split_right(arg, 2, path, parts)) return error = "expected field:PATH:COMPONENT:FIELD", false;
    engine::GameObject* o = need_object(rt, path, error);
    if (!o) return false;
    engine::Component* c = find_component(*o, parts[0]);
    if (!c) return error = "no " + parts[0] + " at " + path, false;
    const engine::FieldInfo* f = c->type().find_field(parts[1]);
    // "enabled" reads the component's own switch when the type keeps no field of that name.
    if (!f && parts[1] == "enabled") return value = flag(c->enabled()), true;
    if (!f) return error = parts[0] + " has no field " + parts[1], false;
    value = json_value_text(f->write(*c));
    return true;
}

bool position(Runtime& rt, const std::string& arg, std::string& value, std::string& error) {
    std::string path;
    std::vector<std::string> parts;
    if (!split_right(arg, 1, path, parts)) return error = "expected position:PATH:x|y|z", false;
    // The object is looked up before the axis is checked, so a wrong axis on a missing object is
    // reported as the missing object.
    engine::GameObject* o = need_object(rt, path, error);
    if (!o) return false;
    const engine::Vec3 p = o->position();
    if (parts[0] == "x")
        value = format_number(p.x);
    else if (parts[0] == "y")
        value = format_number(p.y);
    else if (parts[0] == "z")
        value = format_number(p.z);
    else
        return error = "position axis is x, y or z", false;
    return true;
}

bool anim(Runtime& rt, const std::string& arg, std::string& value, std::string& error) {
    std::string path;
    std::vector<std::string> parts;
    if (!split_right(arg, 1, path, parts)) return error = "expected anim:PATH:PARAMETER", false;
    engine::GameObject* o = need_object(rt, path, error);
    if (!o) return false;
    auto* a = o->get_component<engine::animator>();
    const engine::anim::AnimatorState* st = a ? a->state() : nullptr;
    if (!st) return error = "no running animator at " + path, false;
    const int id = st->parameter_id(parts[0]);
    // The id is also the index into the parameters below, so a negative one must stop here.
    if (id < 0) return error = "the animator at " + path + " has no parameter " + parts[0], false;
    switch (st->controller().parameters()[id].type) {
        case engine::anim::ParameterType::float_:
            value = format_number(st->get_float(id));
            break;
        case engine::anim::ParameterType::int_:
            value = std::to_string(st->get_int(id));
            break;
        // Every type other than float and int is read as a bool, giving 1 or 0.
        default:
            value = flag(st->get_bool(id));
            break;
    }
    return true;
}

// evaluate_expression tries these from the top and takes the first match. A name must not be
// empty, since its last character is looked at: a colon there lets the expression go on after the
// name, and without one it has to end there.
const Expression expressions[] = {
    {"pref-int:", [](Runtime& rt, const std::string& key, std::string& value,
                     std::string&) { return value = std::to_string(rt.prefs().get_int(key)), true; }},
    {"pref-float:", [](Runtime& rt, const std::string& key, std::string& value,
                       std::string&) { return value = format_number(rt.prefs().get_float(key)), true; }},
    {"pref-string:", [](Runtime& rt, const std::string& key, std::string& value,
                        std::string&) { return value = rt.prefs().get_string(key), true; }},
    {"pref-has:", [](Runtime& rt, const std::string& key, std::string& value,
                     std::string&) { return value = flag(rt.prefs().has_key(key)), true; }},
    {"active:",
     [](Runtime& rt, const std::string& path, std::string& value, std::string&) {
         // A missing object reads as 0 and not as an error. This lets `until active:/Boss == 1 10`
         // wait for an object that does not exist yet, where `until` on text: would end at its
         // first failed read.
         engine::GameObject* o = find_path(rt, path);
         return value = flag(o && o->active_in_hierarchy()), true;
     }},
    {"exists:", [](Runtime& rt, const std::string& path, std::string& value,
                   std::string&) { return value = flag(find_path(rt, path) != nullptr), true; }},
    {"log:",
     [](Runtime& rt, const std::string& text, std::string& value, std::string&) {
         // The text is everything after "log:", further colons included. The value is a count, so
         // `== 0` asks that nothing in the log contains it.
         return value = std::to_string(rt.world().log().count_containing(text)), true;
     }},
    {"loaded:", [](Runtime& rt, const std::string& scene, std::string& value,
                   std::string&) { return value = flag(rt.scenes().is_loaded(scene)), true; }},
    {"field:", field},
    {"position:", position},
    {"text:",
     [](Runtime& rt, const std::string& path, std::string& value, std::string& error) {
         // The cast below rests on this type name: the string must be the one engine::text_label
         // is registered under, and the two must change together. The slider and audio source
         // readers keep the same pairing.
         auto* c = component_at(rt, path, "text_label", error);
         if (!c) return false;
         value = static_cast<engine::text_label*>(c)->text;
         return true;
     }},
    {"slider:",
     [](Runtime& rt, const std::string& path, std::string& value, std::string& error) {
         auto* c = component_at(rt, path, "slider", error);
         if (!c) return false;
         value = format_number(static_cast<engine::slider*>(c)->value);
         return true;
     }},
    {"playing:",
     [](Runtime& rt, const std::string& path, std::string& value, std::string& error) {
         // Unlike active:, a missing source is an error, so a 0 here means a source that is there
         // but not audible.
         auto* c = component_at(rt, path, "audio_source", error);
         if (!c) return false;
         value = flag(static_cast<engine::audio_source*>(c)->audible());
         return true;
     }},
    {"anim:", anim},
    {"timescale", [](Runtime& rt, const std::string&, std::string& value,
                     std::string&) { return value = format_number(rt.world().time().time_scale()), true; }},
    {"quality",
     [](Runtime& rt, const std::string&, std::string& value, std::string&) {
         return value = std::to_string(rt.world().platform().quality_level()), true;
     }},
    {"render-scale",
     [](Runtime& rt, const std::string&, std::string& value, std::string&) {
         return value = format_number(rt.world().platform().render_scale()), true;
     }},
    {"target-fps",
     [](Runtime& rt, const std::string&, std::string& value, std::string&) {
         return value = std::to_string(rt.world().platform().target_frame_rate()), true;
     }},
    {"audio-paused", [](Runtime& rt, const std::string&, std::string& value,
                        std::string&) { return value = flag(rt.audio().paused()), true; }},
    {"scene",
     [](Runtime& rt, const std::string&, std::string& value, std::string&) {
         // Having no active scene is not an error: the read still succeeds, so `until` can wait
         // for one.
         const engine::SceneInfo* s = rt.scenes().active_scene();
         value = s ? s->name : "";
         return true;
     }},
    {"sceneindex",
     [](Runtime& rt, const std::string&, std::string& value, std::string&) {
         return value = std::to_string(rt.scenes().active_build_index()), true;
     }},
    {"frame", [](Runtime& rt, const std::string&, std::string& value,
                 std::string&) { return value = std::to_string(rt.world().time().frame()), true; }},
    {"time", [](Runtime& rt, const std::string&, std::string& value,
                std::string&) { return value = format_number(rt.world().time().time()), true; }},
    {"realtime", [](Runtime& rt, const std::string&, std::string& value,
                    std::string&) { return value = format_number(rt.world().time().real_time()), true; }},
};

}  // namespace

// For "text:/Canvas/Label" the matching name is 5 characters long, so the reader gets
// "/Canvas/Label". A name without a colon must match whole: "frames" is unknown although "frame"
// is in the table.
bool evaluate_expression(Runtime& rt, const std::string& expr, std::string& value, std::string& error) {
    for (const Expression& e : expressions) {
        if (e.name.back() == ':') {
            // An expression shorter than the name simply compares unequal here; nothing is thrown.
            if (expr.compare(0, e.name.size(), e.name) == 0)
                return e.read(rt, expr.substr(e.name.size()), value, error);
        } else if (expr == e.name) {
            return e.read(rt, std::string(), value, error);
        }
    }
    error = "unknown expression \"" + expr + "\"";
    return false;
}

}  // namespace app
