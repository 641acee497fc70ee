# Everything comes from Debian's packages (scripts/setup installs them); nothing is fetched.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)

# Bullet's collision world and LinearMath only; no dynamics.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

# Recast/Detour ships no CMake or pkg-config files on Debian.
find_path(RECAST_INCLUDE_DIR DetourCrowd.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(zorby_recast INTERFACE)
target_include_directories(zorby_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(zorby_recast INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})

find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

if(ZORBY_TESTS)
  find_package(GTest REQUIRED)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
if(ZORBY_BENCH)
  find_package(benchmark REQUIRED)
endif()
