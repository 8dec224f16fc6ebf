# Shared build rules: warnings, sanitizers, and one static library per layer.

set(QUILL_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

# quill_warnings(<target>): the warnings every target of the project is built with; with
# QUILL_WERROR they are errors.
function(quill_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wmissing-declarations)
  if(QUILL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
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

# quill_include_check(<target> <file>...): before <target> is built, its files are read
# for includes that reach around the include root of its layer (include_check.cmake);
# one that does stops the build. They are read again whenever one of them changes.
function(quill_include_check target)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.includes)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} "-DFILES=${ARGN}" -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${stamp}
            -P ${QUILL_CMAKE_DIR}/include_check.cmake
    DEPENDS ${ARGN} ${QUILL_CMAKE_DIR}/include_check.cmake
    COMMENT "Checking the includes of ${target}"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
endfunction()

# quill_layer(<name> [DEPS <layer>...])
# Builds src/<name>/*.cc into the static library quill_<name>. Headers are included as
# "<layer>/file.h", so every include names the layer it comes from. A layer does not see
# src/: it gets an include root of its own, a directory of links to itself and to the
# layers below it (those of DEPS and theirs), so that an include of a layer it may not
# use fails to compile, and every file of the folder is held to includes through that
# root (quill_include_check), since one that climbs out of the folder with ".." would
# find the layers beside it. The layers must be declared from the bottom up.
function(quill_layer name)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  set(visible ${name})
  foreach(dep ${L_DEPS})
    get_property(below GLOBAL PROPERTY quill_layer_${dep})
    if(NOT below)
      message(FATAL_ERROR "layer ${name}: ${dep} is not a layer declared before it")
    endif()
    list(APPEND visible ${below})
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set_property(GLOBAL PROPERTY quill_layer_${name} ${visible})
  set_property(GLOBAL APPEND PROPERTY quill_layers ${name})

  set(root ${PROJECT_BINARY_DIR}/include/${name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(layer ${visible})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${layer} ${root}/${layer} SYMBOLIC)
  endforeach()

  list(TRANSFORM L_DEPS PREPEND quill_)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/main\\.cc$")
  if(sources)
    add_library(quill_${name} STATIC ${sources})
    target_include_directories(quill_${name} PUBLIC ${root})
    target_link_libraries(quill_${name} PUBLIC ${L_DEPS})
    quill_warnings(quill_${name})
  else()
    # A layer with headers only so far.
    add_library(quill_${name} INTERFACE)
    target_include_directories(quill_${name} INTERFACE ${root})
    target_link_libraries(quill_${name} INTERFACE ${L_DEPS})
  endif()
  quill_include_check(quill_${name} ${files})
endfunction()
