# Libraries that can see only what they link.
#
# Includes are spelled from the project root ("engine/scene/GameObject.h"), but the project
# root is never an include folder. Instead each library gets its own include root in the
# build tree, holding symbolic links to just its own source folders, and exports it to the
# targets that link it. A file therefore finds the headers of its own library and of the
# libraries its target links, and a wrong-way include fails with "No such file".
#
# Quoted includes also search the including file's own folder; that only ever reaches the
# file's own library, unless the path climbs out with "..", which the include-boundary
# tests refuse.

set(VANTARO_INCLUDE_ROOTS ${PROJECT_BINARY_DIR}/include)

# Gives `target` the include root that shows exactly `folders` (relative to the project
# root), rebuilt from scratch at every configure so that a folder taken off the list
# disappears from it. Removing the root deletes the links, never what they point to.
function(vantaro_include_root target)
  set(root ${VANTARO_INCLUDE_ROOTS}/${target})
  file(REMOVE_RECURSE ${root})
  foreach(folder IN LISTS ARGN)
    if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${folder})
      message(FATAL_ERROR "${target}: source folder '${folder}' does not exist")
    endif()
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    set_property(GLOBAL APPEND PROPERTY VANTARO_LIBRARY_FOLDERS ${folder})
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# vantaro_layer_library(name FOLDERS folder... [EXCLUDE folder...] [PUBLIC lib...] [PRIVATE lib...])
#
# A static library of every .cpp under `folders` but not under EXCLUDE (an interface
# library while there is none), with its include root. PUBLIC names the libraries whose
# headers the library's own headers include; PRIVATE those that only its sources include.
function(vantaro_layer_library name)
  cmake_parse_arguments(arg "" "" "FOLDERS;EXCLUDE;PUBLIC;PRIVATE" ${ARGN})
  if(NOT arg_FOLDERS)
    message(FATAL_ERROR "${name}: no FOLDERS given")
  endif()
  set(sources "")
  foreach(folder IN LISTS arg_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(folder IN LISTS arg_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${folder}/")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${arg_PUBLIC})
  endif()
  vantaro_include_root(${name} ${arg_FOLDERS})
endfunction()

# Fails the configure when a .cpp under `trees` belongs to no library's folders, so that a
# new subsystem folder is not silently left out of the build.
function(vantaro_check_every_source_built)
  get_property(folders GLOBAL PROPERTY VANTARO_LIBRARY_FOLDERS)
  foreach(tree IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
      ${PROJECT_SOURCE_DIR}/${tree}/*.cpp)
    foreach(source IN LISTS found)
      set(owned FALSE)
      foreach(folder IN LISTS folders)
        string(FIND "${source}" "${folder}/" at)
        if(at EQUAL 0)
          set(owned TRUE)
          break()
        endif()
      endforeach()
      if(NOT owned)
        message(FATAL_ERROR "${source} belongs to no library: give its folder a "
          "CMakeLists.txt with vantaro_layer_library and add it to its parent's list")
      endif()
    endforeach()
  endforeach()
endfunction()
