#include "app/scenario.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>

#include "engine/anim/anim.hpp"
#include "engine/audio/audio.hpp"
#include "engine/controls/controls_system.hpp"
#include "engine/core/load_error.hpp"
#include "engine/core/registry.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/ui.hpp"

namespace app {

using nlohmann::json;

namespace {

struct Token {
    std::string text;
    bool quoted = false;
};

bool tokenize(const std::string& line, std::vector<Token>& out, std::string& error) {
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size() || line[i] == '#') break;
        Token t;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) {
            if (line[i] == '"') {
                t.quoted = true;
                ++i;
                bool closed = false;
                while (i < line.size()) {
                    if (line[i] == '\\' && i + 1 < line.size()) {
                        t.text += line[i + 1];
                        i += 2;
                    } else if (line[i] == '"') {
                        closed = true;
                        ++i;
                        break;
                    } else {
                        t.text += line[i++];
                    }
                }
                if (!closed) {
                    error = "unterminated quoted text";
                    return false;
                }
            } else {
                t.text += line[i++];
            }
        }
        out.push_back(std::move(t));
    }
    return true;
}

// Command name → allowed argument counts (min, max).
const std::map<std::string, std::pair<int, int>>& commands() {
    static const std::map<std::string, std::pair<int, int>> c = {
        {"seed", {1, 1}},        {"dt", {1, 1}},
        {"pref-int", {2, 2}},    {"pref-float", {2, 2}},
        {"pref-string", {2, 2}}, {"pref-delete-all", {0, 0}},
        {"load", {1, 1}},        {"load-additive", {1, 1}},
        {"frames", {1, 1}},      {"wait", {1, 1}},
        {"call", {3, 4}},        {"click", {1, 1}},
        {"set", {4, 4}},         {"move", {4, 4}},
        {"destroy", {1, 1}},     {"show", {1, 1}},
        {"hide", {1, 1}},        {"print", {1, 1}},
        {"expect", {3, 3}},      {"stick", {3, 3}},
        {"press", {1, 1}},       {"release", {1, 1}},
        {"mouse-down", {1, 1}},  {"mouse-up", {1, 1}},
        {"net", {1, 1}},         {"screenshot", {1, 1}},
    };
    return c;
}

bool parse_number(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

bool parse_int(const std::string& s, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtoll(s.c_str(), &end, 10);
    return end && *end == '\0';
}

std::string format_number(double v) {
    if (std::fabs(v) < 1e15 && v == std::floor(v)) return std::to_string(static_cast<long long>(v));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7g", v);
    return buf;
}

std::string json_value_text(const json& j) {
    if (j.is_string()) return j.get<std::string>();
    if (j.is_boolean()) return j.get<bool>() ? "1" : "0";
    if (j.is_number()) return format_number(j.get<double>());
    if (j.is_null()) return "null";
    return j.dump();
}

// "Scene:/A/B" or "/A/B".
engine::GameObject* find_path(Runtime& rt, const std::string& path) {
    if (!path.empty() && path[0] == '/') return rt.world().find(path);
    auto colon = path.find(":/");
    if (colon == std::string::npos) return nullptr;
    const engine::SceneInfo* s = rt.scenes().find_scene(path.substr(0, colon));
    if (!s) return nullptr;
    return rt.world().find(path.substr(colon + 1), s->id);
}

// Splits "PATH:A:B" from the right into PATH and the n trailing parts.
bool split_right(const std::string& s, int n, std::string& head, std::vector<std::string>& tail) {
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

engine::Component* find_component(engine::GameObject& o, const std::string& type_name) {
    const engine::TypeInfo* t = engine::Registry::instance().find(type_name);
    return t ? o.get_component(*t) : nullptr;
}

}  // namespace

bool evaluate_expression(Runtime& rt, const std::string& expr, std::string& value, std::string& error) {
    engine::World& w = rt.world();
    auto prefix = [&](const char* p) { return expr.rfind(p, 0) == 0; };
    auto after = [&](const char* p) { return expr.substr(std::string(p).size()); };
    auto need_object = [&](const std::string& path) -> engine::GameObject* {
        engine::GameObject* o = find_path(rt, path);
        if (!o) error = "no object at " + path;
        return o;
    };
    if (prefix("pref-int:")) return value = std::to_string(rt.prefs().get_int(after("pref-int:"))), true;
    if (prefix("pref-float:")) return value = format_number(rt.prefs().get_float(after("pref-float:"))), true;
    if (prefix("pref-string:")) return value = rt.prefs().get_string(after("pref-string:")), true;
    if (prefix("pref-has:")) return value = rt.prefs().has_key(after("pref-has:")) ? "1" : "0", true;
    if (prefix("active:")) {
        engine::GameObject* o = find_path(rt, after("active:"));
        value = o && o->active_in_hierarchy() ? "1" : "0";
        return true;
    }
    if (prefix("exists:")) return value = find_path(rt, after("exists:")) ? "1" : "0", true;
    if (prefix("log:")) return value = std::to_string(w.log().count_containing(after("log:"))), true;
    if (prefix("loaded:")) return value = rt.scenes().is_loaded(after("loaded:")) ? "1" : "0", true;
    if (prefix("field:")) {
        std::string path;
        std::vector<std::string> parts;
        if (!split_right(after("field:"), 2, path, parts))
            return error = "expected field:PATH:COMPONENT:FIELD", false;
        engine::GameObject* o = need_object(path);
        if (!o) return false;
        engine::Component* c = find_component(*o, parts[0]);
        if (!c) return error = "no " + parts[0] + " at " + path, false;
        const engine::FieldInfo* f = c->type().find_field(parts[1]);
        // "enabled" reads the component's own switch when the type keeps no field of that name.
        if (!f && parts[1] == "enabled") return value = c->enabled() ? "1" : "0", true;
        if (!f) return error = parts[0] + " has no field " + parts[1], false;
        value = json_value_text(f->write(*c));
        return true;
    }
    if (prefix("position:")) {
        std::string path;
        std::vector<std::string> parts;
        if (!split_right(after("position:"), 1, path, parts))
            return error = "expected position:PATH:x|y|z", false;
        engine::GameObject* o = need_object(path);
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
    auto component_at = [&](const char* p, const char* type) -> engine::Component* {
        engine::GameObject* o = need_object(after(p));
        if (!o) return nullptr;
        engine::Component* c = find_component(*o, type);
        if (!c) error = std::string("no ") + type + " at " + after(p);
        return c;
    };
    if (prefix("text:")) {
        auto* c = component_at("text:", "text_label");
        if (!c) return false;
        value = static_cast<engine::text_label*>(c)->text;
        return true;
    }
    if (prefix("slider:")) {
        auto* c = component_at("slider:", "slider");
        if (!c) return false;
        value = format_number(static_cast<engine::slider*>(c)->value);
        return true;
    }
    if (prefix("playing:")) {
        auto* c = component_at("playing:", "audio_source");
        if (!c) return false;
        value = static_cast<engine::audio_source*>(c)->audible() ? "1" : "0";
        return true;
    }
    if (prefix("anim:")) {
        std::string path;
        std::vector<std::string> parts;
        if (!split_right(after("anim:"), 1, path, parts))
            return error = "expected anim:PATH:PARAMETER", false;
        engine::GameObject* o = need_object(path);
        if (!o) return false;
        auto* a = o->get_component<engine::animator>();
        const engine::anim::AnimatorState* st = a ? a->state() : nullptr;
        if (!st) return error = "no running animator at " + path, false;
        const int id = st->parameter_id(parts[0]);
        if (id < 0) return error = "the animator at " + path + " has no parameter " + parts[0], false;
        switch (st->controller().parameters()[id].type) {
            case engine::anim::ParameterType::float_:
                value = format_number(st->get_float(id));
                break;
            case engine::anim::ParameterType::int_:
                value = std::to_string(st->get_int(id));
                break;
            default:
                value = st->get_bool(id) ? "1" : "0";
                break;
        }
        return true;
    }
    if (expr == "timescale") return value = format_number(w.time().time_scale()), true;
    if (expr == "quality") return value = std::to_string(w.platform().quality_level()), true;
    if (expr == "target-fps") return value = std::to_string(w.platform().target_frame_rate()), true;
    if (expr == "audio-paused") return value = rt.audio().paused() ? "1" : "0", true;
    if (expr == "scene") {
        const engine::SceneInfo* s = rt.scenes().active_scene();
        value = s ? s->name : "";
        return true;
    }
    if (expr == "sceneindex") return value = std::to_string(rt.scenes().active_build_index()), true;
    if (expr == "frame") return value = std::to_string(w.time().frame()), true;
    if (expr == "time") return value = format_number(w.time().time()), true;
    if (expr == "realtime") return value = format_number(w.time().real_time()), true;
    error = "unknown expression \"" + expr + "\"";
    return false;
}

bool Scenario::parse(const std::string& name, const std::string& text, Scenario& out, std::string& error) {
    out.name_ = name;
    out.lines_.clear();
    std::size_t start = 0;
    int number = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ++number;
        std::vector<Token> tokens;
        std::string terr;
        if (!tokenize(line, tokens, terr)) {
            error = name + ":" + std::to_string(number) + ": " + terr;
            return false;
        }
        if (!tokens.empty()) {
            const auto& cmds = commands();
            auto it = cmds.find(tokens[0].text);
            if (it == cmds.end()) {
                error = name + ":" + std::to_string(number) + ": unknown command \"" + tokens[0].text + "\"";
                return false;
            }
            const int args = static_cast<int>(tokens.size()) - 1;
            if (args < it->second.first || args > it->second.second) {
                error = name + ":" + std::to_string(number) + ": " + tokens[0].text + " takes " +
                        std::to_string(it->second.first) +
                        (it->second.first == it->second.second ? ""
                                                               : " to " + std::to_string(it->second.second)) +
                        " arguments, got " + std::to_string(args);
                return false;
            }
            ScenarioLine l;
            l.number = number;
            l.text = line;
            for (auto& t : tokens) l.words.push_back((t.quoted ? "\x01" : "") + t.text);
            const std::string& cmd = tokens[0].text;
            auto bad = [&](const std::string& why) {
                error = name + ":" + std::to_string(number) + ": " + why;
                return false;
            };
            double d;
            long long n;
            if ((cmd == "frames" || cmd == "mouse-down" || cmd == "mouse-up" || cmd == "seed") &&
                !parse_int(tokens[1].text, n))
                return bad(cmd + " takes a whole number");
            if ((cmd == "wait" || cmd == "dt") &&
                (!parse_number(tokens[1].text, d) || d < 0 || (cmd == "dt" && d == 0)))
                return bad(cmd + " takes a positive number of seconds");
            if (cmd == "pref-int" && !parse_int(tokens[2].text, n))
                return bad("pref-int takes an integer value");
            if (cmd == "pref-float" && !parse_number(tokens[2].text, d))
                return bad("pref-float takes a number");
            if (cmd == "move")
                for (int i = 2; i <= 4; ++i)
                    if (!parse_number(tokens[i].text, d)) return bad("move takes PATH X Y Z");
            if (cmd == "stick" && ((tokens[1].text != "move" && tokens[1].text != "look") ||
                                   !parse_number(tokens[2].text, d) || !parse_number(tokens[3].text, d)))
                return bad("stick takes move|look X Y");
            if (cmd == "net" && tokens[1].text != "online" && tokens[1].text != "offline")
                return bad("net takes online or offline");
            if (cmd == "expect") {
                static const char* ops[] = {"==", "!=", "<", "<=", ">", ">="};
                bool ok = false;
                for (const char* o : ops) ok = ok || tokens[2].text == o;
                if (!ok) return bad("expect takes EXPR OP VALUE with OP one of == != < <= > >=");
            }
            out.lines_.push_back(std::move(l));
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    return true;
}

uint64_t Scenario::seed(uint64_t fallback) const {
    for (const auto& l : lines_)
        if (l.words[0] == "seed") return std::strtoull(l.words[1].c_str(), nullptr, 10);
    return fallback;
}

ScenarioResult Scenario::run(Runtime& rt, const std::string& first_scene, std::ostream& out) {
    ScenarioResult result;
    bool started = false;
    // Failed expects, and commands that could not be carried out (no such object, operation...).
    int expects = 0, failed = 0, errors = 0;
    auto word = [](const std::string& w) { return w[0] == '\x01' ? w.substr(1) : w; };
    auto quoted = [](const std::string& w) { return !w.empty() && w[0] == '\x01'; };
    // The console holds buttons as one more source of the world's controls (one source per world,
    // so a later scenario run on the same world can release what an earlier one pressed).
    auto console_input = [&]() -> std::pair<engine::InputSources&, engine::InputSourceId> {
        struct ConsoleSource {
            engine::InputSourceId id = 0;
        };
        engine::InputSources& sources = engine::ControlsSystem::of(rt.world()).sources();
        ConsoleSource* cs = rt.world().service<ConsoleSource>();
        if (!cs) cs = &rt.world().emplace_service<ConsoleSource>(ConsoleSource{sources.new_source()});
        return {sources, cs->id};
    };
    auto ensure_started = [&] {
        if (started) return;
        started = true;
        if (!rt.load_first_scene(first_scene)) {
            ++errors;
            out << name_ << ": first scene \"" << first_scene << "\" did not load: " << rt.first_scene_error()
                << "\n";
        }
    };

    for (const ScenarioLine& line : lines_) {
        std::vector<std::string> a;
        for (const auto& w : line.words) a.push_back(word(w));
        const std::string& cmd = a[0];
        const std::string at = name_ + ":" + std::to_string(line.number) + ": ";
        auto failure = [&](const std::string& why) {
            ++(cmd == "expect" ? failed : errors);
            result.messages.push_back(at + why);
            out << at << why << "\n";
        };
        engine::World& w = rt.world();

        if (cmd == "seed") {
            w.random().reseed(std::strtoull(a[1].c_str(), nullptr, 10));
        } else if (cmd == "dt") {
            rt.set_dt(std::strtod(a[1].c_str(), nullptr));
        } else if (cmd == "pref-int") {
            rt.prefs().set_int(a[1], static_cast<int32_t>(std::strtoll(a[2].c_str(), nullptr, 10)));
        } else if (cmd == "pref-float") {
            rt.prefs().set_float(a[1], std::strtof(a[2].c_str(), nullptr));
        } else if (cmd == "pref-string") {
            rt.prefs().set_string(a[1], a[2]);
        } else if (cmd == "pref-delete-all") {
            rt.prefs().delete_all();
        } else if (cmd == "net") {
            if (rt.force_reachability)
                rt.force_reachability(a[1] == "online");
            else
                failure("downloads are not available in this build");
        } else if (cmd == "load" || cmd == "load-additive") {
            started = true;
            const auto mode = cmd == "load" ? engine::LoadMode::single : engine::LoadMode::additive;
            long long idx;
            const bool ok = parse_int(a[1], idx) ? rt.scenes().load(static_cast<int>(idx), mode)
                                                 : rt.scenes().load(a[1], mode);
            if (!ok) failure("no scene " + a[1] + " in the build");
            rt.step();
        } else if (cmd == "frames") {
            ensure_started();
            const long long n = std::strtoll(a[1].c_str(), nullptr, 10);
            for (long long i = 0; i < n; ++i) rt.step();
        } else if (cmd == "wait") {
            ensure_started();
            const double target = w.time().real_time() + std::strtod(a[1].c_str(), nullptr);
            while (w.time().real_time() + 1e-9 < target) rt.step();
        } else if (cmd == "screenshot") {
            // Pictures need a window; a headless run of the same scenario goes on without them.
            ensure_started();
            if (FramePresenter* p = rt.presenter()) {
                std::string error;
                if (!p->save_screenshot(a[1], error)) failure("screenshot " + a[1] + ": " + error);
            } else {
                out << "screenshot " << a[1] << ": no window, skipped\n";
            }
        } else if (cmd == "stick") {
            // A stick is set to exactly the given axes and holds until something changes it.
            w.input().set_stick(
                a[1], engine::Vec2(std::strtof(a[2].c_str(), nullptr), std::strtof(a[3].c_str(), nullptr)));
        } else if (cmd == "press" || cmd == "release") {
            auto [sources, id] = console_input();
            sources.set_button(a[1], id, cmd == "press");
        } else if (cmd == "mouse-down" || cmd == "mouse-up") {
            auto [sources, id] = console_input();
            sources.set_button("mouse" + a[1], id, cmd == "mouse-down");
        } else if (cmd == "print" || cmd == "expect") {
            ensure_started();
            std::string value, error;
            if (!evaluate_expression(rt, a[1], value, error)) {
                if (cmd == "expect") ++expects;
                failure(error);
                continue;
            }
            if (cmd == "print") {
                out << a[1] << " = " << value << "\n";
                continue;
            }
            ++expects;
            const std::string& op = a[2];
            const std::string& want = a[3];
            double x, y;
            bool holds;
            if (!quoted(line.words[3]) && parse_number(value, x) && parse_number(want, y)) {
                const double eps = 1e-5 * std::max({1.0, std::fabs(x), std::fabs(y)});
                if (op == "==")
                    holds = std::fabs(x - y) <= eps;
                else if (op == "!=")
                    holds = std::fabs(x - y) > eps;
                else if (op == "<")
                    holds = x < y - eps;
                else if (op == "<=")
                    holds = x <= y + eps;
                else if (op == ">")
                    holds = x > y + eps;
                else
                    holds = x >= y - eps;
            } else {
                if (op == "==")
                    holds = value == want;
                else if (op == "!=")
                    holds = value != want;
                else if (op == "<")
                    holds = value < want;
                else if (op == "<=")
                    holds = value <= want;
                else if (op == ">")
                    holds = value > want;
                else
                    holds = value >= want;
            }
            if (!holds)
                failure("expect " + a[1] + " " + op + " \"" + want + "\" failed: the value is \"" + value +
                        "\"");
        } else {
            // Commands on an object.
            ensure_started();
            engine::GameObject* o = find_path(rt, a[1]);
            if (!o) {
                failure("no object at " + a[1]);
                continue;
            }
            if (cmd == "show" || cmd == "hide") {
                o->set_active(cmd == "show");
            } else if (cmd == "destroy") {
                w.destroy_immediate(o);
            } else if (cmd == "move") {
                o->set_position({std::strtof(a[2].c_str(), nullptr), std::strtof(a[3].c_str(), nullptr),
                                 std::strtof(a[4].c_str(), nullptr)});
            } else if (cmd == "click") {
                auto* b = o->get_component<engine::button>();
                if (!b)
                    failure("no button at " + a[1]);
                else
                    b->click();
            } else if (cmd == "call" || cmd == "set") {
                engine::Component* c = find_component(*o, a[2]);
                if (!c) {
                    failure("no " + a[2] + " at " + a[1]);
                    continue;
                }
                if (cmd == "set") {
                    const engine::FieldInfo* f = c->type().find_field(a[3]);
                    if (!f) {
                        failure(a[2] + " has no field " + a[3]);
                        continue;
                    }
                    json v;
                    if (quoted(line.words[4]))
                        v = a[4];
                    else {
                        v = json::parse(a[4], nullptr, false);
                        if (v.is_discarded()) v = a[4];
                    }
                    engine::ReadContext ctx;
                    ctx.source = "set";
                    ctx.path = {a[3]};
                    ctx.world = &w;
                    ctx.content = &w.content();
                    ctx.resolve = [&rt](std::string_view p) { return find_path(rt, std::string(p)); };
                    try {
                        f->read(*c, v, ctx);
                        for (auto& fix : ctx.fixups) fix();
                    } catch (const engine::LoadError& e) {
                        failure(e.what());
                    }
                    continue;
                }
                engine::Arg arg;
                if (a.size() > 4) {
                    long long n;
                    double d;
                    if (quoted(line.words[4]))
                        arg = engine::Arg::from_string(a[4]);
                    else if (parse_int(a[4], n))
                        arg = engine::Arg::from_int(static_cast<int>(n));
                    else if (parse_number(a[4], d))
                        arg = engine::Arg::from_float(static_cast<float>(d));
                    else if (a[4] == "true" || a[4] == "false")
                        arg = engine::Arg::from_bool(a[4] == "true");
                    else if (a[4][0] == '/' && c->type().find_operation(a[3], engine::ArgKind::object)) {
                        engine::GameObject* target = find_path(rt, a[4]);
                        if (!target) {
                            failure("no object at " + a[4]);
                            continue;
                        }
                        arg = engine::Arg::from_object(target);
                    } else
                        arg = engine::Arg::from_string(a[4]);
                }
                const engine::OperationInfo* op = c->type().find_operation(a[3], arg.kind);
                if (!op) {
                    failure(a[2] + " has no operation " + a[3] + " taking " +
                            engine::arg_kind_name(arg.kind));
                    continue;
                }
                op->call(*c, arg);
            }
        }
    }
    out << name_ << ": " << expects << " expects, " << failed << " failures";
    if (errors) out << ", " << errors << " commands failed";
    out << "\n";
    result.exit_code = failed || errors ? 1 : 0;
    return result;
}

}  // namespace app
