# The table of JPEG layouts around the test pictures, which Debian's cjpeg
# encodes at build time from a picture of our own. The unit tests judge the
# layouts; the fuzzers start from them.
set(KESTRUNE_JPEG_FIXTURES ${CMAKE_CURRENT_BINARY_DIR}/generated/JpegFixtures.h)
add_custom_command(OUTPUT ${KESTRUNE_JPEG_FIXTURES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND python3 ${PROJECT_SOURCE_DIR}/tests/fixtures/make_jpeg_fixtures.py ${KESTRUNE_JPEG_FIXTURES}
  DEPENDS ${PROJECT_SOURCE_DIR}/tests/fixtures/make_jpeg_fixtures.py ${PROJECT_SOURCE_DIR}/tests/fixtures/byte_arrays.py)

add_library(kestrune_jpeg_layouts STATIC ${CMAKE_CURRENT_LIST_DIR}/JpegLayouts.cpp ${KESTRUNE_JPEG_FIXTURES})
# The layouts name the verdict each one must get.
target_include_directories(kestrune_jpeg_layouts PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/src
                           PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
