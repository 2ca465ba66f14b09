#pragma once
#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "engine/core/game_object.hpp"

namespace engine {

class Blueprint;
class BlueprintBuild;
class ContentSource;

enum class LoadMode { single, additive };

// A scene loading in the background. Its progress runs from 0 to 0.9 while the file is read and
// checked, a few components each frame; it stays at exactly 0.9 while activation is held. Once
// activation is allowed the scene becomes live at the next scene-activation step, progress reads
// 1 and is_done() turns true. A malformed file stops the load: failed() is set, the error is
// logged, and the operation never completes.
class SceneLoad {
  public:
    float progress() const { return progress_; }
    bool is_done() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    bool allow_scene_activation = true;

    const std::string& scene_name() const { return name_; }
    LoadMode mode() const { return mode_; }

  private:
    friend class SceneManager;
    std::string name_;
    std::string path_;
    int build_index_ = -1;
    uint64_t bundle_ = 0;
    LoadMode mode_ = LoadMode::single;
    bool immediate_ = false;
    float progress_ = 0.0f;
    bool done_ = false;
    bool failed_ = false;
    std::string error_;
    int stage_ = 0;
    std::string text_;
    std::unique_ptr<Blueprint> blueprint_;
    std::future<std::unique_ptr<Blueprint>> parsing_;  // the file parsed on a worker thread
    std::shared_ptr<const ContentSource> content_;
    // Making the objects, a slice a frame; last, so it goes before the blueprint and content it uses.
    SceneId scene_id_ = 0;
    std::uint64_t built_frame_ = 0;  // the frame its last objects were made in
    std::unique_ptr<BlueprintBuild> build_;
};

}  // namespace engine
