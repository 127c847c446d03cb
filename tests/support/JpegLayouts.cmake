# The table of JPEG layouts around the test pictures, which Debian's cjpeg
# encodes at build time from a picture of our own. The unit tests judge the
# layouts; the fuzzers start from them.
include(${CMAKE_CURRENT_LIST_DIR}/FixtureHeader.cmake)
kestrune_fixture_header(KESTRUNE_JPEG_FIXTURES make_jpeg_fixtures.py JpegFixtures.h)

add_library(kestrune_jpeg_layouts STATIC ${CMAKE_CURRENT_LIST_DIR}/JpegLayouts.cpp ${KESTRUNE_JPEG_FIXTURES})
# The layouts name the verdict each one must get.
target_include_directories(kestrune_jpeg_layouts PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/src
                           PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
