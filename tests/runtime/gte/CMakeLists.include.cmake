# Vectors of the Python reference model for gte_tests, made at build time
# from a fixed seed (the model is in this folder).
# The README's test command also runs them built with the sanitizers (CORVANE_SANITIZE).
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(_gte_vectors ${CMAKE_CURRENT_BINARY_DIR}/gte_reference_vectors.txt)
add_custom_command(OUTPUT ${_gte_vectors}
                   COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/gte_reference.py 20260 12000 ${_gte_vectors}
                   DEPENDS ${CMAKE_CURRENT_LIST_DIR}/gte_reference.py
                   COMMENT "GTE reference vectors")
add_custom_target(gte_reference_vectors DEPENDS ${_gte_vectors})
add_dependencies(gte_tests gte_reference_vectors)
target_compile_definitions(gte_tests PRIVATE CORVANE_GTE_VECTORS="${_gte_vectors}")
