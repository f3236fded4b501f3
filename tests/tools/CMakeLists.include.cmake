# The dispatch-table generator's and the unit checker's own tests (python
# unittest), and the unit checker run over every compiled unit. Included by
# tests/CMakeLists.txt.
find_package(Python3 3.11 REQUIRED COMPONENTS Interpreter)
add_test(NAME gen_dispatch_test
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/gen_dispatch_test.py)
add_test(NAME bios_tools_test
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/bios_tools_test.py)
add_test(NAME shell_tune_test
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/shell_tune_test.py)

# Every compiled unit in the frame form: the test units with guest text and
# the game's units.
file(GLOB CORVANE_CHECKED_UNITS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/runtime/core/*/*.toml
     ${CMAKE_SOURCE_DIR}/generated/game/units/*.toml)
set(_fixture_dir "$<TARGET_PROPERTY:guest_demo,CORVANE_GUEST_DIR>")
add_test(NAME compiled_units_check
         COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/check_units.py --fixture-dir ${_fixture_dir}
                 ${CORVANE_CHECKED_UNITS})
add_test(NAME check_units_test COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/check_units_test.py)
set_tests_properties(check_units_test PROPERTIES ENVIRONMENT "CORVANE_FIXTURE_DIR=${_fixture_dir}")
