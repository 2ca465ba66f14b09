/*
 * Turns the text of a scenario into a checked list of commands and then carries them out in order.
 * Parsing ties each line to its entry in the command table, so the run can call that entry's
 * action directly. The run follows each line's command pointer without testing it, which holds
 * because parsing stores only lines whose command was found.
 */
#include "app/scenario.hpp"

#include <cstdlib>
#include <ostream>

#include "app/scenario_console.hpp"

namespace app {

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
        const std::string at = name + ":" + std::to_string(number) + ": ";
        ScenarioLine l;
        std::string why;
        if (!split_words(line, l.words, why)) {
            error = at + why;
            return false;
        }
        if (!l.words.empty()) {
            const std::string& cmd = l.words[0].text;
            l.command = find_command(cmd);
            if (!l.command) {
                error = at + "unknown command \"" + cmd + "\"";
                return false;
            }
            const int args = static_cast<int>(l.words.size()) - 1;
            const int lo = l.command->min_args, hi = l.command->max_args;
            if (args < lo || args > hi) {
                error = at + cmd + " takes " + std::to_string(lo) +
                        (lo == hi ? "" : " to " + std::to_string(hi)) + " arguments, got " +
                        std::to_string(args);
                return false;
            }
            // The checks index the words directly, so this must stay after the count test.
            if (l.command->check) {
                why = l.command->check(l.words);
                if (!why.empty()) {
                    error = at + why;
                    return false;
                }
            }
            l.number = number;
            l.text = line;
            out.lines_.push_back(std::move(l));
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    return true;
}

uint64_t Scenario::seed(uint64_t fallback) const {
    // The first seed line wins. Comparing pointers works because parse took them from the same
    // table.
    for (const auto& l : lines_)
        if (l.command == find_command("seed")) return std::strtoull(l.words[1].text.c_str(), nullptr, 10);
    return fallback;
}

ScenarioResult Scenario::run(Runtime& rt, const std::string& first_scene, std::ostream& out) {
    ScenarioResult result;
    ConsoleRun run(rt, name_, first_scene, out, result);
    for (const ScenarioLine& line : lines_) {
        run.line = &line;
        run.object = nullptr;
        const ScenarioCommand& cmd = *line.command;
        if (cmd.needs != CommandNeeds::nothing) run.start_world();
        if (cmd.needs == CommandNeeds::object) {
            run.object = find_path(rt, line.words[1].text);
            // A missing object costs only this line: the failure is counted and the later commands
            // still run.
            if (!run.object) {
                run.fail("no object at " + line.words[1].text);
                continue;
            }
        }
        cmd.action(run);
    }
    run.summary();
    result.exit_code = run.exit_code();
    return result;
}

}  // namespace app
