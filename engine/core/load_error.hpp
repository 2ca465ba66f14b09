#pragma once
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class World;
class GameObject;
class ContentSource;

// A malformed scene, template or console value: the message names the file, the JSON path and
// the reason, as "scenes/Level1.json: /objects/0/components/0/coins: expected int, got string".
class LoadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What a field reader needs besides the JSON: where it is (for messages), and how references are
// checked (validating) or resolved (applying, after every object of the scene exists).
struct ReadContext {
    enum class Mode { validate, apply };
    Mode mode = Mode::apply;
    std::string source;
    std::vector<std::string> path;
    World* world = nullptr;
    const ContentSource* content = nullptr;
    // Validating: the kind of reference target, checked against the objects being loaded.
    std::function<bool(std::string_view object_path)> object_exists;
    std::function<bool(std::string_view object_path, std::string_view component_type)> has_component;
    // Applying: references are resolved by these once every object exists.
    std::function<GameObject*(std::string_view object_path)> resolve;
    std::vector<std::function<void()>> fixups;
    // When set, whether each asset path exists is asked of the content once and kept here: a scene
    // names the same few materials and meshes thousands of times.
    std::unordered_map<std::string, bool>* asset_memo = nullptr;

    std::string where() const;
    [[noreturn]] void fail(std::string_view reason) const;

    struct Scope {
        ReadContext& ctx;
        Scope(ReadContext& c, std::string key) : ctx(c) { ctx.path.push_back(std::move(key)); }
        ~Scope() { ctx.path.pop_back(); }
    };
};

}  // namespace engine
