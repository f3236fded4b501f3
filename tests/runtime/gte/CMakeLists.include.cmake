# Vectors of the Python reference model for gte_tests, made at build time
# from a fixed seed (the model is in this folder).
#
# The same tests under UndefinedBehaviorSanitizer, in a second build folder:
#   cmake -S . -B build-ubsan -G Ninja -DCORVANE_DEPS_PREFIX=<prefix> \
#     -DPython3_EXECUTABLE=/usr/bin/python3 \
#     "-DCMAKE_CXX_FLAGS=-fsanitize=undefined -fno-sanitize-recover=all" \
#     "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=undefined"
#   cmake --build build-ubsan --target gte_tests && build-ubsan/tests/gte_tests
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(_gte_vectors ${CMAKE_CURRENT_BINARY_DIR}/gte_reference_vectors.txt)
add_custom_command(OUTPUT ${_gte_vectors}
                   COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/gte_reference.py 20260 12000 ${_gte_vectors}
                   DEPENDS ${CMAKE_CURRENT_LIST_DIR}/gte_reference.py
                   COMMENT "GTE reference vectors")
add_custom_target(gte_reference_vectors DEPENDS ${_gte_vectors})
add_dependencies(gte_tests gte_reference_vectors)
target_compile_definitions(gte_tests PRIVATE CORVANE_GTE_VECTORS="${_gte_vectors}")
