# Dispatch tables of compiled guest code, generated from unit manifests by
# tools/gen_dispatch.py (its header documents the manifest format).
#
#   corvane_dispatch_tables(TARGET <target> MANIFESTS <file>... OUT_DIR <dir>
#                           [SYMBOL_PREFIX <prefix>] [WINDOW <lo> <hi>]
#                           [EXCLUDE_CHOSEN] [CPS_CTOR])
#
# Generates <OUT_DIR>/<prefix>_tables.cpp (rows, index, code ranges and the
# PsxDispatchTables record <prefix>_tables) and one header per manifest in
# OUT_DIR, adds the source and every manifest's unit source to <target>, and
# puts OUT_DIR on <target>'s include path. Call it in the folder that defines
# <target>. With no manifests the tables are empty.
#
#   SYMBOL_PREFIX   symbol prefix, default k_psx_game (the game's tables); test
#                   tables use their own so they link beside the game's
#   WINDOW lo hi    first and last indexed guest word (KSEG0), default the
#                   game's text 0x80011CA8 0x800AEF94
#   EXCLUDE_CHOSEN  leave functions with chosen resume rows out of the tables
#                   so that a run keeps them interpreted
#   CPS_CTOR        add the static constructor that marks the program's
#                   compiled code as continuation-passing (the game's tables)
#
# The manifests are re-read at configure time (they name the generated
# headers and the unit sources), so editing one re-runs CMake.
#
#   corvane_compiled_unit(TARGET <target> MANIFEST <file>)
#
# Declares one compiled unit (test or production) with tables of its own:
# the symbol prefix and the index window come from the manifest's `prefix`
# and `window` keys, the source from its `source` key, so adding a unit
# means adding its manifest (and the source it names). The other manifests
# in the manifest's folder (those not named *_unit.toml) are fragments of
# the unit and go to the same tables. The generated
# header, which declares the tables, the functions and their entry
# constants, is on <target>'s include path.

include_guard(GLOBAL)

function(corvane_dispatch_tables)
  # Variables of the including folder are not seen here: find what the
  # function needs from its own location.
  find_package(Python3 3.11 REQUIRED COMPONENTS Interpreter)
  get_filename_component(CORVANE_GEN_DISPATCH "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../tools/gen_dispatch.py" ABSOLUTE)
  cmake_parse_arguments(PARSE_ARGV 0 arg "EXCLUDE_CHOSEN;CPS_CTOR" "TARGET;OUT_DIR;SYMBOL_PREFIX"
                        "MANIFESTS;WINDOW")
  if(NOT arg_TARGET OR NOT arg_OUT_DIR)
    message(FATAL_ERROR "corvane_dispatch_tables: TARGET and OUT_DIR are required")
  endif()
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "corvane_dispatch_tables: unexpected arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()

  set(manifests "")
  foreach(m IN LISTS arg_MANIFESTS)
    get_filename_component(m "${m}" ABSOLUTE)
    list(APPEND manifests "${m}")
  endforeach()

  set(options "")
  if(arg_SYMBOL_PREFIX)
    list(APPEND options --prefix ${arg_SYMBOL_PREFIX})
  endif()
  if(arg_WINDOW)
    list(LENGTH arg_WINDOW n)
    if(NOT n EQUAL 2)
      message(FATAL_ERROR "corvane_dispatch_tables: WINDOW takes two addresses")
    endif()
    list(APPEND options --window ${arg_WINDOW})
  endif()
  if(arg_EXCLUDE_CHOSEN)
    list(APPEND options --exclude-chosen)
  endif()
  if(arg_CPS_CTOR)
    list(APPEND options --cps-ctor)
  endif()

  # Names of the generated headers, the unit sources and the prefix.
  set(headers "")
  set(sources "")
  set(prefix k_psx_game)
  if(manifests)
    execute_process(COMMAND "${Python3_EXECUTABLE}" "${CORVANE_GEN_DISPATCH}" --list ${options} ${manifests}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "corvane_dispatch_tables: bad manifest\n${err}")
    endif()
    string(REPLACE "\n" ";" lines "${out}")
    foreach(line IN LISTS lines)
      if(line MATCHES "^header (.+)$")
        list(APPEND headers "${arg_OUT_DIR}/${CMAKE_MATCH_1}")
      elseif(line MATCHES "^source (.+)$")
        list(APPEND sources "${CMAKE_MATCH_1}")
      elseif(line MATCHES "^prefix (.+)$")
        set(prefix "${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${manifests} "${CORVANE_GEN_DISPATCH}")

  if(arg_SYMBOL_PREFIX)
    set(prefix ${arg_SYMBOL_PREFIX})
  endif()
  set(cpp "${arg_OUT_DIR}/${prefix}_tables.cpp")
  add_custom_command(
    OUTPUT "${cpp}"
    BYPRODUCTS ${headers}
    COMMAND "${Python3_EXECUTABLE}" "${CORVANE_GEN_DISPATCH}" --cpp "${cpp}" --header-dir "${arg_OUT_DIR}"
            ${options} ${manifests}
    DEPENDS "${CORVANE_GEN_DISPATCH}" ${manifests}
    COMMENT "Generating dispatch tables ${prefix}"
    VERBATIM)
  target_sources(${arg_TARGET} PRIVATE "${cpp}" ${sources})
  target_include_directories(${arg_TARGET} PUBLIC "${arg_OUT_DIR}")
endfunction()

function(corvane_compiled_unit)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;MANIFEST" "")
  if(NOT arg_TARGET OR NOT arg_MANIFEST OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "corvane_compiled_unit: TARGET and MANIFEST (one) are required")
  endif()
  get_filename_component(name "${arg_MANIFEST}" NAME_WE)
  get_filename_component(dir "${arg_MANIFEST}" DIRECTORY)
  file(GLOB fragments CONFIGURE_DEPENDS "${dir}/*.toml")
  list(FILTER fragments EXCLUDE REGEX "_unit\\.toml$")
  list(REMOVE_ITEM fragments "${arg_MANIFEST}")
  corvane_dispatch_tables(TARGET ${arg_TARGET} MANIFESTS "${arg_MANIFEST}" ${fragments}
                          OUT_DIR "${CMAKE_CURRENT_BINARY_DIR}/units/${name}")
endfunction()
