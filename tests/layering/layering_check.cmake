# Builds each probe target named in PROBES (<target>=<header>, separated by commas) and
# requires every one to fail for want of its header: the layer it is built for does not
# see that header, or its include check refuses the path that names it.
#   cmake -DBUILD_DIR=... -DPROBES=... -P layering_check.cmake
string(REPLACE "," ";" probes "${PROBES}")
foreach(probe ${probes})
  string(REPLACE "=" ";" parts ${probe})
  list(GET parts 0 target)
  list(GET parts 1 header)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
                  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE result)
  if(result EQUAL 0)
    message(FATAL_ERROR "${target} compiled: the layer can include ${header}")
  endif()
  string(FIND "${out}" "${header}: No such file or directory" gcc)
  string(FIND "${out}" "'${header}' file not found" clang)
  string(FIND "${out}" "error: #include \"${header}\" " check)
  if(gcc EQUAL -1 AND clang EQUAL -1 AND check EQUAL -1)
    message(FATAL_ERROR "${target} failed, but not for want of ${header}:\n${out}")
  endif()
endforeach()
