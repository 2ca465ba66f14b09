#pragma once
// Downloads in the game: the world's DownloadManager (a service game code reaches with
// world.service<engine::DownloadManager>()), its versioned cache under the data folder's
// "downloads", moved on once per frame in the input phase.
//
// Reachability: a headless run is forced online, so downloads from a local test server work on a
// machine whose only network is the loopback; `net offline` / `net online` in a scenario (the
// runtime's force_reachability) force it either way. The window build uses the real detection.
#include <filesystem>

#include "app/runtime.hpp"
#include "engine/core/world.hpp"
#include "engine/net/download_manager.hpp"

namespace app {

class Downloads final : public engine::System {
  public:
    // A cache_dir that is empty gets a fresh temporary folder, removed again with this object.
    Downloads(engine::World& world, std::filesystem::path cache_dir, engine::DownloadOptions options = {});
    ~Downloads() override;
    Downloads(const Downloads&) = delete;
    Downloads& operator=(const Downloads&) = delete;

    engine::DownloadManager& manager() { return *manager_; }
    const std::filesystem::path& cache_dir() const { return dir_; }
    void run(engine::World& world, engine::Phase phase) override;

  private:
    engine::World& world_;
    std::filesystem::path dir_;
    bool temporary_ = false;
    std::unique_ptr<engine::DownloadManager> manager_;
};

void install_downloads(Runtime& runtime);

}  // namespace app
