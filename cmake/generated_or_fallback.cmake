# cmake -DNOTE=... -DOUTPUT=... -DFALLBACK=... -DCOMMAND=<list> -DENV=<list> -P generated_or_fallback.cmake
# Runs a generator that needs outside data (see generated.cmake). Exit status 77 means the data
# cannot be had: OUTPUT becomes a copy of FALLBACK and the generator's reason stays in NOTE.
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${ENV} HANSCRIBE_SKIP_NOTE=${NOTE} ${COMMAND}
  RESULT_VARIABLE status)
if(status EQUAL 77)
  file(COPY_FILE ${FALLBACK} ${OUTPUT} ONLY_IF_DIFFERENT)
  message(STATUS "${OUTPUT}: a copy of ${FALLBACK} until the data can be had")
elseif(NOT status EQUAL 0)
  message(FATAL_ERROR "${COMMAND} failed: ${status}")
endif()
