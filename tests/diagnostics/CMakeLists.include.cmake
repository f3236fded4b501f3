# Diagnostics: unit tests, a helper program for the crash, exit and freeze
# tests, and the program tests of the debug server and the fatal halt.
corvane_test_dir(diagnostics_tests ${CMAKE_CURRENT_SOURCE_DIR}/diagnostics)
target_compile_definitions(diagnostics_tests PRIVATE
  CORVANE_DEBUG_COMMANDS_GOLDEN="${CMAKE_CURRENT_SOURCE_DIR}/diagnostics/debug_commands.golden")
add_executable(diag_helper ${CMAKE_CURRENT_SOURCE_DIR}/diagnostics/diag_helper.cpp)
target_link_libraries(diag_helper PRIVATE corvane_test_harness)
add_test(NAME diagnostics_program_test
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/diagnostics/diagnostics_program_test.py
                 $<TARGET_FILE:corvane> "${CORVANE_DEMO_DIR}" $<TARGET_FILE:diag_helper>
                 ${CMAKE_CURRENT_SOURCE_DIR}/tools)
set_tests_properties(diagnostics_program_test PROPERTIES TIMEOUT 600)
