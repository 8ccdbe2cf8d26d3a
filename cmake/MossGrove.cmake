# Project-wide flags and the helpers every folder uses.

set(MG_WARNINGS -Wall -Wextra)
if(MG_WERROR)
  list(APPEND MG_WARNINGS -Werror)
endif()
add_compile_options(${MG_WARNINGS})

if(MG_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(MG_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT MG_SANITIZE STREQUAL "")
  message(FATAL_ERROR "MG_SANITIZE must be empty, address or thread, not '${MG_SANITIZE}'")
endif()

if(MG_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "MG_FUZZ needs clang (use the 'fuzz' preset)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Where built data files land, and where screenshots and benchmark output go.
set(MG_DATA_OUT ${PROJECT_BINARY_DIR}/data)
set(MG_ARTIFACTS ${PROJECT_BINARY_DIR}/artifacts)
file(MAKE_DIRECTORY ${MG_DATA_OUT} ${MG_ARTIFACTS})

# mg_library(<target> FOLDERS <folder>... [DEPS ...]): a static library of every .cpp directly in the
# folders. A library with no sources yet is an interface library, so the tree builds at every step.
function(mg_library target)
  cmake_parse_arguments(ARG "" "" "FOLDERS;DEPS" ${ARGN})
  set(srcs)
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()
