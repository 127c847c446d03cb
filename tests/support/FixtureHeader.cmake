# Pictures that Debian's encoders make at build time from pictures of our own,
# written by a script of tests/fixtures/ into a header of byte arrays:
#   kestrune_fixture_header(VARIABLE script.py Header.h)
# sets VARIABLE to the header's path, to be named among a target's sources.
function(kestrune_fixture_header variable script header)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/generated/${header})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
    COMMAND python3 ${PROJECT_SOURCE_DIR}/tests/fixtures/${script} ${output}
    DEPENDS ${PROJECT_SOURCE_DIR}/tests/fixtures/${script} ${PROJECT_SOURCE_DIR}/tests/fixtures/byte_arrays.py)
  set(${variable} ${output} PARENT_SCOPE)
endfunction()
