# The dispatch-table generator's own tests (python unittest), run by ctest.
# Included by tests/CMakeLists.txt.
find_package(Python3 3.11 REQUIRED COMPONENTS Interpreter)
add_test(NAME gen_dispatch_test
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/gen_dispatch_test.py)
add_test(NAME bios_tools_test
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/bios_tools_test.py)
