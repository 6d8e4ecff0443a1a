# One place for the project's warnings; every target of ours calls it.
function(kh_set_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wshadow -Wconversion -Wsign-conversion -Wmissing-declarations
    -Wnon-virtual-dtor -Woverloaded-virtual
    # NOTE: GCC 12 reports false -Wrestrict warnings inside libstdc++'s string code at -O3.
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
  if(KH_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# kh_add_library(name SOURCES ... DEPS ...): a static library of one folder, whose
# headers are included from its include root: INCLUDE_ROOT, else the KH_INCLUDE_ROOT its
# layer sets (the engine's, the game's, the host's, the tools'). The repository root is
# never one.
function(kh_add_library name)
  cmake_parse_arguments(ARG "SHARED" "INCLUDE_ROOT" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(ARG_SHARED)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  if(NOT ARG_INCLUDE_ROOT)
    set(ARG_INCLUDE_ROOT ${KH_INCLUDE_ROOT})
  endif()
  if(NOT ARG_INCLUDE_ROOT OR ARG_INCLUDE_ROOT STREQUAL PROJECT_SOURCE_DIR)
    message(FATAL_ERROR "${name}: no include root of its own (the repository root is none)")
  endif()
  target_include_directories(${name} PUBLIC ${ARG_INCLUDE_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  kh_set_warnings(${name})
endfunction()
