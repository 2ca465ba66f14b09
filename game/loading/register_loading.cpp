#include "game/loading/register_loading.hpp"

#include "engine/core/registrar.hpp"
#include "game/loading/AssetDownloader.hpp"
#include "game/loading/LoadEn.hpp"
#include "game/loading/LoadGame.hpp"
#include "game/loading/clearAssetBundle.hpp"
#include "game/loading/isMenu.hpp"
#include "game/loading/load_failure_notice.hpp"
#include "game/loading/openlevel.hpp"

namespace game {

void register_loading_components() {
    using engine::register_component;
    register_component<isMenu>("isMenu");
    register_component<LoadGame>("LoadGame")
        .field("levelIndex", &LoadGame::levelIndex)
        .field("ismenu", &LoadGame::ismenu)
        .field("LoadingScreen", &LoadGame::LoadingScreen)
        .field("ProgressBar", &LoadGame::ProgressBar)
        .op("LoadYourAsyncScene", &LoadGame::LoadYourAsyncScene);
    register_component<LoadEn>("LoadEn").op("LoadYourAsyncScene", &LoadEn::LoadYourAsyncScene);
    register_component<openlevel>("openlevel")
        .op("openLevelSet", &openlevel::openLevelSet)
        .op("goToMenu", &openlevel::goToMenu)
        .op("LoadlevelWithProgress", &openlevel::LoadlevelWithProgress);
    register_AssetDownloader();
    register_clearAssetBundle();
    register_load_failure_notice();
}

}  // namespace game
