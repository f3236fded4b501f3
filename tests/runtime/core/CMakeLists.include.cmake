# Test dispatch tables for core_tests, generated from test_dispatch.toml under
# the symbol prefix k_test_dispatch (the native functions come from the
# manifest's source, dispatch_test_units.cpp). Included by tests/CMakeLists.txt
# after core_tests is defined.
include(DispatchTables)
corvane_dispatch_tables(TARGET core_tests
                        MANIFESTS ${CMAKE_CURRENT_LIST_DIR}/test_dispatch.toml
                        OUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/test_dispatch
                        SYMBOL_PREFIX k_test_dispatch)
