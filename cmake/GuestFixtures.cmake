# Guest fixtures: small MIPS I programs built from our own C and assembly sources with the
# mipsel-linux-gnu cross toolchain, for tests that load, run or examine guest code.
#
#   corvane_guest_raw(NAME SOURCES <.c/.S files> LINKER_SCRIPT <script.ld> [ADDRESS <hex>]
#                     [COMPILE_OPTIONS <opt>...] [INCLUDE_DIRECTORIES <dir>...]
#                     [LINK_OPTIONS <opt>...])
#     Builds, in ${CMAKE_CURRENT_BINARY_DIR}:
#       NAME.elf  the linked program (NAME.map beside it)
#       NAME.bin  the raw loaded image (objcopy -O binary), starting at the lowest address
#       NAME.sym  symbol map from nm -n: one "ADDRESS TYPE NAME" line per symbol, hex address
#     and the target guest_NAME. ADDRESS moves .text (and what the script lays after it)
#     away from the address the script gives. Nothing from libgcc is linked: the code is
#     for an R3000, so keep fixtures free of 64-bit division and floating point.
#
#   corvane_guest_exe(NAME <same arguments> [STACK <addr>])
#     As corvane_guest_raw, plus NAME.exe: a PS-X EXE written by tools/psxexe.py with the ELF
#     entry as initial PC and STACK (default 0x801FFFF0) as initial SP base.
#
#   corvane_guest_fixture_dir(<target> <fixture>...)
#     Makes <target> build after guest_<fixture>... and compiles it with
#     CORVANE_FIXTURE_DIR="<dir>", the directory holding those fixtures' outputs (fixtures
#     named together must come from one CMakeLists.txt). In C++:
#       std::string exe = std::string(CORVANE_FIXTURE_DIR) + "/sample.exe";
#
# Each guest_NAME target carries the paths as properties CORVANE_GUEST_DIR,
# CORVANE_GUEST_ELF, CORVANE_GUEST_BIN, CORVANE_GUEST_SYM and CORVANE_GUEST_EXE, for use in
# generator expressions such as $<TARGET_PROPERTY:guest_sample,CORVANE_GUEST_EXE>.

# Script mode, used by the build rules below: write the symbol map of an ELF.
if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT DEFINED GUEST_NM OR NOT DEFINED GUEST_ELF OR NOT DEFINED GUEST_SYM)
    message(FATAL_ERROR "GuestFixtures.cmake script mode needs GUEST_NM, GUEST_ELF, GUEST_SYM")
  endif()
  execute_process(COMMAND "${GUEST_NM}" -n --defined-only "${GUEST_ELF}"
                  OUTPUT_VARIABLE _nm RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${GUEST_NM} failed on ${GUEST_ELF}")
  endif()
  # nm sign-extends 32-bit MIPS addresses to 64 bits; keep the 32-bit form.
  string(REPLACE "\n" ";" _lines "${_nm}")
  set(_map "")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^([0-9a-fA-F]+) (.*)$")
      set(_addr "${CMAKE_MATCH_1}")
      string(LENGTH "${_addr}" _len)
      if(_len GREATER 8)
        math(EXPR _cut "${_len} - 8")
        string(SUBSTRING "${_addr}" ${_cut} 8 _addr)
      endif()
      string(APPEND _map "${_addr} ${CMAKE_MATCH_2}\n")
    endif()
  endforeach()
  file(WRITE "${GUEST_SYM}" "${_map}")
  return()
endif()

include_guard(GLOBAL)

set(_CORVANE_GUEST_MODULE "${CMAKE_CURRENT_LIST_FILE}")
get_filename_component(_CORVANE_GUEST_PSXEXE "${CMAKE_CURRENT_LIST_DIR}/../tools/psxexe.py" ABSOLUTE)

foreach(_tool gcc objcopy nm)
  string(TOUPPER "${_tool}" _var)
  find_program(CORVANE_GUEST_${_var} mipsel-linux-gnu-${_tool})
  if(NOT CORVANE_GUEST_${_var})
    message(FATAL_ERROR
      "mipsel-linux-gnu-${_tool} not found. The guest fixtures are built with the MIPS cross "
      "toolchain (Debian packages gcc-mipsel-linux-gnu and binutils-mipsel-linux-gnu): "
      "run scripts/setup.sh deps.")
  endif()
endforeach()
find_package(Python3 COMPONENTS Interpreter QUIET)
if(NOT Python3_Interpreter_FOUND)
  message(FATAL_ERROR "python3 not found (it writes the guest PS-X EXE files): run scripts/setup.sh deps.")
endif()

# R3000 (MIPS I), no ABI calls or PIC, no small-data section, no FPU, no libc.
set(CORVANE_GUEST_ARCH_FLAGS -march=r3000 -mabi=32 -EL -mno-abicalls -fno-pic -G0
    -msoft-float -mno-llsc)
set(CORVANE_GUEST_COMPILE_FLAGS ${CORVANE_GUEST_ARCH_FLAGS} -O2 -g -ffreestanding
    -fno-builtin -nostdlib -fno-stack-protector -fno-asynchronous-unwind-tables
    -fno-unwind-tables -Wall -Wextra)

function(_corvane_guest_build name exe)
  set(_one LINKER_SCRIPT ADDRESS STACK)
  set(_multi SOURCES COMPILE_OPTIONS INCLUDE_DIRECTORIES LINK_OPTIONS)
  cmake_parse_arguments(PARSE_ARGV 2 G "" "${_one}" "${_multi}")
  if(G_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "guest fixture ${name}: unknown arguments ${G_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT G_SOURCES OR NOT G_LINKER_SCRIPT)
    message(FATAL_ERROR "guest fixture ${name}: SOURCES and LINKER_SCRIPT are required")
  endif()
  if(G_STACK AND NOT exe)
    message(FATAL_ERROR "guest fixture ${name}: STACK applies to corvane_guest_exe only")
  endif()

  set(out "${CMAKE_CURRENT_BINARY_DIR}")
  set(objdir "${out}/guest_${name}.dir")
  get_filename_component(script "${G_LINKER_SCRIPT}" ABSOLUTE)

  set(includes "")
  foreach(dir IN LISTS G_INCLUDE_DIRECTORIES)
    get_filename_component(dir "${dir}" ABSOLUTE)
    list(APPEND includes "-I${dir}")
  endforeach()

  set(objects "")
  set(index 0)
  foreach(src IN LISTS G_SOURCES)
    get_filename_component(src "${src}" ABSOLUTE)
    get_filename_component(base "${src}" NAME)
    set(obj "${objdir}/${index}_${base}.o")
    math(EXPR index "${index} + 1")
    add_custom_command(
      OUTPUT "${obj}"
      COMMAND "${CORVANE_GUEST_GCC}" ${CORVANE_GUEST_COMPILE_FLAGS} ${G_COMPILE_OPTIONS}
              ${includes} -MMD -MF "${obj}.d" -MT "${obj}" -c "${src}" -o "${obj}"
      DEPENDS "${src}"
      DEPFILE "${obj}.d"
      COMMENT "Guest ${name}: compiling ${base}"
      VERBATIM COMMAND_EXPAND_LISTS)
    list(APPEND objects "${obj}")
  endforeach()

  set(relocate "")
  if(G_ADDRESS)
    set(relocate "-Wl,--section-start=.text=${G_ADDRESS}")
  endif()
  add_custom_command(
    OUTPUT "${out}/${name}.elf" "${out}/${name}.bin" "${out}/${name}.sym" "${out}/${name}.map"
    COMMAND "${CORVANE_GUEST_GCC}" ${CORVANE_GUEST_ARCH_FLAGS} -nostdlib -static
            -Wl,--build-id=none -Wl,-T,${script} -Wl,-Map,${out}/${name}.map ${relocate}
            ${G_LINK_OPTIONS} -o "${out}/${name}.elf" ${objects}
    COMMAND "${CORVANE_GUEST_OBJCOPY}" -O binary "${out}/${name}.elf" "${out}/${name}.bin"
    COMMAND "${CMAKE_COMMAND}" -DGUEST_NM=${CORVANE_GUEST_NM} -DGUEST_ELF=${out}/${name}.elf
            -DGUEST_SYM=${out}/${name}.sym -P "${_CORVANE_GUEST_MODULE}"
    DEPENDS ${objects} "${script}" "${_CORVANE_GUEST_MODULE}"
    COMMENT "Guest ${name}: linking ${name}.elf"
    VERBATIM COMMAND_EXPAND_LISTS)

  set(outputs "${out}/${name}.elf" "${out}/${name}.bin" "${out}/${name}.sym")
  if(exe)
    set(stack "")
    if(G_STACK)
      set(stack --sp-base "${G_STACK}")
    endif()
    add_custom_command(
      OUTPUT "${out}/${name}.exe"
      COMMAND "${Python3_EXECUTABLE}" "${_CORVANE_GUEST_PSXEXE}" "${out}/${name}.elf"
              -o "${out}/${name}.exe" ${stack}
      DEPENDS "${out}/${name}.elf" "${_CORVANE_GUEST_PSXEXE}"
      COMMENT "Guest ${name}: writing ${name}.exe"
      VERBATIM COMMAND_EXPAND_LISTS)
    list(APPEND outputs "${out}/${name}.exe")
  endif()

  add_custom_target(guest_${name} ALL DEPENDS ${outputs})
  set_target_properties(guest_${name} PROPERTIES
    CORVANE_GUEST_DIR "${out}"
    CORVANE_GUEST_ELF "${out}/${name}.elf"
    CORVANE_GUEST_BIN "${out}/${name}.bin"
    CORVANE_GUEST_SYM "${out}/${name}.sym")
  if(exe)
    set_target_properties(guest_${name} PROPERTIES CORVANE_GUEST_EXE "${out}/${name}.exe")
  endif()
endfunction()

function(corvane_guest_raw name)
  _corvane_guest_build(${name} FALSE ${ARGN})
endfunction()

function(corvane_guest_exe name)
  _corvane_guest_build(${name} TRUE ${ARGN})
endfunction()

# Checked once every directory is read, when all fixtures named below exist.
function(_corvane_guest_check_dirs target)
  set(first "")
  foreach(fixture IN LISTS ARGN)
    if(NOT TARGET guest_${fixture})
      message(FATAL_ERROR "${target}: no guest fixture named '${fixture}'")
    endif()
    get_target_property(dir guest_${fixture} CORVANE_GUEST_DIR)
    if(first STREQUAL "")
      set(first "${dir}")
    elseif(NOT dir STREQUAL first)
      message(FATAL_ERROR "${target}: guest fixtures ${ARGN} live in different directories")
    endif()
  endforeach()
endfunction()

function(corvane_guest_fixture_dir target)
  if(NOT ARGN)
    message(FATAL_ERROR "corvane_guest_fixture_dir(${target}): name at least one fixture")
  endif()
  foreach(fixture IN LISTS ARGN)
    add_dependencies(${target} guest_${fixture})
  endforeach()
  list(GET ARGN 0 first)
  target_compile_definitions(${target} PRIVATE
    "CORVANE_FIXTURE_DIR=\"$<TARGET_PROPERTY:guest_${first},CORVANE_GUEST_DIR>\"")
  cmake_language(EVAL CODE "
    cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]]
                   CALL _corvane_guest_check_dirs [[${target}]] ${ARGN})")
endfunction()
