# The file system whose reads fail in given ranges runs on the build machine
# itself, not under Wine, so it is built with the machine's own compiler against
# its libfuse3. Without them the tests that need it are skipped, and fail in CI.
find_program(KESTRUNE_HOST_CC NAMES cc gcc)
find_program(KESTRUNE_HOST_PKG_CONFIG NAMES pkg-config)
set(failing_fs "")
if(KESTRUNE_HOST_CC AND KESTRUNE_HOST_PKG_CONFIG)
  # The cross build may point pkg-config at the target's libraries; this asks for the machine's.
  execute_process(COMMAND env -u PKG_CONFIG_LIBDIR -u PKG_CONFIG_PATH -u PKG_CONFIG_SYSROOT_DIR
                          ${KESTRUNE_HOST_PKG_CONFIG} --cflags --libs fuse3
                  OUTPUT_VARIABLE fuse_flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE fuse_found)
  if(fuse_found EQUAL 0)
    separate_arguments(fuse_flags UNIX_COMMAND "${fuse_flags}")
    set(failing_fs ${CMAKE_CURRENT_BINARY_DIR}/failing-reads-fs)
    set(failing_fs_source ${CMAKE_CURRENT_SOURCE_DIR}/fuse/FailingReads.c)
    add_custom_command(OUTPUT ${failing_fs}
                       COMMAND ${KESTRUNE_HOST_CC} -std=gnu11 -O2 -Wall -Wextra -o ${failing_fs} ${failing_fs_source}
                               ${fuse_flags}
                       DEPENDS ${failing_fs_source} VERBATIM)
    add_custom_target(kestrune_failing_fs DEPENDS ${failing_fs})
    add_dependencies(kestrune_test_support kestrune_failing_fs)
  else()
    message(STATUS "libfuse3 not found: the tests of failing reads will be skipped")
  endif()
endif()
target_compile_definitions(kestrune_test_support PRIVATE "KESTRUNE_FAILING_FS=\"${failing_fs}\"")
