#pragma once
// A scene or template file, parsed and checked but not yet made into objects. Checking can run a
// few components at a time (background loading), and so can making the objects (BlueprintBuild);
// instantiate() makes them at once.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/load_error.hpp"
#include "engine/core/math.hpp"
#include "engine/core/world.hpp"

namespace engine {

struct ComponentDesc {
    // Each of `fields` with its reader, in key order; pointers into `fields`, so a description is
    // moved, never copied.
    struct FieldValue {
        const FieldInfo* field;
        const std::string* key;
        const nlohmann::json* value;
    };
    const TypeInfo* type = nullptr;
    bool enabled = true;
    nlohmann::json fields;  // the component's keys other than "type" and "enabled"
    std::vector<FieldValue> readers;
    std::string json_path;  // "/objects/0/components/1"

    ComponentDesc() = default;
    ComponentDesc(ComponentDesc&&) = default;
    ComponentDesc& operator=(ComponentDesc&&) = default;
    ComponentDesc(const ComponentDesc&) = delete;
    ComponentDesc& operator=(const ComponentDesc&) = delete;
};

struct ObjectDesc {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1.0f};
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;
};

class Blueprint {
  public:
    // Parses the file's structure (object tree, component types); throws LoadError.
    // A scene file holds {"objects": [...]}; a template file holds one root object.
    static std::unique_ptr<Blueprint> parse_scene(const std::string& source_name, const std::string& text);
    static std::unique_ptr<Blueprint> parse_template(const std::string& source_name, const std::string& text);

    // Checks up to `budget` more components' fields and references; returns true when all are
    // checked. Throws LoadError on the first bad one.
    // `outside_references`: a reference to an object outside the blueprint must name a live object;
    // when false, such references are taken on trust (a bundle checked before anything is loaded).
    bool validate_some(World& world, const ContentSource& content, std::size_t budget,
                       bool outside_references = true);
    std::size_t component_count() const { return all_components_.size(); }
    std::size_t validated_count() const { return validated_; }

    // Makes the objects in the world, dormant, and returns the roots; the caller activates them.
    // Throws LoadError (after destroying what it made) if a reference cannot be resolved.
    std::vector<GameObject*> instantiate(World& world, SceneId scene, const ContentSource& content,
                                         GameObject* parent = nullptr, uint64_t bundle = 0) const;

    const std::vector<ObjectDesc>& roots() const { return roots_; }
    const std::string& source() const { return source_; }

  private:
    friend class BlueprintBuild;
    void index();
    std::string source_;
    std::vector<ObjectDesc> roots_;
    std::vector<std::pair<const ComponentDesc*, std::string>> all_components_;  // with owner path
    std::vector<std::pair<std::string, const ObjectDesc*>> paths_;              // in file order
    std::unordered_map<std::string_view, const ObjectDesc*> by_path_;  // into paths_; the first of a path
    std::size_t validated_ = 0;
    // Which asset paths exist, asked once each while this blueprint is checked and made.
    mutable std::unordered_map<std::string, bool> asset_memo_;
};

// One object from its record at its JSON path (children are read from the record's "children" list
// if it has one); the values of its components' fields are moved out of the record. Throws LoadError.
ObjectDesc read_object_record(nlohmann::json& record, const std::string& source_name,
                              const std::string& path);

// A file's objects read through one tree of the whole file, the reader of every file the streaming
// reader (object_stream.hpp) refuses; a file both accept gives the same objects. Throws LoadError.
std::vector<ObjectDesc> read_objects_as_tree(const std::string& source_name, const std::string& text,
                                             bool scene);

// Makes a blueprint's objects a slice at a time, so a large scene is made over several frames: the
// objects and their components first, then the components' fields, then the references between
// them. Until take_roots() the roots stay out of the world's list of roots, so nothing finds the
// half-made scene; a build given up (destroyed before its roots are taken, or failed) destroys
// what it made. The blueprint and content must outlive the build.
class BlueprintBuild {
  public:
    BlueprintBuild(const Blueprint& blueprint, World& world, SceneId scene, const ContentSource& content,
                   GameObject* parent = nullptr, uint64_t bundle = 0);
    ~BlueprintBuild();
    BlueprintBuild(const BlueprintBuild&) = delete;
    BlueprintBuild& operator=(const BlueprintBuild&) = delete;

    // Does up to `budget` more steps (an object made or a component's fields read); true once
    // everything is made. Throws LoadError (after destroying what it made) on a reference that
    // cannot be resolved.
    bool step(std::size_t budget);
    bool complete() const { return stage_ == Stage::complete; }
    // The dormant roots, back in the world's list; the caller activates them.
    std::vector<GameObject*> take_roots();

  private:
    enum class Stage { objects, fields, references, complete };
    struct Pending {
        const ObjectDesc* desc;
        GameObject* parent;
        std::string parent_path;
        bool root;
    };
    void destroy_made();

    const Blueprint& blueprint_;
    World& world_;
    SceneId scene_;
    uint64_t bundle_;
    bool detached_;  // roots kept out of the world's list (a scene, not a template under a parent)
    Stage stage_ = Stage::objects;
    std::vector<Pending> pending_;  // objects still to make, the next on top
    std::vector<ObjectRef> made_roots_;
    std::vector<std::pair<std::string, GameObject*>> made_paths_;
    // Into made_paths_ once every object is made; the first of a path, as a lookup by path finds.
    std::unordered_map<std::string_view, GameObject*> made_by_path_;
    std::vector<std::pair<const ComponentDesc*, Component*>> made_components_;
    std::size_t fields_read_ = 0;
    std::size_t fixups_done_ = 0;
    ReadContext ctx_;
    bool taken_ = false;
};

}  // namespace engine
