# The OpenGL renderer's tests: they start their own Xvfb (a display number
# derived from the process id) and draw on Mesa's llvmpipe.
corvane_test_dir(gl_tests ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(gl_tests PRIVATE corvane_render_gl corvane::stb ZLIB::ZLIB)
target_compile_definitions(gl_tests PRIVATE CORVANE_GL_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
add_test(NAME gl_program_test
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/gl_program_test.py $<TARGET_FILE:corvane>
                 ${CORVANE_BIOS_IMAGE} "${CMAKE_BINARY_DIR}/demo")
