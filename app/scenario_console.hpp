#pragma once
// What the console's commands work with: the table of commands, and the state of one run of a
// scenario that their actions share.
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/scenario.hpp"
#include "engine/controls/input_sources.hpp"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace app {

class ConsoleRun;

// What a command needs before its action runs.
enum class CommandNeeds {
    nothing,
    world,   // the first scene loaded (unless the scenario loaded one)
    object,  // the world, and an object at the path in the first argument ("no object at PATH")
};

struct ScenarioCommand {
    std::string_view name;
    int min_args = 0;
    int max_args = 0;
    CommandNeeds needs = CommandNeeds::nothing;
    // Checks the words (the command first) once the count is right: empty when they are good,
    // otherwise why not. nullptr: any words do.
    std::string (*check)(const std::vector<ScenarioWord>& words) = nullptr;
    void (*action)(ConsoleRun& run) = nullptr;
};

// The command of that name, or nullptr.
const ScenarioCommand* find_command(std::string_view name);

// One run of a scenario: the runtime, the counts for the summary line, and the line being run.
class ConsoleRun {
  public:
    ConsoleRun(Runtime& runtime, const std::string& scenario_name, const std::string& first_scene,
               std::ostream& out, ScenarioResult& result)
        : rt(runtime), out(out), name_(scenario_name), first_scene_(first_scene), result_(result) {}

    Runtime& rt;
    std::ostream& out;
    const ScenarioLine* line = nullptr;
    engine::GameObject* object = nullptr;  // a command on an object: the object it names

    // The line's word i (0 is the command) and whether it was quoted.
    const std::string& arg(std::size_t i) const { return line->words[i].text; }
    bool quoted(std::size_t i) const { return line->words[i].quoted; }
    std::size_t word_count() const { return line->words.size(); }

    // Loads the first scene when nothing has been loaded yet.
    void start_world();
    // A scene was loaded by the scenario itself: the first scene is not loaded after all.
    void mark_started() { started_ = true; }

    // A command that could not be carried out, and an expect that did not hold; both name the line.
    void fail(const std::string& why);
    void fail_expect(const std::string& why);
    void count_expect() { ++expects_; }

    // The console's own source of the world's buttons (one per world, so a later scenario run on the
    // same world can release what an earlier one pressed).
    std::pair<engine::InputSources&, engine::InputSourceId> input();

    // The closing line: "NAME: N expects, M failures[, K commands failed]".
    void summary();
    int exit_code() const { return failed_ || errors_ ? 1 : 0; }

  private:
    void report(const std::string& why);

    const std::string& name_;
    const std::string& first_scene_;
    ScenarioResult& result_;
    bool started_ = false;
    int expects_ = 0;
    int failed_ = 0;  // expects that did not hold
    int errors_ = 0;  // commands that could not be carried out (no such object, operation...)
};

// "Scene:/A/B" or "/A/B"; nullptr when nothing is there.
engine::GameObject* find_path(Runtime& rt, const std::string& path);
// The component of that registered type name on the object, or nullptr.
engine::Component* find_component(engine::GameObject& o, const std::string& type_name);

}  // namespace app
