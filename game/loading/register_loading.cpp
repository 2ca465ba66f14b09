/*
 * Makes the loading components known to the engine by name, with the fields and operations that
 * scenes and buttons can reach.
 */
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
    // The pending load ao is left out of the registered fields, since it is set only at run time
    // by the loading routine.
    register_component<LoadGame>("LoadGame")
        .HC_FIELD(levelIndex)
        .HC_FIELD(ismenu)
        .HC_FIELD(LoadingScreen)
        .HC_FIELD(ProgressBar)
        .HC_OP(LoadYourAsyncScene);
    register_component<LoadEn>("LoadEn").HC_OP(LoadYourAsyncScene);
    register_component<openlevel>("openlevel")
        .HC_OP(openLevelSet)
        .HC_OP(goToMenu)
        .HC_OP(LoadlevelWithProgress);
    // These three keep their registration beside their own code; the notice's one also supplies
    // the operation its menu button looks up.
    register_AssetDownloader();
    register_clearAssetBundle();
    register_load_failure_notice();
}

}  // namespace game
