# SQLite, linked statically into both programs. Debian ships no build of it for
# Windows: scripts/sqlite-amalgamation.sh makes its one-file source from Debian's
# source package once, kept in KESTRUNE_SQLITE_DIR, and it is cross-compiled here.
set(KESTRUNE_SQLITE_DIR ${CMAKE_BINARY_DIR}/sqlite CACHE PATH
    "Where Debian's source package of SQLite and the amalgamation made from it are kept")
execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/sqlite-amalgamation.sh ${KESTRUNE_SQLITE_DIR}
                COMMAND_ERROR_IS_FATAL ANY)
set(KESTRUNE_SQLITE_AMALGAMATION ${KESTRUNE_SQLITE_DIR}/amalgamation)
# A new pin, or a stamp that is gone, makes the next build configure again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/scripts/sqlite-amalgamation.sh ${KESTRUNE_SQLITE_AMALGAMATION}/made-from)

# The second build of tests/release keeps using the first build's folder: mapped
# to one name, sqlite3.c and sqlite3.h are the same to the compiler in both.
add_compile_options(-ffile-prefix-map=${KESTRUNE_SQLITE_AMALGAMATION}/=sqlite/)

add_library(sqlite3 STATIC ${KESTRUNE_SQLITE_AMALGAMATION}/sqlite3.c)
target_include_directories(sqlite3 SYSTEM PUBLIC ${KESTRUNE_SQLITE_AMALGAMATION})
# One connection used by one thread at a time, from one process, loading no
# extensions: multi-thread mode (no lock around each connection), no shared
# cache, no loading of libraries, no count of the memory in use (a lock on
# every allocation). Strings in double quotes are never taken for names.
# Without what nothing here uses: deprecated calls, the declared types of
# result columns, LIKE on blobs.
target_compile_definitions(sqlite3 PRIVATE
  SQLITE_THREADSAFE=2
  SQLITE_DEFAULT_MEMSTATUS=0
  SQLITE_OMIT_SHARED_CACHE
  SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_OMIT_DEPRECATED
  SQLITE_OMIT_DECLTYPE
  SQLITE_DQS=0
  SQLITE_LIKE_DOESNT_MATCH_BLOBS
)
# SQLite's own code, not ours: its warnings are not ours to mend. -O2, as
# SQLite's own builds: -O3 makes it a fifth larger and takes half as long again
# to compile, twice in each run of the tests.
target_compile_options(sqlite3 PRIVATE -w $<$<CONFIG:Release>:-O2>)
