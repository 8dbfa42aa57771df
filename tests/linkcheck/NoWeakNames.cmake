# Fails when a library defines one of the system's functions as a weak
# symbol: a weak definition inside a real library can stand in for a missing
# owner, or win over it, depending on link order. Run with -DNM=<nm>
# -DARCHIVES=<a;b;...>.
set(found "")
foreach(archive ${ARCHIVES})
  execute_process(COMMAND ${NM} -g --defined-only ${archive}
    OUTPUT_VARIABLE symbols RESULT_VARIABLE result ERROR_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "could not read the symbols of ${archive}")
  endif()
  string(REPLACE "\n" ";" lines "${symbols}")
  foreach(line ${lines})
    # Weak functions (W) only: C++ inline functions are weak by nature but
    # carry mangled names (_Z...), the compiler's own begin with "__"; weak
    # objects (V) are what some compilers make of C++ inline variables.
    if(line MATCHES "^[0-9a-fA-F]* W ([^_].*|_[^_Z].*)$")
      list(APPEND found "${archive}: ${line}")
    endif()
  endforeach()
endforeach()
if(found)
  string(REPLACE ";" "\n" found "${found}")
  message(FATAL_ERROR "weak definitions inside libraries:\n${found}")
endif()
