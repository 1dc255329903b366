# Writes the manual page: runs PROGRAM --man-page into OUTPUT, and leaves no
# half-written page behind when the program fails.
execute_process(COMMAND ${PROGRAM} --man-page OUTPUT_FILE ${OUTPUT}.tmp RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT}.tmp)
  message(FATAL_ERROR "${PROGRAM} --man-page failed: ${status}")
endif()
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
