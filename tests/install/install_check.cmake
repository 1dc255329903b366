# Installs the build BUILD into the empty prefix PREFIX and checks what a user
# gets there: the program runs and tells its version, the manual page holds
# the index command's options, the README is in the documentation folder.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

execute_process(COMMAND ${PREFIX}/bin/korva90 --version RESULT_VARIABLE status
                OUTPUT_VARIABLE version ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "" OR
   NOT version MATCHES "^korva90 [0-9]+\\.[0-9]+\\.[0-9]+( \\(git [^)]+\\))?\n$")
  message(FATAL_ERROR "installed korva90 --version: status ${status}, output \"${version}\", errors \"${errors}\"")
endif()

set(page ${PREFIX}/share/man/man1/korva90.1)
if(NOT EXISTS ${page})
  message(FATAL_ERROR "no manual page ${page}")
endif()
file(READ ${page} text)
foreach(option anode min-significance summary version)
  # roff writes each hyphen as \-
  string(REPLACE "-" "\\-" escaped "--${option}")
  string(FIND "${text}" "${escaped}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the manual page does not name --${option}")
  endif()
endforeach()
# The page as a reader sees it, where man is there to render it.
find_program(MAN man)
if(MAN)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env MANPAGER=cat MANWIDTH=80 ${MAN} -l ${page}
                  RESULT_VARIABLE status OUTPUT_VARIABLE shown ERROR_VARIABLE errors)
  string(FIND "${shown}" "--anode" at)
  if(NOT status EQUAL 0 OR at EQUAL -1 OR NOT errors STREQUAL "")
    message(FATAL_ERROR "man -l ${page}: status ${status}, errors \"${errors}\", shown:\n${shown}")
  endif()
endif()
if(NOT EXISTS ${PREFIX}/share/doc/korva90/README.md)
  message(FATAL_ERROR "no README in ${PREFIX}/share/doc/korva90")
endif()
file(REMOVE_RECURSE ${PREFIX})
