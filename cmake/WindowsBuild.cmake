# What the Windows build takes from the build machine instead of a Windows package manager:
# GoogleTest compiled from Debian's source package for the target, and the header-only
# CLI11 and nlohmann_json. Their headers are offered through a folder of their own, never
# through the host's /usr/include, whose C library headers would shadow the target's.

set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
set(host_configs ${CMAKE_BINARY_DIR}/host-configs)

# krv68_host_header_package(PACKAGE TARGET HEADER_DIR): an imported target for a header-only
# package found under the host's /usr/include, and a config file that find_package accepts.
function(krv68_host_header_package package target header_dir)
  if(NOT EXISTS /usr/include/${header_dir})
    message(FATAL_ERROR "${package} headers not found in /usr/include/${header_dir}")
  endif()
  file(MAKE_DIRECTORY ${host_headers} ${host_configs}/${package})
  file(CREATE_LINK /usr/include/${header_dir} ${host_headers}/${header_dir} SYMBOLIC)
  file(WRITE ${host_configs}/${package}/${package}Config.cmake
    "if(NOT TARGET ${target})\n"
    "  add_library(${target} INTERFACE IMPORTED)\n"
    "  set_target_properties(${target} PROPERTIES\n"
    "    INTERFACE_INCLUDE_DIRECTORIES \"${host_headers}\")\n"
    "endif()\n")
  set(${package}_DIR ${host_configs}/${package} CACHE PATH "" FORCE)
endfunction()

krv68_host_header_package(CLI11 CLI11::CLI11 CLI)
krv68_host_header_package(nlohmann_json nlohmann_json::nlohmann_json nlohmann)

if(KRV68_TESTS)
  set(googletest_source /usr/src/googletest CACHE PATH "GoogleTest sources to build for Windows")
  if(NOT EXISTS ${googletest_source}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest sources not found in ${googletest_source} (Debian: googletest)")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${googletest_source} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
