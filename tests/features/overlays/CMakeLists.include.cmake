# The overlay loader: manifests, checked admission of native libraries from
# the code cache, validation against live RAM and dispatch. The test
# libraries are plain C built here with the host compiler.
corvane_test_dir(overlay_tests ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(overlay_tests PRIVATE ZLIB::ZLIB)
set(_ovl_dir "${CMAKE_CURRENT_BINARY_DIR}/overlay_libs")
set(_ovl_libs)
foreach(variant good wrong_abi no_func no_flush pair wrong_reg wrong_cycles)
  set(_defs)
  if(variant STREQUAL "wrong_abi")
    set(_defs -DOVL_WRONG_ABI)
  elseif(variant STREQUAL "no_func")
    set(_defs -DOVL_NO_FUNC)
  elseif(variant STREQUAL "no_flush")
    set(_defs -DOVL_NO_FLUSH)
  elseif(variant STREQUAL "wrong_reg")
    set(_defs -DOVL_WRONG_REG=1u)
  elseif(variant STREQUAL "wrong_cycles")
    set(_defs -DOVL_WRONG_CYCLES=1u)
  elseif(variant STREQUAL "pair")
    set(_defs -DOVL_PAIR_ID=0x1234ABCDull)
  endif()
  add_custom_command(
    OUTPUT "${_ovl_dir}/${variant}.so"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_ovl_dir}"
    COMMAND ${CMAKE_C_COMPILER} -shared -fPIC -O1 ${_defs} -o "${_ovl_dir}/${variant}.so"
            "${CMAKE_CURRENT_LIST_DIR}/test_overlay_lib.c"
    DEPENDS "${CMAKE_CURRENT_LIST_DIR}/test_overlay_lib.c"
    COMMENT "Building the ${variant} test overlay library"
    VERBATIM)
  list(APPEND _ovl_libs "${_ovl_dir}/${variant}.so")
endforeach()
add_custom_target(overlay_test_libs DEPENDS ${_ovl_libs})
add_dependencies(overlay_tests overlay_test_libs)
target_compile_definitions(overlay_tests PRIVATE CORVANE_OVERLAY_LIBS="${_ovl_dir}"
                           CORVANE_OVERLAY_TESTS="${CMAKE_CURRENT_LIST_DIR}")
# The same library built by tcc, the compiler of the "tcc" cache tier.
find_program(CORVANE_TCC tcc)
if(CORVANE_TCC)
  add_custom_command(
    OUTPUT "${_ovl_dir}/tcc_good.so"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_ovl_dir}"
    COMMAND ${CORVANE_TCC} -shared -o "${_ovl_dir}/tcc_good.so" "${CMAKE_CURRENT_LIST_DIR}/test_overlay_lib.c"
    DEPENDS "${CMAKE_CURRENT_LIST_DIR}/test_overlay_lib.c"
    COMMENT "Building the test overlay library with tcc"
    VERBATIM)
  add_custom_target(overlay_test_lib_tcc DEPENDS "${_ovl_dir}/tcc_good.so")
  add_dependencies(overlay_tests overlay_test_lib_tcc)
  target_compile_definitions(overlay_tests PRIVATE CORVANE_OVERLAY_TCC=1)
endif()

# The overlay program: our guest program loading OVL.BIN from a disc the test
# makes and calling it, run by the program binary with the fake compile
# command (tests/features/overlays/overlay_program_test.py).
corvane_guest_exe(ovl_program
  SOURCES "${CMAKE_SOURCE_DIR}/tests/fixtures/overlay/ovl_start.S" "${CMAKE_SOURCE_DIR}/tests/fixtures/overlay/ovl_main.c"
  LINKER_SCRIPT "${CMAKE_SOURCE_DIR}/tests/fixtures/guest/ram_80010000.ld")
corvane_guest_raw(ovl_func
  SOURCES "${CMAKE_SOURCE_DIR}/tests/fixtures/overlay/ovl_func.S"
  LINKER_SCRIPT "${CMAKE_SOURCE_DIR}/tests/fixtures/guest/ram_80010000.ld"
  ADDRESS 0x80100000)
add_test(NAME overlay_program_test
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/overlay_program_test.py $<TARGET_FILE:corvane>
                 "$<TARGET_PROPERTY:guest_ovl_program,CORVANE_GUEST_EXE>"
                 "$<TARGET_PROPERTY:guest_ovl_func,CORVANE_GUEST_BIN>")
set_tests_properties(overlay_program_test PROPERTIES TIMEOUT 600)
