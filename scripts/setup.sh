#!/usr/bin/env bash
# Prepares a Debian 12 machine for corvane and optionally builds, tests or runs it.
#
#   scripts/setup.sh deps          install packages and the project-local SDL3/libchdr
#   scripts/setup.sh build         deps + configure + build            (default)
#   scripts/setup.sh test          deps + build + ctest, then the suite again built with
#                                  AddressSanitizer and UBSan, and the fuzz targets (clang)
#   scripts/setup.sh run [ARGS]    deps + build + build/app/corvane ARGS (no ARGS: the demo disc)
#
# Environment:
#   CORVANE_DEPS_PREFIX  install prefix for SDL3 and libchdr   (default <repo>/.deps/prefix)
#   CORVANE_DEPS_WORK    downloads, private apt state, builds  (default <repo>/.deps/work)
#   CORVANE_BUILD_DIR    CMake build directory                 (default build)
#   CORVANE_JOBS         parallel build and test jobs          (default: the number of CPUs)
#   CORVANE_FUZZ_SECONDS how long each fuzz target runs in test (default 30)
#   The sanitizer and fuzz builds of the test mode go to <build dir>-asan and <build dir>-fuzz.
#
# Safe to run repeatedly: apt is only touched when a package is missing, and the two
# source builds are skipped while the stamp in the prefix matches their versions.
set -euo pipefail

ROOT=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)
MODE=${1:-build}
if (($# > 0)); then shift; fi

PREFIX=${CORVANE_DEPS_PREFIX:-$ROOT/.deps/prefix}
WORK=${CORVANE_DEPS_WORK:-$ROOT/.deps/work}
BUILD_DIR=${CORVANE_BUILD_DIR:-build}
JOBS=${CORVANE_JOBS:-$(nproc)}
FUZZ_SECONDS=${CORVANE_FUZZ_SECONDS:-30}
STAMP=$PREFIX/.corvane-deps.stamp
# Release whose source packages provide SDL3 and libchdr (neither is in Debian 12).
SOURCE_SUITE=trixie

log() { printf '\033[1m[setup]\033[0m %s\n' "$*" >&2; }
die() { printf '[setup] error: %s\n' "$*" >&2; exit 1; }

case $MODE in
  deps | build | test | run) ;;
  -h | --help | help) sed -n '2,15p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) die "unknown mode '$MODE' (expected deps, build, test or run)" ;;
esac

SUDO=()
if ((EUID != 0)); then
  command -v sudo >/dev/null || die "run as root, or install sudo"
  SUDO=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive

APT_PACKAGES=(
  # toolchain; clang with its sanitizer and fuzzer runtimes and llvm-symbolizer for the
  # test mode's fuzz build
  build-essential cmake ninja-build ccache git pkg-config python3 dpkg-dev
  clang libclang-rt-14-dev llvm
  curl wget ca-certificates xz-utils
  # libraries the project links
  libgtest-dev libgmock-dev libbenchmark-dev libfmt-dev libtoml11-dev libstb-dev
  libwebp-dev libxxhash-dev zlib1g-dev libzstd-dev liblzma-dev libflac-dev
  # guest fixtures (MIPS I cross compiler) and disc/image/audio tools used by tests
  gcc-mipsel-linux-gnu binutils-mipsel-linux-gnu qemu-user-static
  # the tcc tier of the overlay compile command (tests build plain-C libraries with it)
  tcc
  xorriso genisoimage mame-tools xdelta3 zip sox xvfb xdotool
  # texture-pack tests: image fixtures, PNG checks, pixel and hash checks in Python
  imagemagick webp pngcheck python3-pil python3-xxhash
  # debug-server tests: answer checks and listening sockets
  jq iproute2
  # SDL3 build: Mesa/GL, X11, ALSA, PulseAudio, udev, D-Bus
  libgl1-mesa-dri libegl-dev libgl-dev libgles-dev
  libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxfixes-dev libxi-dev
  libxss-dev libxtst-dev libxkbcommon-dev
  libasound2-dev libpulse-dev libudev-dev libdbus-1-dev
)

install_packages() {
  local missing=() pkg
  for pkg in "${APT_PACKAGES[@]}"; do
    if [[ $(dpkg-query -W -f='${db:Status-Abbrev}' "$pkg" 2>/dev/null) != ii* ]]; then
      missing+=("$pkg")
    fi
  done
  if ((${#missing[@]} == 0)); then
    log "all ${#APT_PACKAGES[@]} Debian packages are installed"
    return
  fi
  log "installing ${#missing[@]} Debian packages: ${missing[*]}"
  "${SUDO[@]}" apt-get update
  "${SUDO[@]}" apt-get install -y --no-install-recommends \
    -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold "${missing[@]}"
}

# --- SDL3 and libchdr from the next release's source packages ---------------------------

# Base URI of the Debian archive this machine is configured for (not security, not a
# third-party repository), as apt itself reads it from sources.list(.d).
debian_archive_uri() {
  local codename uri
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [[ -n $codename ]] || die "cannot tell the Debian release from /etc/os-release"
  uri=$(apt-get indextargets --format '$(ORIGIN) $(RELEASE) $(REPO_URI)' 2>/dev/null |
    awk -v c="$codename" '$1 == "Debian" && $2 == c { print $3; exit }')
  if [[ -z $uri ]]; then # no downloaded Release file yet: judge by suite name alone
    uri=$(apt-get indextargets --no-release-info --format '$(RELEASE) $(REPO_URI)' 2>/dev/null |
      awk -v c="$codename" '$1 == c { print $2; exit }')
  fi
  [[ -n $uri ]] || die "no Debian '$codename' source found in the apt configuration"
  echo "${uri%/}"
}

# apt-get/apt-cache options for a private deb-src view of $SOURCE_SUITE; the system's
# own sources and package lists stay untouched.
APTSRC=$WORK/apt
APT_PRIVATE=(
  -o "Dir::Etc::SourceList=$APTSRC/sources/corvane-$SOURCE_SUITE-src.sources"
  -o "Dir::Etc::SourceParts=$APTSRC/sources.d"
  -o "Dir::State::Lists=$APTSRC/lists"
  -o "Dir::Cache=$APTSRC/cache"
  -o "APT::Sandbox::User=root"
)

refresh_source_index() {
  local uri keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  uri=$(debian_archive_uri) || return 1
  mkdir -p "$APTSRC/sources" "$APTSRC/sources.d" "$APTSRC/lists/partial" \
    "$APTSRC/cache/archives/partial" || return 1
  {
    echo "Types: deb-src"
    echo "URIs: $uri"
    echo "Suites: $SOURCE_SUITE"
    echo "Components: main"
    if [[ -r $keyring ]]; then echo "Signed-By: $keyring"; fi
  } >"$APTSRC/sources/corvane-$SOURCE_SUITE-src.sources" || return 1
  apt-get "${APT_PRIVATE[@]}" -qq --error-on=any update >&2 || return 1
  echo "$uri"
}

# Prints "VERSION DIRECTORY ORIG_TARBALL SHA256" for a source package from the (signed)
# Sources index. Only the upstream tarball is used, so a missing Debian diff is harmless.
source_record() {
  apt-cache "${APT_PRIVATE[@]}" showsrc "$1" | awk '
    /^$/ { if (ver != "") exit }
    /^[A-Za-z0-9-]+:/ { field = $1 }
    /^Version:/ { ver = $2 }
    /^Directory:/ { dir = $2 }
    field == "Checksums-Sha256:" && /^ / && $3 ~ /\.orig\.tar\.[a-z0-9]+$/ { sha = $1; file = $3 }
    END { if (ver != "" && file != "") print ver, dir, file, sha }'
}

fetch_verified() { # URL FILE SHA256
  local url=$1 file=$2 sha=$3
  if [[ -f $file ]] && echo "$sha  $file" | sha256sum --quiet -c - 2>/dev/null; then
    return
  fi
  log "downloading $(basename "$file")"
  curl -fsSL --retry 3 -o "$file.part" "$url"
  echo "$sha  $file.part" | sha256sum --quiet -c - || die "checksum mismatch for $url"
  mv "$file.part" "$file"
}

unpack_fresh() { # TARBALL DESTDIR -> prints the unpacked top directory
  rm -rf "$2"
  mkdir -p "$2"
  tar -C "$2" -xf "$1"
  local top=("$2"/*)
  ((${#top[@]} == 1)) && [[ -d ${top[0]} ]] || die "unexpected layout in $1"
  echo "${top[0]}"
}

CCACHE_ARGS=()
if command -v ccache >/dev/null; then
  CCACHE_ARGS=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

build_sdl3() { # SOURCE_DIR
  cmake -S "$1" -B "$1/_build" -G Ninja -Wno-dev "${CCACHE_ARGS[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_INSTALL_LIBDIR=lib \
    -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST_LIBRARY=OFF -DSDL_TESTS=OFF \
    -DSDL_EXAMPLES=OFF -DSDL_INSTALL_DOCS=OFF -DSDL_INSTALL_CPACK=OFF \
    -DSDL_X11=ON -DSDL_WAYLAND=OFF -DSDL_KMSDRM=OFF -DSDL_OPENGL=ON -DSDL_OPENGLES=ON \
    -DSDL_DUMMYVIDEO=ON -DSDL_OFFSCREEN=ON \
    -DSDL_ALSA=ON -DSDL_PULSEAUDIO=ON -DSDL_PIPEWIRE=OFF -DSDL_JACK=OFF -DSDL_SNDIO=OFF \
    -DSDL_OSS=OFF -DSDL_DUMMYAUDIO=ON -DSDL_DISKAUDIO=ON \
    -DSDL_IBUS=OFF -DSDL_LIBURING=OFF -DSDL_HIDAPI_LIBUSB=OFF \
    >"$1/_configure.log" || { tail -40 "$1/_configure.log"; die "SDL3 configure failed"; }
  cmake --build "$1/_build" -j "$JOBS" >"$1/_build.log" 2>&1 ||
    { tail -40 "$1/_build.log"; die "build in $1 failed"; }
  cmake --install "$1/_build" >/dev/null
}

build_chdr() { # SOURCE_DIR
  # The Debian tarball drops the bundled zlib and zstd: link both from the system.
  python3 - "$1/CMakeLists.txt" <<'EOF'
import re, sys
path = sys.argv[1]
text = open(path).read()
zstd = re.compile(r"# zstd\n.*?list\(APPEND CHDR_LIBS libzstd_static\)\n", re.S)
if not zstd.search(text):
    sys.exit("libchdr: bundled zstd block not found in CMakeLists.txt")
text = zstd.sub(
    "# zstd (system)\n"
    "find_package(PkgConfig REQUIRED)\n"
    "pkg_check_modules(ZSTD REQUIRED IMPORTED_TARGET libzstd)\n"
    "list(APPEND PLATFORM_LIBS PkgConfig::ZSTD)\n", text)
text = text.replace("add_subdirectory(tests)", "")
open(path, "w").write(text)
EOF
  cmake -S "$1" -B "$1/_build" -G Ninja "${CCACHE_ARGS[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_INSTALL_LIBDIR=lib \
    -DBUILD_SHARED_LIBS=ON -DINSTALL_STATIC_LIBS=OFF -DWITH_SYSTEM_ZLIB=ON \
    >"$1/_configure.log" || { tail -40 "$1/_configure.log"; die "libchdr configure failed"; }
  cmake --build "$1/_build" -j "$JOBS" >"$1/_build.log" 2>&1 ||
    { tail -40 "$1/_build.log"; die "build in $1 failed"; }
  cmake --install "$1/_build" >/dev/null
}

prefix_is_ours() {
  [[ ! -e $PREFIX ]] || [[ -e $PREFIX/.corvane-deps-prefix ]] || [[ -z $(ls -A "$PREFIX") ]]
}

install_source_deps() {
  local uri sdl chdr want
  if ! uri=$(refresh_source_index); then
    if [[ -f $STAMP ]]; then
      log "cannot refresh the $SOURCE_SUITE source index; keeping the installed build"
      return
    fi
    die "cannot read the $SOURCE_SUITE source index"
  fi
  sdl=$(source_record libsdl3)
  chdr=$(source_record libchdr)
  [[ -n $sdl ]] || die "libsdl3 not found in $SOURCE_SUITE sources"
  [[ -n $chdr ]] || die "libchdr not found in $SOURCE_SUITE sources"
  # The stamp names the source versions and the build recipes: a change to either rebuilds.
  want=$(printf 'libsdl3 %s\nlibchdr %s\nrecipe %s\n' "$sdl" "$chdr" \
    "$(declare -f build_sdl3 build_chdr | sha256sum | cut -c1-16)")
  if [[ -f $STAMP && $(<"$STAMP") == "$want" && -e $PREFIX/lib/libSDL3.so && -e $PREFIX/lib/libchdr.so ]]; then
    log "SDL3 and libchdr are up to date in $PREFIX"
    return
  fi

  prefix_is_ours || die "$PREFIX exists and was not made by this script; choose another CORVANE_DEPS_PREFIX"
  local rec ver dir file sha top
  mkdir -p "$WORK/downloads"
  for rec in "$sdl" "$chdr"; do
    read -r ver dir file sha <<<"$rec"
    fetch_verified "$uri/$dir/$file" "$WORK/downloads/$file" "$sha"
  done

  # Start from an empty prefix so nothing of an older version lingers.
  rm -rf "$PREFIX"
  mkdir -p "$PREFIX"
  touch "$PREFIX/.corvane-deps-prefix"

  read -r ver dir file sha <<<"$sdl"
  log "building SDL3 $ver"
  top=$(unpack_fresh "$WORK/downloads/$file" "$WORK/build/sdl3")
  build_sdl3 "$top"

  read -r ver dir file sha <<<"$chdr"
  log "building libchdr $ver"
  top=$(unpack_fresh "$WORK/downloads/$file" "$WORK/build/chdr")
  build_chdr "$top"

  echo "$want" >"$STAMP"
  log "installed SDL3 and libchdr into $PREFIX"
}

build_project() { # [BUILD_DIR [CMAKE_ARGS...]]
  local dir=${1:-$BUILD_DIR}
  if (($# > 0)); then shift; fi
  cd "$ROOT"
  log "configuring $dir"
  # Debian's python3 (installed above) rather than whichever one PATH offers first.
  cmake -S . -B "$dir" -G Ninja -DCORVANE_DEPS_PREFIX="$PREFIX" \
    -DPython3_EXECUTABLE=/usr/bin/python3 "$@"
  cmake --build "$dir" -j "$JOBS"
}

# The test mode after the plain suite: the whole suite again with AddressSanitizer and
# UBSan (g++), then the fuzz targets built by clang with the same sanitizers, each run
# for FUZZ_SECONDS. Any report ends the run with a failure.
sanitizer_and_fuzz_runs() {
  local asan_dir=$BUILD_DIR-asan fuzz_dir=$BUILD_DIR-fuzz
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/tests/sanitizers/lsan.supp:print_suppressions=0}
  build_project "$asan_dir" -DCORVANE_SANITIZE=ON -DCORVANE_BUILD_BENCH=OFF
  ctest --test-dir "$asan_dir" --output-on-failure -j "$JOBS"

  log "configuring $fuzz_dir (clang)"
  CC=clang CXX=clang++ cmake -S . -B "$fuzz_dir" -G Ninja -DCORVANE_DEPS_PREFIX="$PREFIX" \
    -DPython3_EXECUTABLE=/usr/bin/python3 -DCORVANE_SANITIZE=ON -DCORVANE_BUILD_FUZZ=ON \
    -DCORVANE_BUILD_BENCH=OFF -DCORVANE_FUZZ_SECONDS="$FUZZ_SECONDS"
  cmake --build "$fuzz_dir" -j "$JOBS" --target corvane_fuzz
  ctest --test-dir "$fuzz_dir" --output-on-failure -j "$JOBS" -L fuzz
}

install_packages
install_source_deps

case $MODE in
  deps) ;;
  build) build_project ;;
  test)
    build_project
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS"
    sanitizer_and_fuzz_runs
    ;;
  run)
    build_project
    if [[ -x $BUILD_DIR/app/corvane ]]; then
      if (($# == 0)); then
        # No arguments: play the demo disc the build made (headless, so that it
        # runs on machines without a display).
        set -- --headless --game "$BUILD_DIR/demo/game.toml"
        log "playing the demo disc: $BUILD_DIR/app/corvane $*"
      fi
      exec "$BUILD_DIR/app/corvane" "$@"
    fi
    log "no $BUILD_DIR/app/corvane was built; nothing to run"
    ;;
esac
