# cmake -DSOURCE_DIR=<project root> -P CheckRelativeIncludes.cmake
#
# Fails when a source or header includes a path with a ".." component: such a path climbs
# out of the including file's folder (or out of an include root's link) and so reaches
# headers of libraries the file's target does not link.

if(NOT DEFINED SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(trees engine platform game app tests bench fuzz tools)
set(patterns "")
foreach(tree IN LISTS trees)
  list(APPEND patterns ${SOURCE_DIR}/${tree}/*.h ${SOURCE_DIR}/${tree}/*.cpp)
endforeach()
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${patterns})

set(offences "")
foreach(file IN LISTS files)
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*/)?\\.\\./")
  foreach(include IN LISTS includes)
    string(STRIP "${include}" include)
    string(APPEND offences "\n  ${file}: ${include}")
  endforeach()
endforeach()
if(NOT offences STREQUAL "")
  message(FATAL_ERROR "spell these includes from the project root, without \"..\":${offences}")
endif()
list(LENGTH files count)
message(STATUS "${count} files include nothing through \"..\"")
