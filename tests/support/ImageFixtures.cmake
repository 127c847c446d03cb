# PNG, GIF and BMP pictures that Debian's ImageMagick encodes at build time
# from pictures of our own, for the tests of the thorough check.
include(${CMAKE_CURRENT_LIST_DIR}/FixtureHeader.cmake)
kestrune_fixture_header(KESTRUNE_IMAGE_FIXTURES make_image_fixtures.py ImageFixtures.h)
