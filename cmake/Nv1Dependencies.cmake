# Every third-party library the project links. scripts/install-deps.sh installs them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(PNG REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(CURL REQUIRED)
find_package(nlohmann_json 3 REQUIRED CONFIG)
pkg_check_modules(FRIBIDI REQUIRED IMPORTED_TARGET fribidi)
# The JSON parser of the package manifest (Debian's libsimdjson-dev).
pkg_check_modules(SIMDJSON REQUIRED IMPORTED_TARGET simdjson)
# Text is drawn from FreeType faces of the font files; HarfBuzz shapes it. These three and the
# subsetter are opened at run time (engine/platform/TextLibraries.h): their headers only.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
# nv1-pack cuts the CJK fonts down to the characters the game's texts use.
pkg_check_modules(HARFBUZZ_SUBSET REQUIRED IMPORTED_TARGET harfbuzz-subset)
# The local pay server's HTTP listeners (and the HTTP client's tests); flags from its pkg-config file.
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

find_path(NV1_STB_INCLUDE_DIR stb/stb_image.h REQUIRED)

if(NV1_BUILD_TESTS)
  find_package(GTest REQUIRED CONFIG)
  include(GoogleTest)
endif()
if(NV1_BUILD_BENCH)
  find_package(benchmark REQUIRED CONFIG)
endif()
