/*
 * Keeps the tally of one scenario run and finds what its commands name. Failed commands and failed
 * expects are counted apart but reported through one routine, which puts the scenario name and
 * line number in front. That routine reads the current line, so the run loop has to set it before
 * each command.
 */
#include "app/scenario_console.hpp"

#include <ostream>

#include "engine/controls/controls_system.hpp"
#include "engine/core/registry.hpp"
#include "engine/scene/scene.hpp"

namespace app {

void ConsoleRun::start_world() {
    if (started_) return;
    // Set before the load, so a first scene that fails to load is counted once and not tried again
    // by each later command.
    started_ = true;
    if (!rt.load_first_scene(first_scene_)) {
        ++errors_;
        out << name_ << ": first scene \"" << first_scene_ << "\" did not load: " << rt.first_scene_error()
            << "\n";
    }
}

void ConsoleRun::report(const std::string& why) {
    const std::string at = name_ + ":" + std::to_string(line->number) + ": ";
    result_.messages.push_back(at + why);
    out << at << why << "\n";
}

void ConsoleRun::fail(const std::string& why) {
    ++errors_;
    report(why);
}

void ConsoleRun::fail_expect(const std::string& why) {
    ++failed_;
    report(why);
}

std::pair<engine::InputSources&, engine::InputSourceId> ConsoleRun::input() {
    struct ConsoleSource {
        engine::InputSourceId id = 0;
    };
    engine::InputSources& sources = engine::ControlsSystem::of(rt.world()).sources();
    // Made once and kept with the world, because a release must come from the same source id as
    // its press.
    ConsoleSource* cs = rt.world().service<ConsoleSource>();
    if (!cs) cs = &rt.world().emplace_service<ConsoleSource>(ConsoleSource{sources.new_source()});
    return {sources, cs->id};
}

void ConsoleRun::summary() {
    out << name_ << ": " << expects_ << " expects, " << failed_ << " failures";
    if (errors_) out << ", " << errors_ << " commands failed";
    out << "\n";
}

engine::GameObject* find_path(Runtime& rt, const std::string& path) {
    if (!path.empty() && path[0] == '/') return rt.world().find(path);
    // For "Menu:/Canvas/Play" the colon is at 4: the scene is "Menu", and the path keeps its slash
    // as "/Canvas/Play".
    auto colon = path.find(":/");
    if (colon == std::string::npos) return nullptr;
    const engine::SceneInfo* s = rt.scenes().find_scene(path.substr(0, colon));
    if (!s) return nullptr;
    return rt.world().find(path.substr(colon + 1), s->id);
}

engine::Component* find_component(engine::GameObject& o, const std::string& type_name) {
    const engine::TypeInfo* t = engine::Registry::instance().find(type_name);
    return t ? o.get_component(*t) : nullptr;
}

}  // namespace app
