# kh_link_for_programs(target lib...): links every object of the given static libraries
# into `target` and exports their symbols, so that a level program opened at run time
# resolves the engine's and the game's classes against the one copy the target carries
# (one set of process-wide services, one class registry).
function(kh_link_for_programs target)
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  set(archives "")
  foreach(lib ${ARGN})
    list(APPEND archives "$<TARGET_FILE:${lib}>")
  endforeach()
  target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${archives} "LINKER:--no-whole-archive")
endfunction()
