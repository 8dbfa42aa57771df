# Fails when the program holds a stand-in's own name: it must link the real
# owners, not the stand-in libraries of the layers that exist. Run with
# -DNM=<nm> -DPROGRAM=<file> -DNAMES=<a;b;...>.
execute_process(COMMAND ${NM} ${PROGRAM} OUTPUT_VARIABLE symbols RESULT_VARIABLE result ERROR_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "could not read the symbols of ${PROGRAM}")
endif()
set(found "")
foreach(name ${NAMES})
  # Anywhere in a symbol: mangled names carry it after a length.
  string(FIND "${symbols}" "${name}" at)
  if(NOT at EQUAL -1)
    list(APPEND found ${name})
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "${PROGRAM} holds stand-in names: ${found}")
endif()
