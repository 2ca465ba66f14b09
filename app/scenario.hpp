#pragma once
// The QA console: a scenario file of one command a line (see README.md, "Scenarios").
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/runtime.hpp"
#include "app/scenario_words.hpp"

namespace app {

struct ScenarioCommand;

struct ScenarioLine {
    int number = 0;
    std::string text;
    std::vector<ScenarioWord> words;  // the command and its arguments
    const ScenarioCommand* command = nullptr;
};

struct ScenarioResult {
    int exit_code = 0;  // 0 every expect held, 1 one failed, 2 malformed
    std::vector<std::string> messages;
};

class Scenario {
  public:
    // Splits and checks every line; a malformed file is reported before anything runs.
    static bool parse(const std::string& name, const std::string& text, Scenario& out, std::string& error);

    // Runs the scenario. The runtime's first scene loads when the first command needs the world,
    // unless the scenario loads one itself first.
    ScenarioResult run(Runtime& runtime, const std::string& first_scene, std::ostream& out);

    const std::vector<ScenarioLine>& lines() const { return lines_; }
    // Settings a scenario makes before the world exists.
    uint64_t seed(uint64_t fallback) const;

  private:
    std::string name_;
    std::vector<ScenarioLine> lines_;
};

// Evaluates a console expression ("text:/Canvas/Label", "pref-int:cash", "frame", ...).
// Returns false with an error text when the expression names nothing.
bool evaluate_expression(Runtime& runtime, const std::string& expr, std::string& value, std::string& error);

}  // namespace app
