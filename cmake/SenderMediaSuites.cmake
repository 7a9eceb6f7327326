# sender_media_suites_target(name suite...)
# The target that builds the suites the sanitizer phase of CI runs by their label (scripts/test).
# A suite that is not a target here would not be built, and its tests would stand in the tree as one
# unlabelled "_NOT_BUILT" entry that the run by label passes over without a word: configuring fails
# instead, naming it.
function(sender_media_suites_target name)
  set(missing "")
  foreach(suite IN LISTS ARGN)
    if(NOT TARGET ${suite})
      list(APPEND missing ${suite})
    endif()
  endforeach()
  if(missing)
    list(JOIN missing ", " names)
    message(FATAL_ERROR "${name}: not built in this configuration: ${names}")
  endif()
  add_custom_target(${name})
  add_dependencies(${name} ${ARGN})
endfunction()
