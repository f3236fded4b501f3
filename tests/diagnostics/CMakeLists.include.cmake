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

# The device debug commands against our program booted from an xorriso disc.
corvane_guest_exe(devstate
  SOURCES "${CMAKE_SOURCE_DIR}/tests/fixtures/boot/boot_start.S" "${CMAKE_SOURCE_DIR}/tests/fixtures/devstate/devstate.c"
  LINKER_SCRIPT "${CMAKE_SOURCE_DIR}/tests/fixtures/guest/ram_80010000.ld")
add_test(NAME device_commands_program_test
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/device_commands_program_test.py $<TARGET_FILE:corvane>
                 "$<TARGET_PROPERTY:guest_devstate,CORVANE_GUEST_EXE>" ${CMAKE_SOURCE_DIR}/tests/tools/make_boot_disc.py
                 ${CMAKE_SOURCE_DIR}/tests/tools)
set_tests_properties(device_commands_program_test PROPERTIES TIMEOUT 300)

# The disc-swap program: reads a file only the second disc of a roster holds.
corvane_guest_exe(discswap
  SOURCES "${CMAKE_SOURCE_DIR}/tests/fixtures/discswap/discswap_start.S"
          "${CMAKE_SOURCE_DIR}/tests/fixtures/discswap/discswap_main.c"
  LINKER_SCRIPT "${CMAKE_SOURCE_DIR}/tests/fixtures/guest/ram_80010000.ld")
add_test(NAME disc_swap_program_test
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/disc_swap_program_test.py $<TARGET_FILE:corvane>
                 "$<TARGET_PROPERTY:guest_discswap,CORVANE_GUEST_EXE>" ${CMAKE_SOURCE_DIR}/tests/tools)
set_tests_properties(disc_swap_program_test PROPERTIES TIMEOUT 300)

# The driver program that spins when done: card commands read what it wrote.
corvane_guest_exe(drv_program_spin
  SOURCES "${CMAKE_SOURCE_DIR}/tests/fixtures/biosdrv/drv_start.S" "${CMAKE_SOURCE_DIR}/tests/fixtures/biosdrv/drv_cd.c"
          "${CMAKE_SOURCE_DIR}/tests/fixtures/biosdrv/drv_pad.c" "${CMAKE_SOURCE_DIR}/tests/fixtures/biosdrv/drv_card.c"
  LINKER_SCRIPT "${CMAKE_SOURCE_DIR}/tests/fixtures/guest/ram_80010000.ld"
  COMPILE_OPTIONS -DDRV_SPIN)
add_test(NAME card_commands_program_test
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/card_commands_program_test.py $<TARGET_FILE:corvane>
                 "$<TARGET_PROPERTY:guest_drv_program_spin,CORVANE_GUEST_EXE>" ${CMAKE_SOURCE_DIR}/tests/tools)
set_tests_properties(card_commands_program_test PROPERTIES TIMEOUT 300)

# The pad log program: injected input reaches the guest's pad reads.
corvane_guest_exe(padlog
  SOURCES "${CMAKE_SOURCE_DIR}/tests/fixtures/boot/boot_start.S" "${CMAKE_SOURCE_DIR}/tests/fixtures/padlog/padlog.c"
  LINKER_SCRIPT "${CMAKE_SOURCE_DIR}/tests/fixtures/guest/ram_80010000.ld")
add_test(NAME input_commands_program_test
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/input_commands_program_test.py $<TARGET_FILE:corvane>
                 "$<TARGET_PROPERTY:guest_padlog,CORVANE_GUEST_EXE>" ${CMAKE_SOURCE_DIR}/tests/tools/make_boot_disc.py
                 ${CMAKE_SOURCE_DIR}/tests/tools)
set_tests_properties(input_commands_program_test PROPERTIES TIMEOUT 300)
