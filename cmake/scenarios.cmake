# What a scenario's test asks of ctest, which make test runs once over every build: see "Running the tests" in
# docs/lab.md.
include(${CMAKE_CURRENT_LIST_DIR}/cores.cmake)

# The number of switches that a scenario file plays: s1..sN of its ring or chain, and every switch that it declares.
function(scenario_switches file result)
  file(STRINGS ${file} lines REGEX "^(ring|chain|switch) ")
  set(names "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^(ring|chain) ([0-9]+)")
      foreach(id RANGE 1 ${CMAKE_MATCH_2})
        list(APPEND names s${id})
      endforeach()
    elseif(line MATCHES "^switch ([^ ]+)")
      list(APPEND names ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(LENGTH names count)
  set(${result} ${count} PARENT_SCOPE)
endfunction()

# Memory for a test that plays SWITCHES switches, in MB of the resource "memory" (the Makefile writes how much the
# machine has). A sanitizer's switch holds far more than any other test: the address sanitizer's up to 180 MB by the
# end of a soak, 160 MB on average in a stack of 16 (with the lab's smaller quarantine, see lab/runner/process.cpp;
# 400 MB without it), the thread sanitizer's up to 110 MB. The switches of the other builds hold 10 MB or less each,
# which the margin that the Makefile leaves covers.
function(scenario_memory test switches)
  if(SWARM_CPU STREQUAL sanitize)
    math(EXPR megabytes "180 * ${switches}")
  elseif(SWARM_CPU STREQUAL tsan)
    math(EXPR megabytes "110 * ${switches}")
  else()
    return()
  endif()
  set_tests_properties(${test} PROPERTIES RESOURCE_GROUPS memory:${megabytes})
endfunction()

# A real-time scenario takes what its file plays, however fast the switches are (COST: its time in seconds within make
# test), mostly waiting: a third of a core or less natively, two thirds under a sanitizer or qemu. One whose readers
# query the library without pause takes more: up to 0.8 of a core under qemu, and under the thread sanitizer, whose
# reports tools/threads then judges, 1.8. The thirds of a core that wait (test_waits) are shared out in make test
# apart from the whole cores of the runs in simulated time; a build's ctest without build/resources.json counts the
# processors.
function(real_time_scenario test file)
  get_filename_component(name ${file} NAME)
  set(cost 50)
  if(name STREQUAL configuration-clash.lab)
    set(cost 80)
  elseif(name STREQUAL failover.lab OR name STREQUAL switchover.lab)
    set(cost 200)
  elseif(name STREQUAL upgrade.lab)
    set(cost 300)
  endif()
  set(cores 1)
  file(STRINGS ${file} readers REGEX "readers=")
  if(SWARM_CPU STREQUAL native)
    set(thirds 1)
  else()
    set(thirds 2)
  endif()
  if(readers)
    math(EXPR thirds "${thirds} + 1")
    if(SWARM_CPU STREQUAL tsan)
      set(cores 2)
      set(thirds 6)
    endif()
  endif()
  test_waits(${test} ${thirds})
  set_tests_properties(${test} PROPERTIES COST ${cost} PROCESSORS ${cores})
endfunction()
