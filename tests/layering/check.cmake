# Compiles probe.cpp once per case with the include paths of the case's module (passed as
# INC_<module>, '|'-separated). A "good" case must compile; every other case must fail because
# the header it names is not found (so an unrelated compile error cannot pass for a refusal).
# Expects CXX, SOURCE and the INC_ variables.
set(good_cases "core_own:core" "game_uses_kit:game" "app_uses_game:app")
set(bad_cases "core_includes_game:core:game/world/rotate.hpp" "ui_includes_render:ui:engine/render/camera.hpp"
              "render_includes_kit:render:engine/kit/character.hpp" "game_includes_app:game:app/describe.hpp")
set(failures "")
foreach(entry ${good_cases} ${bad_cases})
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 case)
    list(GET parts 1 module)
    string(REPLACE "|" ";" dirs "${INC_${module}}")
    if(NOT dirs)
        message(FATAL_ERROR "no include paths given for ${module}")
    endif()
    set(flags "")
    foreach(d ${dirs})
        list(APPEND flags "-I${d}")
    endforeach()
    execute_process(
        COMMAND ${CXX} -std=c++20 -fsyntax-only ${flags} -DCASE_${case} ${SOURCE}
        RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
    list(LENGTH parts n)
    if(n EQUAL 2)
        if(NOT rc EQUAL 0)
            string(APPEND failures "case ${case} should compile with the ${module} module's paths:\n${err}\n")
        endif()
    else()
        list(GET parts 2 header)
        if(rc EQUAL 0)
            string(APPEND failures "case ${case}: ${header} was reachable from the ${module} module\n")
        # GCC says "HEADER: No such file", clang "'HEADER' file not found".
        elseif(NOT err MATCHES "${header}: No such file" AND NOT err MATCHES "'${header}' file not found")
            string(APPEND failures "case ${case} failed for another reason:\n${err}\n")
        endif()
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "${failures}")
endif()
