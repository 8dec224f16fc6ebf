# Shared build rules: warnings, sanitizers, and one static library per layer.

function(quill_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)
endfunction()

# quill_program(<target>): one of the project's programs (quill and the tools). Their
# C++ runtime is linked in, so that a program maps only the runtime code it uses: that
# takes about a megabyte off its resident memory and a millisecond off its start. The
# sanitizer and fuzz builds keep the shared runtime their instrumentation expects.
function(quill_program target)
  quill_warnings(${target})
  if(NOT QUILL_SANITIZE AND NOT QUILL_FUZZ)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()

if(QUILL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# quill_layer(<name> [DEPS <layer targets>...])
# Builds src/<name>/*.cc into the static library quill_<name>. Headers are included
# as "<name>/file.h" from src/, so every include names the layer it comes from.
function(quill_layer name)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  list(FILTER sources EXCLUDE REGEX "/main\\.cc$")
  if(sources)
    add_library(quill_${name} STATIC ${sources})
    target_include_directories(quill_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(quill_${name} PUBLIC ${L_DEPS})
    quill_warnings(quill_${name})
  else()
    # A layer with headers only so far.
    add_library(quill_${name} INTERFACE)
    target_include_directories(quill_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(quill_${name} INTERFACE ${L_DEPS})
  endif()
endfunction()
