// Scene and template files are read record by record instead of through one tree of the whole
// file. The streaming reader must give exactly the objects the tree reader gives, for every file
// the game ships and for the unusual but valid shapes a hand-written file may have; it must refuse
// (so the tree reader reports the fault) whatever it does not understand; and reading the city
// must not hold much more memory than the finished description itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/runtime.hpp"
#include "engine/core/json_text.hpp"
#include "engine/scene/blueprint.hpp"
#include "engine/scene/object_stream.hpp"
#include "tests/support/case_name.hpp"
#include "tests/support/heap_bytes.hpp"
#include "tests/support/read_file.hpp"

namespace {

namespace fs = std::filesystem;
using engine::ObjectDesc;

// Compares two objects and, by recursion, everything below them. The size checks are fatal because
// the loops index both lists by the length of a. A fatal failure leaves only the current call, so
// after a mismatch in one child its siblings are still compared. The where text grows by one name
// per level, which gives failures a path such as scenes/X.json: /A/B.
void expect_same(const ObjectDesc& a, const ObjectDesc& b, const std::string& where) {
    EXPECT_EQ(a.name, b.name) << where;
    EXPECT_EQ(a.tag, b.tag) << where;
    EXPECT_EQ(a.layer, b.layer) << where;
    EXPECT_EQ(a.active, b.active) << where;
    EXPECT_EQ(a.position, b.position) << where;
    EXPECT_EQ(a.rotation, b.rotation) << where;
    EXPECT_EQ(a.scale, b.scale) << where;
    ASSERT_EQ(a.components.size(), b.components.size()) << where;
    for (std::size_t i = 0; i < a.components.size(); ++i) {
        const auto& ca = a.components[i];
        const auto& cb = b.components[i];
        EXPECT_EQ(ca.type, cb.type) << where << " component " << i;
        EXPECT_EQ(ca.enabled, cb.enabled) << where << " component " << i;
        // The streaming reader passes a path along with each record instead of finding it in a
        // tree, so paths are compared as well as values.
        EXPECT_EQ(ca.json_path, cb.json_path) << where << " component " << i;
        EXPECT_EQ(ca.fields, cb.fields) << where << " component " << i;
    }
    ASSERT_EQ(a.children.size(), b.children.size()) << where;
    for (std::size_t i = 0; i < a.children.size(); ++i)
        expect_same(a.children[i], b.children[i], where + "/" + a.children[i].name);
}

// Calls the streaming reader directly, and an empty optional means that it refused the text. Going
// through Blueprint would hide a refusal, because the loader then answers with the tree reader.
std::optional<std::vector<ObjectDesc>> streamed(const std::string& source, const std::string& text,
                                                bool scene) {
    return engine::stream_objects(text, scene, engine::json_max_depth,
                                  [&](nlohmann::json& record, const std::string& path) {
                                      return engine::read_object_record(record, source, path);
                                  });
}

void expect_same_objects(const std::string& source, const std::string& text, bool scene) {
    const auto stream = streamed(source, text, scene);
    // Fatal, since the optional is dereferenced below.
    ASSERT_TRUE(stream.has_value()) << source << ": the streaming reader refused a valid file";
    const auto tree = engine::read_objects_as_tree(source, text, scene);
    ASSERT_EQ(stream->size(), tree.size()) << source;
    for (std::size_t i = 0; i < tree.size(); ++i)
        expect_same((*stream)[i], tree[i], source + ": /" + tree[i].name);
}

// Component types must be registered before a record that names them can be read. The set-up runs
// once for each suite built on this fixture, so in one process register_all_components is called
// several times and has to bear that.
struct Registered : ::testing::Test {
    static void SetUpTestSuite() { app::register_all_components(); }
};

// Collects the .json files directly inside the folder under each of the three roots. A root
// without that folder is passed over, because directory_iterator throws on a missing directory.
std::vector<fs::path> shipped_files(const std::string& folder) {
    std::vector<fs::path> files;
    const fs::path root = fs::path(HC_SOURCE_DIR);
    for (const fs::path& base :
         {root / "content", root / "content_src" / "level_bundle", root / "content_src" / "level7_bundle"})
        if (fs::is_directory(base / folder))
            for (const auto& e : fs::directory_iterator(base / folder))
                if (e.path().extension() == ".json") files.push_back(e.path());
    return files;
}

using ShippedFiles = Registered;

TEST_F(ShippedFiles, EveryShippedSceneAndTemplateStreamsToTheTreeReadersObjects) {
    const auto scenes = shipped_files("scenes");
    const auto templates = shipped_files("templates");
    // Lower bounds, because a wrong root would give empty lists and the loops below would pass
    // without comparing anything.
    ASSERT_GE(scenes.size(), 10u);
    ASSERT_GE(templates.size(), 10u);
    for (const auto& p : scenes)
        ASSERT_NO_FATAL_FAILURE(
            expect_same_objects("scenes/" + p.filename().string(), test_support::read_file(p), true));
    for (const auto& p : templates)
        ASSERT_NO_FATAL_FAILURE(
            expect_same_objects("templates/" + p.filename().string(), test_support::read_file(p), false));
}

// Valid shapes a file may have that the shipped ones do not show.
struct ValidCase {
    const char* name;
    bool scene;
    // Null means that the test builds the text with deep_scene.
    const char* text;
};

// With a repeated key the tree keeps the last value, so the streaming reader has to discard
// objects it has already built: First must vanish, leaving Second and Third, and P keeps only New.
// The same holds inside a record, where position ends as 1, 2, 3 and text as b. In
// ChildrenBeforeName the children are complete before their parent's name has been read.
const ValidCase valid_cases[] = {
    {"EmptyScene", true, R"({"objects": []})"},
    {"RepeatedObjectsKeyLastWins", true,
     R"({"objects": [{"name": "First"}], "objects": [{"name": "Second"}, {"name": "Third"}]})"},
    {"RepeatedChildrenKeyLastWins", true,
     R"({"objects": [{"name": "P", "children": [{"name": "Old"}], "children": [{"name": "New"}]}]})"},
    {"ChildrenBeforeName", true,
     R"({"objects": [{"children": [{"children": [{"name": "C"}], "name": "B"}], "name": "A", "active": false}]})"},
    {"EmptyChildren", true, R"({"objects": [{"name": "A", "children": []}]})"},
    {"RepeatedKeyInAFieldLastWins", true,
     R"({"objects": [{"name": "A", "position": [9, 9, 9], "position": [1, 2, 3],
          "components": [{"type": "text_label", "text": "a", "text": "b"}]}]})"},
    {"NestedValuesInFields", true,
     R"({"objects": [{"name": "A", "components": [{"type": "image", "fill_amount": 0.5,
          "sprite": {"nested": [1, [2, {"x": null, "y": true}], -3e2]}}], "children": [{"name": "B", "scale": [2, 2, 2],
          "components": [{"type": "text_label", "enabled": false, "text": "\u00e9t\u00e9 \"quoted\""}]}]}]})"},
    {"DeepButWithinTheLimit", true, nullptr},
    {"Template", false,
     R"({"name": "T", "tag": "Player", "layer": 3, "components": [{"type": "text_label"}],
         "children": [{"name": "U", "children": [{"name": "V"}]}]})"},
};

// Each level adds two to the depth, a record and its children list, on top of the outer record and
// the objects list: 98 levels give 2 + 196 = 198, and 100 give 202. The closing text is the same
// for every level, so it can be appended in step with the opening one and needs no reversing.
std::string deep_scene(int levels) {
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += R"({"name": "N)" + std::to_string(i) + R"(", "children": [)";
        close += "]}";
    }
    return R"({"objects": [)" + open + R"({"name": "Leaf"})" + close + "]}";
}

// Registered is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ValidShapes : public Registered, public ::testing::WithParamInterface<ValidCase> {};

TEST_P(ValidShapes, StreamToTheTreeReadersObjects) {
    const ValidCase& c = GetParam();
    // 98 levels of records and their lists: the leaf opens at depth 198, just inside the limit.
    const std::string text = c.text ? c.text : deep_scene(98);
    expect_same_objects("scenes/Case.json", text, c.scene);
}

INSTANTIATE_TEST_SUITE_P(Files, ValidShapes, ::testing::ValuesIn(valid_cases),
                         [](const auto& info) { return hc_test::case_name(info.param.name, info.index); });

// What the streaming reader leaves to the tree reader: the loader then reports the tree reader's
// words exactly.
struct RefusedCase {
    const char* name;
    bool scene;
    const char* text;
};

// FirstFaultInKeyOrder shows why a refusal is better than a message of the streaming reader's own:
// the file puts name before children, but nlohmann::json keeps keys sorted and so has children
// first. The two readers can therefore meet the parts of one record in different orders.
const RefusedCase refused_cases[] = {
    {"BadSyntax", true, R"({"objects": [{"name": "A"},]})"},
    {"TrailingText", true, R"({"objects": []} x)"},
    {"NotARecord", true, R"([{"name": "A"}])"},
    {"UnknownSceneKey", true, R"({"objects": [], "lights": []})"},
    {"NoObjects", true, R"({})"},
    {"ObjectsNotAList", true, R"({"objects": {"name": "A"}})"},
    {"ObjectNotARecord", true, R"({"objects": ["A"]})"},
    {"ChildrenNotAList", true, R"({"objects": [{"name": "A", "children": {"name": "B"}}]})"},
    {"ChildNotARecord", true, R"({"objects": [{"name": "A", "children": [3]}]})"},
    {"EmptyKey", true, R"({"objects": [{"name": "A", "": 1}]})"},
    {"MissingName", true, R"({"objects": [{"name": "A", "children": [{"tag": "x"}]}]})"},
    {"UnknownComponentType", true, R"({"objects": [{"name": "A", "components": [{"type": "nope"}]}]})"},
    {"FirstFaultInKeyOrder", true, R"({"objects": [{"name": "A/B", "children": [{"layer": 99}]}]})"},
    {"TooDeep", true, nullptr},
    {"TemplateNotARecord", false, R"([])"},
};

class RefusedShapes : public Registered, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedShapes, AreReportedAsTheTreeReaderReportsThem) {
    const RefusedCase& c = GetParam();
    const std::string text = c.text ? c.text : deep_scene(100);
    // Both readers get the same source name, so a difference between the messages cannot come from
    // it.
    const std::string source = c.scene ? "scenes/Case.json" : "templates/Case.json";
    EXPECT_FALSE(streamed(source, text, c.scene).has_value());
    std::string tree_error, loader_error;
    try {
        engine::read_objects_as_tree(source, text, c.scene);
    } catch (const engine::LoadError& e) {
        tree_error = e.what();
    }
    try {
        if (c.scene)
            engine::Blueprint::parse_scene(source, text);
        else
            engine::Blueprint::parse_template(source, text);
    } catch (const engine::LoadError& e) {
        loader_error = e.what();
    }
    // If neither reader threw, two empty strings would compare equal and the case would pass.
    ASSERT_FALSE(tree_error.empty());
    EXPECT_EQ(loader_error, tree_error);
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedShapes, ::testing::ValuesIn(refused_cases),
                         [](const auto& info) { return hc_test::case_name(info.param.name, info.index); });

using CityMemory = Registered;

// The tree of the city file was about twice the size of its finished description, and both were
// alive at once: reading it took about 60 MB for a description of about 25.
TEST_F(CityMemory, ReadingTheCityHoldsLittleMoreThanItsDescription) {
    const std::string text = test_support::read_file(fs::path(HC_SOURCE_DIR) / "content/scenes/Envi.json");
    ASSERT_GT(text.size(), 1000000u);
    // Taken after the text is loaded, so the file's own bytes are not charged to the reader. The
    // blueprint has to stay alive until kept is measured, because kept is the size of the finished
    // description.
    const long long before = test_support::live_bytes();
    test_support::reset_peak();
    auto blueprint = engine::Blueprint::parse_scene("scenes/Envi.json", text);
    const long long kept = test_support::live_bytes() - before;
    const long long peak = test_support::peak_bytes() - before;
    // Together with the size check above, this keeps the memory bound from being met by a small or
    // nearly empty scene.
    ASSERT_GT(blueprint->component_count(), 10000u);
    std::printf("city description %.1f MB, peak while reading %.1f MB\n", double(kept) / 1e6,
                double(peak) / 1e6);
    // A quarter above the description is allowed: for 25 MB kept, the peak may reach about 31 MB.
    // A fall back to the tree reader, which needed about 60, would fail here.
    EXPECT_LE(peak, kept + kept / 4) << "reading the city held " << peak << " bytes for a description of "
                                     << kept;
}

}  // namespace
