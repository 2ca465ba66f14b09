// The console's commands: one entry each, with the words it takes, how they are checked before
// anything runs, and what it does.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <thread>

#include "app/autopilot/autopilot.hpp"
#include "app/autopilot/pilot_screen.hpp"
#include "app/scenario_console.hpp"
#include "engine/core/load_error.hpp"
#include "engine/core/registry.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/ui.hpp"

namespace app {
namespace {

using nlohmann::json;
using Words = std::vector<ScenarioWord>;

// The comparisons of `expect`: numbers compare within a small tolerance, anything else as text.
struct Comparison {
    std::string_view op;
    bool (*numbers)(double x, double y, double eps);
    bool (*texts)(const std::string& x, const std::string& y);
};

constexpr std::array<Comparison, 6> comparisons = {{
    {"==", [](double x, double y, double eps) { return std::fabs(x - y) <= eps; },
     [](const std::string& x, const std::string& y) { return x == y; }},
    {"!=", [](double x, double y, double eps) { return std::fabs(x - y) > eps; },
     [](const std::string& x, const std::string& y) { return x != y; }},
    {"<", [](double x, double y, double eps) { return x < y - eps; },
     [](const std::string& x, const std::string& y) { return x < y; }},
    {"<=", [](double x, double y, double eps) { return x <= y + eps; },
     [](const std::string& x, const std::string& y) { return x <= y; }},
    {">", [](double x, double y, double eps) { return x > y + eps; },
     [](const std::string& x, const std::string& y) { return x > y; }},
    {">=", [](double x, double y, double eps) { return x >= y - eps; },
     [](const std::string& x, const std::string& y) { return x >= y; }},
}};

const Comparison* find_comparison(const std::string& op) {
    for (const Comparison& c : comparisons)
        if (c.op == op) return &c;
    return nullptr;
}

// Checks shared by several commands.

std::string whole_number(const Words& w) {
    long long n;
    return parse_int(w[1].text, n) ? "" : w[0].text + " takes a whole number";
}

std::string seconds(const Words& w) {
    double d;
    if (!parse_number(w[1].text, d) || d < 0 || (w[0].text == "dt" && d == 0))
        return w[0].text + " takes a positive number of seconds";
    return "";
}

float number_at(ConsoleRun& r, std::size_t i) {
    return std::strtof(r.arg(i).c_str(), nullptr);
}

// The expression of `print` and `expect`. One that names nothing fails the line (and counts as a
// failed expect for `expect`).
bool read_expression(ConsoleRun& r, std::string& value, bool for_expect) {
    std::string error;
    if (evaluate_expression(r.rt, r.arg(1), value, error)) return true;
    if (for_expect) {
        r.count_expect();
        r.fail_expect(error);
    } else {
        r.fail(error);
    }
    return false;
}

// Whether `value` stands to the line's VALUE (word 3) as its OP (word 2) says.
bool compares(ConsoleRun& r, const std::string& value) {
    const Comparison& cmp = *find_comparison(r.arg(2));
    const std::string& want = r.arg(3);
    double x, y;
    if (!r.quoted(3) && parse_number(value, x) && parse_number(want, y)) {
        const double eps = 1e-5 * std::max({1.0, std::fabs(x), std::fabs(y)});
        return cmp.numbers(x, y, eps);
    }
    return cmp.texts(value, want);
}

void expect(ConsoleRun& r) {
    std::string value;
    if (!read_expression(r, value, true)) return;
    r.count_expect();
    if (!compares(r, value))
        r.fail_expect("expect " + r.arg(1) + " " + r.arg(2) + " \"" + r.arg(3) +
                      "\" failed: the value is \"" + value + "\"");
}

// Frames until the expectation holds, for what comes from outside the game (a download): each
// frame takes its frame time on the wall clock, as in a window, for at most SECONDS of it. A run
// that uses it logs the same twice only when the outside thing comes at the same frame.
void until(ConsoleRun& r) {
    std::string value;
    if (!read_expression(r, value, true)) return;
    r.count_expect();
    const auto limit = std::chrono::duration<double>(std::strtod(r.arg(4).c_str(), nullptr));
    const auto start = std::chrono::steady_clock::now();
    const auto frame = std::chrono::duration<double>(r.rt.options().dt);
    while (!compares(r, value) && std::chrono::steady_clock::now() - start < limit) {
        std::this_thread::sleep_for(frame);
        r.rt.step();
        if (!read_expression(r, value, false)) return;
    }
    if (!compares(r, value))
        r.fail_expect("until " + r.arg(1) + " " + r.arg(2) + " \"" + r.arg(3) + "\" did not come within " +
                      r.arg(4) + " s: the value is \"" + value + "\"");
}

void load(ConsoleRun& r) {
    r.mark_started();
    const auto mode = r.arg(0) == "load" ? engine::LoadMode::single : engine::LoadMode::additive;
    long long idx;
    const bool ok = parse_int(r.arg(1), idx) ? r.rt.scenes().load(static_cast<int>(idx), mode)
                                             : r.rt.scenes().load(r.arg(1), mode);
    if (!ok) r.fail("no scene " + r.arg(1) + " in the build");
    r.rt.step();
}

void button(ConsoleRun& r, const std::string& name, bool down) {
    auto [sources, id] = r.input();
    sources.set_button(name, id, down);
}

void set_field(ConsoleRun& r) {
    engine::Component* c = find_component(*r.object, r.arg(2));
    if (!c) return r.fail("no " + r.arg(2) + " at " + r.arg(1));
    const engine::FieldInfo* f = c->type().find_field(r.arg(3));
    if (!f) return r.fail(r.arg(2) + " has no field " + r.arg(3));
    // A quoted value is text; anything else is read as JSON when it is JSON, else as text.
    json v;
    if (r.quoted(4)) {
        v = r.arg(4);
    } else {
        v = json::parse(r.arg(4), nullptr, false);
        if (v.is_discarded()) v = r.arg(4);
    }
    engine::World& w = r.rt.world();
    engine::ReadContext ctx;
    ctx.source = "set";
    ctx.path = {r.arg(3)};
    ctx.world = &w;
    ctx.content = &w.content();
    Runtime& rt = r.rt;
    ctx.resolve = [&rt](std::string_view p) { return find_path(rt, std::string(p)); };
    try {
        f->read(*c, v, ctx);
        for (auto& fix : ctx.fixups) fix();
    } catch (const engine::LoadError& e) {
        r.fail(e.what());
    }
}

void call(ConsoleRun& r) {
    engine::Component* c = find_component(*r.object, r.arg(2));
    if (!c) return r.fail("no " + r.arg(2) + " at " + r.arg(1));
    // The argument's kind is read from how it is written: quoted text, a whole number, a number,
    // true/false, a path when the operation takes an object, otherwise text.
    engine::Arg arg;
    if (r.word_count() > 4) {
        const std::string& a = r.arg(4);
        long long n;
        double d;
        if (r.quoted(4))
            arg = engine::Arg::from_string(a);
        else if (parse_int(a, n))
            arg = engine::Arg::from_int(static_cast<int>(n));
        else if (parse_number(a, d))
            arg = engine::Arg::from_float(static_cast<float>(d));
        else if (a == "true" || a == "false")
            arg = engine::Arg::from_bool(a == "true");
        else if (a[0] == '/' && c->type().find_operation(r.arg(3), engine::ArgKind::object)) {
            engine::GameObject* target = find_path(r.rt, a);
            if (!target) return r.fail("no object at " + a);
            arg = engine::Arg::from_object(target);
        } else
            arg = engine::Arg::from_string(a);
    }
    const engine::OperationInfo* op = c->type().find_operation(r.arg(3), arg.kind);
    if (!op)
        return r.fail(r.arg(2) + " has no operation " + r.arg(3) + " taking " +
                      engine::arg_kind_name(arg.kind));
    op->call(*c, arg);
}

// The autopilot plays the level the menu chose ("LoadGame") through the same sticks, buttons and
// taps a person uses, frame by frame, until the expect holds: at most SECONDS of real time, as
// `wait` counts it. It decides from what the world shows, so a fight scripted this way does not
// hang on where each enemy happens to stand.
void pilot(ConsoleRun& r) {
    std::string value;
    if (!read_expression(r, value, true)) return;
    r.count_expect();
    engine::World& w = r.rt.world();
    AutopilotOptions options;
    options.first_level = options.last_level = r.rt.prefs().get_int("LoadGame");
    options.level_time_limit = 1e9;
    options.print = false;
    std::ostringstream unused;
    Autopilot autopilot(w, options, unused);
    PilotScreen screen(w);
    const double end = w.time().real_time() + std::strtod(r.arg(4).c_str(), nullptr);
    while (!compares(r, value) && w.time().real_time() + 1e-9 < end && !autopilot.finished()) {
        autopilot.tick(screen.lay_out());
        r.rt.step();
        if (!read_expression(r, value, false)) return;
    }
    if (!compares(r, value))
        r.fail_expect("pilot " + r.arg(1) + " " + r.arg(2) + " \"" + r.arg(3) + "\" did not come within " +
                      r.arg(4) + " s: the value is \"" + value + "\"");
}

std::string expect_and_seconds(const Words& w) {
    double d;
    if (!find_comparison(w[2].text) || !parse_number(w[4].text, d) || d <= 0)
        return w[0].text + " takes EXPR OP VALUE SECONDS with OP one of == != < <= > >=";
    return "";
}

using Needs = CommandNeeds;

const ScenarioCommand commands[] = {
    {"seed", 1, 1, Needs::nothing, whole_number,
     [](ConsoleRun& r) { r.rt.world().random().reseed(std::strtoull(r.arg(1).c_str(), nullptr, 10)); }},
    {"dt", 1, 1, Needs::nothing, seconds,
     [](ConsoleRun& r) { r.rt.set_dt(std::strtod(r.arg(1).c_str(), nullptr)); }},
    {"pref-int", 2, 2, Needs::nothing,
     [](const Words& w) -> std::string {
         long long n;
         return parse_int(w[2].text, n) ? "" : "pref-int takes an integer value";
     },
     [](ConsoleRun& r) {
         r.rt.prefs().set_int(r.arg(1), static_cast<int32_t>(std::strtoll(r.arg(2).c_str(), nullptr, 10)));
     }},
    {"pref-float", 2, 2, Needs::nothing,
     [](const Words& w) -> std::string {
         double d;
         return parse_number(w[2].text, d) ? "" : "pref-float takes a number";
     },
     [](ConsoleRun& r) { r.rt.prefs().set_float(r.arg(1), number_at(r, 2)); }},
    {"pref-string", 2, 2, Needs::nothing, nullptr,
     [](ConsoleRun& r) { r.rt.prefs().set_string(r.arg(1), r.arg(2)); }},
    {"pref-delete-all", 0, 0, Needs::nothing, nullptr, [](ConsoleRun& r) { r.rt.prefs().delete_all(); }},
    {"load", 1, 1, Needs::nothing, nullptr, load},
    {"load-additive", 1, 1, Needs::nothing, nullptr, load},
    {"frames", 1, 1, Needs::world, whole_number,
     [](ConsoleRun& r) {
         const long long n = std::strtoll(r.arg(1).c_str(), nullptr, 10);
         for (long long i = 0; i < n; ++i) r.rt.step();
     }},
    {"wait", 1, 1, Needs::world, seconds,
     [](ConsoleRun& r) {
         engine::World& w = r.rt.world();
         const double target = w.time().real_time() + std::strtod(r.arg(1).c_str(), nullptr);
         while (w.time().real_time() + 1e-9 < target) r.rt.step();
     }},
    {"call", 3, 4, Needs::object, nullptr, call},
    {"click", 1, 1, Needs::object, nullptr,
     [](ConsoleRun& r) {
         auto* b = r.object->get_component<engine::button>();
         if (!b)
             r.fail("no button at " + r.arg(1));
         else
             b->click();
     }},
    {"set", 4, 4, Needs::object, nullptr, set_field},
    {"move", 4, 4, Needs::object,
     [](const Words& w) -> std::string {
         double d;
         for (int i = 2; i <= 4; ++i)
             if (!parse_number(w[i].text, d)) return "move takes PATH X Y Z";
         return "";
     },
     [](ConsoleRun& r) {
         r.object->set_position({number_at(r, 2), number_at(r, 3), number_at(r, 4)});
     }},
    {"destroy", 1, 1, Needs::object, nullptr,
     [](ConsoleRun& r) { r.rt.world().destroy_immediate(r.object); }},
    {"show", 1, 1, Needs::object, nullptr, [](ConsoleRun& r) { r.object->set_active(true); }},
    {"hide", 1, 1, Needs::object, nullptr, [](ConsoleRun& r) { r.object->set_active(false); }},
    {"print", 1, 1, Needs::world, nullptr,
     [](ConsoleRun& r) {
         std::string value;
         if (read_expression(r, value, false)) r.out << r.arg(1) << " = " << value << "\n";
     }},
    {"expect", 3, 3, Needs::world,
     [](const Words& w) -> std::string {
         return find_comparison(w[2].text) ? "" : "expect takes EXPR OP VALUE with OP one of == != < <= > >=";
     },
     expect},
    {"until", 4, 4, Needs::world, expect_and_seconds, until},
    {"pilot", 4, 4, Needs::world, expect_and_seconds, pilot},
    // A stick is set to exactly the given axes and holds until something changes it.
    {"stick", 3, 3, Needs::nothing,
     [](const Words& w) -> std::string {
         double d;
         if ((w[1].text != "move" && w[1].text != "look") || !parse_number(w[2].text, d) ||
             !parse_number(w[3].text, d))
             return "stick takes move|look X Y";
         return "";
     },
     [](ConsoleRun& r) {
         r.rt.world().input().set_stick(r.arg(1), engine::Vec2(number_at(r, 2), number_at(r, 3)));
     }},
    {"press", 1, 1, Needs::nothing, nullptr, [](ConsoleRun& r) { button(r, r.arg(1), true); }},
    {"release", 1, 1, Needs::nothing, nullptr, [](ConsoleRun& r) { button(r, r.arg(1), false); }},
    {"mouse-down", 1, 1, Needs::nothing, whole_number,
     [](ConsoleRun& r) { button(r, "mouse" + r.arg(1), true); }},
    {"mouse-up", 1, 1, Needs::nothing, whole_number,
     [](ConsoleRun& r) { button(r, "mouse" + r.arg(1), false); }},
    {"net", 1, 1, Needs::nothing,
     [](const Words& w) -> std::string {
         return w[1].text == "online" || w[1].text == "offline" ? "" : "net takes online or offline";
     },
     [](ConsoleRun& r) {
         if (r.rt.force_reachability)
             r.rt.force_reachability(r.arg(1) == "online");
         else
             r.fail("downloads are not available in this build");
     }},
    // Pictures need a window; a headless run of the same scenario goes on without them.
    {"screenshot", 1, 1, Needs::world, nullptr,
     [](ConsoleRun& r) {
         if (FramePresenter* p = r.rt.presenter()) {
             std::string error;
             if (!p->save_screenshot(r.arg(1), error)) r.fail("screenshot " + r.arg(1) + ": " + error);
         } else {
             r.out << "screenshot " << r.arg(1) << ": no window, skipped\n";
         }
     }},
};

}  // namespace

const ScenarioCommand* find_command(std::string_view name) {
    for (const ScenarioCommand& c : commands)
        if (c.name == name) return &c;
    return nullptr;
}

}  // namespace app
