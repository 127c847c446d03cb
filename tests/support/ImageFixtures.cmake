# PNG, GIF and BMP pictures that Debian's ImageMagick encodes at build time
# from pictures of our own, for the tests of the thorough check.
set(KESTRUNE_IMAGE_FIXTURES ${CMAKE_CURRENT_BINARY_DIR}/generated/ImageFixtures.h)
add_custom_command(OUTPUT ${KESTRUNE_IMAGE_FIXTURES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND python3 ${PROJECT_SOURCE_DIR}/tests/fixtures/make_image_fixtures.py ${KESTRUNE_IMAGE_FIXTURES}
  DEPENDS ${PROJECT_SOURCE_DIR}/tests/fixtures/make_image_fixtures.py ${PROJECT_SOURCE_DIR}/tests/fixtures/byte_arrays.py)
