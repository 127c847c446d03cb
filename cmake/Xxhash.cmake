# xxHash, header only (XXH_INLINE_ALL), from Debian's libxxhash-dev. The cross
# compiler does not search /usr/include and must not see its Linux headers:
# xxhash.h alone, which includes only standard headers, is copied into the build
# folder. The native build of the fuzzers finds it where it is.
find_file(KESTRUNE_XXHASH_H xxhash.h PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_library(xxhash INTERFACE)
target_compile_definitions(xxhash INTERFACE XXH_INLINE_ALL)
if(CMAKE_CROSSCOMPILING)
  configure_file(${KESTRUNE_XXHASH_H} ${CMAKE_BINARY_DIR}/xxhash/xxhash.h COPYONLY)
  target_include_directories(xxhash SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/xxhash)
endif()
