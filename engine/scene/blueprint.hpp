#pragma once
// A scene or template file, parsed and checked but not yet made into objects. Checking can run a
// few components at a time (background loading); instantiating makes the objects at once.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/world.hpp"

namespace engine {

struct ComponentDesc {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    nlohmann::json fields;  // the component's keys other than "type" and "enabled"
    std::string json_path;  // "/objects/0/components/1"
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
    void index();
    std::string source_;
    std::vector<ObjectDesc> roots_;
    std::vector<std::pair<const ComponentDesc*, std::string>> all_components_;  // with owner path
    std::vector<std::pair<std::string, const ObjectDesc*>> paths_;              // sorted by path
    std::size_t validated_ = 0;
};

}  // namespace engine
