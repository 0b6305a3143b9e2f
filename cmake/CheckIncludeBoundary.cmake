# cmake -DCOMPILE_COMMANDS=<compile_commands.json> -DPROBE_DIR=<folder> -DLIBRARY=<target>
#       -DALLOWED=<header> -DFORBIDDEN=<header> -P CheckIncludeBoundary.cmake
#
# Compiles two one-line probes with the compile command of one of LIBRARY's own sources:
# one including ALLOWED, which must compile, and one including FORBIDDEN, which must fail
# because the header is not found. The first makes sure a broken command cannot pass as
# a refusal.

foreach(var COMPILE_COMMANDS PROBE_DIR LIBRARY ALLOWED FORBIDDEN)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
if(NOT EXISTS ${COMPILE_COMMANDS})
  message(FATAL_ERROR "${COMPILE_COMMANDS} does not exist: configure with CMAKE_EXPORT_COMPILE_COMMANDS")
endif()

# The file holds one member per line; a library's commands are those writing an object
# into its own CMakeFiles folder.
file(STRINGS ${COMPILE_COMMANDS} lines REGEX "^  \"command\": .* -o [^ ]*CMakeFiles/${LIBRARY}\\.dir/")
set(library_command "")
if(lines)
  list(GET lines 0 member)
  string(REGEX REPLACE ",$" "" member "${member}")
  string(JSON library_command GET "{${member}}" command)
endif()
if(library_command STREQUAL "")
  message(FATAL_ERROR "no source of ${LIBRARY} found in ${COMPILE_COMMANDS}")
endif()

separate_arguments(arguments UNIX_COMMAND "${library_command}")
# Drop the object output and the source; the probe is only checked, not compiled to a file.
set(probe_arguments "")
set(skip_next FALSE)
foreach(argument IN LISTS arguments)
  if(skip_next)
    set(skip_next FALSE)
  elseif(argument STREQUAL "-o" OR argument STREQUAL "-c")
    set(skip_next TRUE)
  else()
    list(APPEND probe_arguments "${argument}")
  endif()
endforeach()

# Runs the library's command on a file holding only `#include "<header>"`.
function(compile_probe header result_var output_var)
  string(MAKE_C_IDENTIFIER "${LIBRARY}_${header}" probe_name)
  set(probe ${PROBE_DIR}/${probe_name}.cpp)
  file(WRITE ${probe} "#include \"${header}\"\n")
  execute_process(COMMAND ${probe_arguments} -fsyntax-only -c ${probe}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${result_var} ${result} PARENT_SCOPE)
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

compile_probe("${ALLOWED}" allowed_result allowed_output)
if(NOT allowed_result EQUAL 0)
  message(FATAL_ERROR "${LIBRARY} cannot compile its own include of ${ALLOWED}, so the probe "
    "proves nothing:\n${allowed_output}")
endif()

compile_probe("${FORBIDDEN}" forbidden_result forbidden_output)
if(forbidden_result EQUAL 0)
  message(FATAL_ERROR "${LIBRARY} can include ${FORBIDDEN}; it must not see that library")
endif()
string(REPLACE "." "\\." forbidden_pattern "${FORBIDDEN}")
if(NOT forbidden_output MATCHES "${forbidden_pattern}: No such file or directory"
   AND NOT forbidden_output MATCHES "'${forbidden_pattern}' file not found")
  message(FATAL_ERROR "${LIBRARY}: including ${FORBIDDEN} failed, but not for want of the "
    "header:\n${forbidden_output}")
endif()
message(STATUS "${LIBRARY} includes ${ALLOWED} and is refused ${FORBIDDEN}")
