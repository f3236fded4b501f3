# The OpenGL renderer's tests: they start their own Xvfb (a display number
# derived from the process id) and draw on Mesa's llvmpipe.
corvane_test_dir(gl_tests ${CMAKE_CURRENT_LIST_DIR})
corvane_hd_textures_spy(gl_tests)
target_link_libraries(gl_tests PRIVATE corvane_render_gl corvane::stb ZLIB::ZLIB)
target_compile_definitions(gl_tests PRIVATE CORVANE_GL_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
add_test(NAME gl_program_test
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/gl_program_test.py $<TARGET_FILE:corvane>
                 ${CORVANE_BIOS_IMAGE} "${CMAKE_BINARY_DIR}/demo")
add_test(NAME gl_shader_fallback_test
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/gl_shader_fallback_test.py $<TARGET_FILE:corvane>
                 ${CORVANE_BIOS_IMAGE} "${CMAKE_BINARY_DIR}/demo")
# The render thread's command ring again, built with ThreadSanitizer on its
# own (the ring has no other dependency), so its stress run checks the
# producer and render-thread protocol for data races.
# The thread sanitizer cannot share a program with the address sanitizer,
# so the sanitizer build (CORVANE_SANITIZE) leaves it to the plain build.
if(NOT CORVANE_SANITIZE)
  add_executable(rt_ring_tsan ${CMAKE_CURRENT_LIST_DIR}/rt_ring_test.cpp ${CMAKE_SOURCE_DIR}/render/gl/gl_rt_ring.cpp)
  target_include_directories(rt_ring_tsan PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(rt_ring_tsan PRIVATE -fsanitize=thread -O1 -g)
  target_link_options(rt_ring_tsan PRIVATE -fsanitize=thread)
  target_link_libraries(rt_ring_tsan PRIVATE GTest::gtest_main Threads::Threads)
  add_test(NAME rt_ring_tsan_test COMMAND rt_ring_tsan)
  set_tests_properties(rt_ring_tsan_test PROPERTIES TIMEOUT 300 ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1")
  # The present thread's slot queue, likewise on its own.
  add_executable(pt_queue_tsan ${CMAKE_CURRENT_LIST_DIR}/pt_queue_test.cpp ${CMAKE_SOURCE_DIR}/render/gl/gl_pt_queue.cpp)
  target_include_directories(pt_queue_tsan PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(pt_queue_tsan PRIVATE -fsanitize=thread -O1 -g)
  target_link_options(pt_queue_tsan PRIVATE -fsanitize=thread)
  target_link_libraries(pt_queue_tsan PRIVATE GTest::gtest_main Threads::Threads)
  add_test(NAME pt_queue_tsan_test COMMAND pt_queue_tsan)
  set_tests_properties(pt_queue_tsan_test PROPERTIES TIMEOUT 300 ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1")
endif()
# Render passes, stereo and OpenXR in the running program over the debug port.
add_test(NAME render_pass_program_test
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/render_pass_program_test.py $<TARGET_FILE:corvane>
                 "$<TARGET_PROPERTY:guest_padlog,CORVANE_GUEST_EXE>" ${CMAKE_SOURCE_DIR}/tests/tools/make_boot_disc.py
                 ${CMAKE_SOURCE_DIR}/tests/tools)
set_tests_properties(render_pass_program_test PROPERTIES TIMEOUT 300)
