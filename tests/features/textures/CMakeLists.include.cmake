# Text translation: the tables, the dispatch hook, the fixed-address and
# VRAM patches and the reports, in process; the program test runs our guest
# printing through the kernel with a translations folder beside game.toml.
corvane_test_dir(textures_tests ${CMAKE_CURRENT_LIST_DIR})

set(_fixtures "${CMAKE_SOURCE_DIR}/tests/fixtures")
corvane_guest_exe(xlate_prog
  SOURCES "${_fixtures}/xlate/xlate_start.S" "${_fixtures}/xlate/xlate_prog.c"
  LINKER_SCRIPT "${_fixtures}/guest/ram_80010000.ld")
add_test(NAME text_xlate_program_test
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/text_xlate_program_test.py $<TARGET_FILE:corvane>
                 "$<TARGET_PROPERTY:guest_xlate_prog,CORVANE_GUEST_EXE>"
                 ${CMAKE_SOURCE_DIR}/tests/tools/make_boot_disc.py "${CMAKE_CURRENT_BINARY_DIR}/xlate_output")
set_tests_properties(text_xlate_program_test PROPERTIES TIMEOUT 300)

# Texture replacement through the program: a Hashes.ini pack opened by
# start-up, drawn by OpenGL under Xvfb.
corvane_guest_exe(hdtex_prog
  SOURCES "${_fixtures}/hdtex/hd_start.S" "${_fixtures}/hdtex/hd_prog.c"
  LINKER_SCRIPT "${_fixtures}/guest/ram_80010000.ld")
corvane_guest_exe(hdtex_draw_only
  SOURCES "${_fixtures}/hdtex/hd_start.S" "${_fixtures}/hdtex/hd_prog_draw_only.c"
  LINKER_SCRIPT "${_fixtures}/guest/ram_80010000.ld")
add_test(NAME hd_textures_program_test
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/hd_textures_program_test.py $<TARGET_FILE:corvane>
                 "$<TARGET_PROPERTY:guest_hdtex_prog,CORVANE_GUEST_EXE>"
                 "$<TARGET_PROPERTY:guest_hdtex_draw_only,CORVANE_GUEST_EXE>"
                 ${CMAKE_SOURCE_DIR}/tests/tools/make_boot_disc.py "${CMAKE_CURRENT_BINARY_DIR}/hdtex_output")
set_tests_properties(hd_textures_program_test PROPERTIES TIMEOUT 300)

# Texture dumps: our program uploads and draws 4-, 8- and 15-bit textures;
# the software renderer's draws are dumped as PNG files under a pack root.
corvane_guest_exe(texdump_prog
  SOURCES "${_fixtures}/texdump/texdump_start.S" "${_fixtures}/texdump/texdump_prog.c"
  LINKER_SCRIPT "${_fixtures}/guest/ram_80010000.ld")
add_test(NAME texture_dump_program_test
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/texture_dump_program_test.py $<TARGET_FILE:corvane>
                 "$<TARGET_PROPERTY:guest_texdump_prog,CORVANE_GUEST_EXE>"
                 ${CMAKE_SOURCE_DIR}/tests/tools/make_boot_disc.py)
set_tests_properties(texture_dump_program_test PROPERTIES TIMEOUT 300)
