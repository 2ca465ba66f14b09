// Every component class of the engine and the game is registered, and every registered type reads
// back the same through --describe: listed once in the component section, and described with the
// fields and operations the registry holds.
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/describe.hpp"
#include "app/runtime.hpp"
#include "engine/core/registry.hpp"
#include "tests/support/read_file.hpp"

namespace {

namespace fs = std::filesystem;

// Classes that only exist to be derived from: never a component of their own in a scene.
const std::set<std::string> base_classes = {"Component",        "Collider",  "joint",
                                            "DistanceSwitched", "Singleton", "HeroGuardEffect"};

std::string unqualified(std::string name) {
    if (auto lt = name.find('<'); lt != std::string::npos) name.erase(lt);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (auto colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
    return name;
}

// Each class or struct declared with bases in the sources under `dirs`, by name, with its bases'
// unqualified names.
std::map<std::string, std::vector<std::string>> declared_classes(const std::vector<fs::path>& dirs) {
    static const std::regex decl(R"(\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*([^{;()]*)\{)");
    std::map<std::string, std::vector<std::string>> out;
    for (const auto& dir : dirs)
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const auto ext = entry.path().extension();
            if (ext != ".hpp" && ext != ".cpp") continue;
            const std::string s = test_support::read_file(entry.path());
            for (std::sregex_iterator it(s.begin(), s.end(), decl), end; it != end; ++it) {
                std::vector<std::string>& bases = out[(*it)[1].str()];
                std::stringstream list((*it)[2].str());
                std::string base;
                while (std::getline(list, base, ',')) {
                    for (const char* word : {"public", "protected", "private", "virtual"})
                        if (auto at = base.find(word); at != std::string::npos)
                            base.erase(at, std::strlen(word));
                    base.erase(0, base.find_first_not_of(" \t\n"));
                    bases.push_back(unqualified(base));
                }
            }
        }
    return out;
}

// The classes derived, directly or not, from Component.
std::set<std::string> component_classes(const std::map<std::string, std::vector<std::string>>& classes) {
    std::set<std::string> found = {"Component"};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [name, bases] : classes)
            for (const auto& b : bases)
                if (!found.count(name) && found.count(b)) {
                    found.insert(name);
                    grew = true;
                }
    }
    return found;
}

std::string demangled(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                std::free);
    return status == 0 ? std::string(name.get()) : std::string(mangled);
}

// The names listed under "Component types" in the full description, up to the next section.
std::vector<std::string> listed_components(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    bool in_section = false;
    while (std::getline(in, line)) {
        if (line.rfind("Component types", 0) == 0) {
            in_section = true;
            continue;
        }
        if (!in_section) continue;
        if (line.rfind("  ", 0) != 0) break;  // "Records:", "Enumerations:"
        out.push_back(line.substr(2));
    }
    return out;
}

TEST(RegistrationCoverage, EveryComponentClassIsRegistered) {
    app::register_all_components();
    std::set<std::string> registered;
    for (const auto& t : engine::Registry::instance().types())
        registered.insert(unqualified(demangled(t->cpp_type.name())));

    const fs::path root(HC_SOURCE_DIR);
    const auto classes = declared_classes({root / "engine", root / "game"});
    const auto components = component_classes(classes);
    // The scan must see the tree: a broken pattern would find nothing and pass.
    ASSERT_GT(components.size(), 100u);
    for (const auto& name : components) {
        if (base_classes.count(name)) continue;
        EXPECT_TRUE(registered.count(name)) << "component class " << name << " is not registered";
    }
}

TEST(RegistrationCoverage, EveryRegisteredTypeReadsBackThroughDescribe) {
    app::register_all_components();
    const auto& types = engine::Registry::instance().types();
    std::ostringstream all;
    ASSERT_TRUE(app::describe(all, ""));
    const std::vector<std::string> listed = listed_components(all.str());

    std::vector<std::string> names;
    for (const auto& t : types) names.push_back(t->name);
    EXPECT_EQ(listed, names) << "the component section lists every registered type once, in order";

    for (const auto& t : types) {
        std::ostringstream expected;
        expected << t->name << "\n";
        if (!t->fields.empty()) expected << "  fields:\n";
        for (const auto& f : t->fields) expected << "    " << f.name << " : " << f.kind << "\n";
        if (!t->operations.empty()) expected << "  operations:\n";
        for (const auto& o : t->operations)
            expected << "    " << o.name << "("
                     << (o.arg == engine::ArgKind::none ? "" : engine::arg_kind_name(o.arg)) << ")\n";
        std::ostringstream one;
        ASSERT_TRUE(app::describe(one, t->name)) << t->name;
        EXPECT_EQ(one.str(), expected.str()) << t->name;
        for (const auto& f : t->fields) {
            EXPECT_FALSE(f.name.empty()) << t->name;
            EXPECT_FALSE(f.kind.empty()) << t->name << "." << f.name;
            EXPECT_EQ(t->find_field(f.name), &f) << t->name << "." << f.name << " is registered twice";
        }
    }
}

}  // namespace
