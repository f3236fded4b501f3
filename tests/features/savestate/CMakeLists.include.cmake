# Save states: the snapshot format, slots and requests in process, and the
# program saving from its menu under Xvfb and loading at start.
corvane_test_dir(savestate_tests ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(savestate_tests PRIVATE ZLIB::ZLIB)

set(_fixtures "${CMAKE_SOURCE_DIR}/tests/fixtures")
corvane_guest_exe(ss_scene_a
  SOURCES "${_fixtures}/boot/boot_start.S" "${_fixtures}/savestate/ss_scene.c"
  LINKER_SCRIPT "${_fixtures}/guest/ram_80010000.ld")
corvane_guest_exe(ss_scene_b
  SOURCES "${_fixtures}/boot/boot_start.S" "${_fixtures}/savestate/ss_scene.c"
  LINKER_SCRIPT "${_fixtures}/guest/ram_80010000.ld"
  COMPILE_OPTIONS -DSCENE_B)
add_test(NAME savestate_program_test
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/savestate_program_test.py $<TARGET_FILE:corvane>
                 "$<TARGET_PROPERTY:guest_ss_scene_a,CORVANE_GUEST_EXE>"
                 "$<TARGET_PROPERTY:guest_ss_scene_b,CORVANE_GUEST_EXE>"
                 ${CMAKE_SOURCE_DIR}/tests/tools/make_boot_disc.py "${CMAKE_CURRENT_BINARY_DIR}/savestate_output")
set_tests_properties(savestate_program_test PROPERTIES TIMEOUT 300)

# The self-check over 1,500 frames of the frames program, headless.
corvane_guest_exe(frames_1500
  SOURCES "${_fixtures}/boot/boot_start.S" "${_fixtures}/frames/frames.c"
  LINKER_SCRIPT "${_fixtures}/guest/ram_80010000.ld"
  COMPILE_OPTIONS -DFRAMES=1500)
add_test(NAME selfcheck_program_test
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/selfcheck_program_test.py $<TARGET_FILE:corvane>
                 "$<TARGET_PROPERTY:guest_frames_1500,CORVANE_GUEST_EXE>"
                 ${CMAKE_SOURCE_DIR}/tests/tools/make_boot_disc.py)
set_tests_properties(selfcheck_program_test PROPERTIES TIMEOUT 300)

# Save, kill -9, restart and load through the debug port's save-state rows.
add_test(NAME savestate_commands_program_test
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/savestate_commands_program_test.py $<TARGET_FILE:corvane>
                 "$<TARGET_PROPERTY:guest_ss_scene_a,CORVANE_GUEST_EXE>"
                 "$<TARGET_PROPERTY:guest_ss_scene_b,CORVANE_GUEST_EXE>" ${CMAKE_SOURCE_DIR}/tests/tools/make_boot_disc.py
                 ${CMAKE_SOURCE_DIR}/tests/tools)
set_tests_properties(savestate_commands_program_test PROPERTIES TIMEOUT 300)
