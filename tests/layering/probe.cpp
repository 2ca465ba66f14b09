// Compiled by check.cmake with one module's include paths and one CASE_ defined: each case
// includes one header, either of the module itself or a module it declares (which must compile)
// or of a module it does not depend on (which must not be found).
#if defined(CASE_core_own)
#include "engine/core/registrar.hpp"
#elif defined(CASE_game_uses_kit)
#include "engine/kit/character.hpp"
#include "game/world/rotate.hpp"
#elif defined(CASE_app_uses_game)
#include "app/describe.hpp"
#include "game/register_game.hpp"
#elif defined(CASE_core_includes_game)
#include "game/world/rotate.hpp"
#elif defined(CASE_ui_includes_render)
#include "engine/render/camera.hpp"
#elif defined(CASE_render_includes_kit)
#include "engine/kit/character.hpp"
#elif defined(CASE_game_includes_app)
#include "app/describe.hpp"
#endif

int main() {}
