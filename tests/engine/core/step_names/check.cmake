# Compiles component.cpp once per case: "good" must compile, every other case must fail with one of
# register_component's step messages (so an unrelated compile error cannot pass for a refusal).
# Expects CXX, ROOT and SOURCE.
set(bad_cases capital_update capital_start camel_late_update update_takes_float private_update
    protected_awake trigger_takes_pointer collision_takes_nothing private_start_field)
set(failures "")
foreach(case good ${bad_cases})
    execute_process(
        COMMAND ${CXX} -std=c++20 -fsyntax-only -I${ROOT} -DCASE_${case} ${SOURCE}
        RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
    if(case STREQUAL "good")
        if(NOT rc EQUAL 0)
            string(APPEND failures "the well-formed component did not compile:\n${err}\n")
        endif()
    elseif(rc EQUAL 0)
        string(APPEND failures "case ${case} compiled but should have been refused\n")
    elseif(NOT err MATCHES "steps are spelt|step [a-z_]+\\(")
        string(APPEND failures "case ${case} failed for another reason:\n${err}\n")
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "${failures}")
endif()
