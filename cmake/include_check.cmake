# Reads the files of a layer for includes that reach around its include root: a path
# that climbs with "..", which the compiler looks up from the including file's own
# folder and so finds any layer beside it, or an absolute path. Each is named as a
# compiler names an error, and the check fails; otherwise it touches STAMP.
#   cmake -DFILES=<file;...> -DROOT=<source dir> -DSTAMP=<file> -P include_check.cmake
set(include_line "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)([>\"])")
set(found 0)
foreach(file IN LISTS FILES)
  file(STRINGS ${file} includes ENCODING UTF-8 REGEX "${include_line}")
  foreach(line IN LISTS includes)
    if(NOT line MATCHES "${include_line}")
      continue()
    endif()
    set(path ${CMAKE_MATCH_2})
    set(named "${CMAKE_MATCH_1}${path}${CMAKE_MATCH_3}")
    if(path MATCHES "^/")
      set(why "names an absolute path")
    elseif(path MATCHES "(^|/)\\.\\.(/|$)")
      set(why "climbs out of the layer's folder")
    else()
      continue()
    endif()
    # The line number, for an editor to go to.
    file(READ ${file} text)
    string(FIND "${text}" "${line}" at)
    string(SUBSTRING "${text}" 0 ${at} before)
    string(REGEX MATCHALL "\n" breaks "${before}")
    list(LENGTH breaks number)
    math(EXPR number "${number} + 1")
    file(RELATIVE_PATH name ${ROOT} ${file})
    message(NOTICE "${name}:${number}: error: #include ${named} ${why}: a header is included as "
                   "\"<layer>/file.h\", from this layer or one it builds on")
    math(EXPR found "${found} + 1")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "${found} of the includes reach around the layer's include root")
endif()
file(TOUCH ${STAMP})
