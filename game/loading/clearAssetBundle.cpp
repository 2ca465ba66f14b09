/*
 * Empties the download manager's cache through an operation that buttons can call; in a world
 * without that service nothing happens.
 */
#include "game/loading/clearAssetBundle.hpp"

#include "engine/core/registrar.hpp"
#include "engine/net/download_manager.hpp"

namespace game {

void clearAssetBundle::clear() {
    if (auto* downloads = world().service<engine::DownloadManager>()) downloads->clear_cache();
}

void register_clearAssetBundle() {
    engine::register_component<clearAssetBundle>("clearAssetBundle").HC_OP(clear);
}

}  // namespace game
