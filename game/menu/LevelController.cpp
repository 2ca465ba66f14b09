/*
 * Runs the level selection: it seeds the saved unlock state, hides the locks of open levels and
 * starts the chosen one. Waking sets up the preferences and then applies them to each card. A
 * choice made by number is saved and passed to the main menu script, while one made by name goes
 * straight to the shared loading routine.
 */
#include "game/menu/LevelController.hpp"

#include "engine/core/registrar.hpp"
#include "game/common/objects.hpp"
#include "game/common/saved_prefs.hpp"
#include "game/loading/loading_routine.hpp"
#include "game/menu/MainMenuScript.hpp"

namespace game {

void LevelDetail::setLevel(engine::PreferenceStore& prefs) const {
    // A missing key is seeded with 0, which means locked; a stored value is kept, so progress
    // survives each visit.
    if (!prefs.has_key(levelIndex)) prefs.set_int(levelIndex, 0);
    // The lock is only ever hidden here, so a locked level relies on its image being visible in
    // the scene.
    if (prefs.get_int(levelIndex) > 0) set_shown(imgLock, false);
}

// Runs at creation, before any component of the scene starts: a main menu in the same scene that
// clears the store at its start therefore clears these seeds again.
void LevelController::awake() {
    auto& p = prefs(world());
    if (isDeleteAll) p.delete_all();
    // Comes after the optional wipe and before the loop, so the first level is open even in an
    // empty store and its lock goes at once.
    if (!levelDetail.empty()) p.set_int(levelDetail.front().levelIndex, 1);
    for (const LevelDetail& level : levelDetail) level.setLevel(p);
}

void LevelController::LoadLevel(int index) {
    auto& p = prefs(world());
    p.set_int(keys::adss_pause, 1);
    // Saved before the menu script is called, so whatever that call loads can already read the
    // chosen level.
    p.set_int(keys::LoadGame, index);
    if (auto* menu = mainMenuScript.get()) menu->LevelButton(index);
    if (auto* click = ButtonClickSound.get()) click->play();
}

void LevelController::LevelButton2(std::string LevelNumber) {
    start_routine(LoadlevelWithProgress(std::move(LevelNumber)));
}

engine::Routine LevelController::LoadlevelWithProgress(std::string levelindex) {
    LoadRequest r;
    r.scene_name = std::move(levelindex);
    r.bar = slider;
    co_await load_with_progress(world(), r, &ao);
}

void register_LevelController() {
    engine::register_record<LevelDetail>("LevelDetail").HC_FIELD(levelIndex).HC_FIELD(imgLock);
    engine::register_component<LevelController>("LevelController")
        .HC_FIELD(levelDetail)
        .HC_FIELD(mainMenuScript)
        .HC_FIELD(isDeleteAll)
        .HC_FIELD(ButtonClickSound)
        .HC_FIELD(slider)
        .HC_OP(LoadLevel)
        .HC_OP(LevelButton2)
        .HC_OP(LoadlevelWithProgress);
    register_LevelController_download();
}

}  // namespace game
