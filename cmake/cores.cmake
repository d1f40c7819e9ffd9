# What each test asks of the cores, as ctest's resource "cores" in thirds of a core, which make test shares out among
# the tests of every build (see "Running the tests" in docs/lab.md): a whole core, but for a test that says less, or
# more, by test_cores(). Each folder that adds tests includes this file; at the end of the folder every test of it is
# given its cores, beside the memory that it asks for (scenario_memory in cmake/scenarios.cmake). The tests that
# GoogleTest finds are given theirs by SWARM_TEST_CORES.
set(SWARM_TEST_CORES RESOURCE_GROUPS cores:3)

function(test_cores test thirds)
  set_property(DIRECTORY APPEND PROPERTY SWARM_CORES "${test}=${thirds}")
endfunction()

function(give_tests_cores)
  get_property(tests DIRECTORY PROPERTY TESTS)
  get_property(asked DIRECTORY PROPERTY SWARM_CORES)
  foreach(test IN LISTS tests)
    set(thirds 3)
    foreach(entry IN LISTS asked)
      string(FIND "${entry}" "=" split REVERSE)
      string(SUBSTRING "${entry}" 0 ${split} name)
      if(name STREQUAL test)
        math(EXPR split "${split} + 1")
        string(SUBSTRING "${entry}" ${split} -1 thirds)
      endif()
    endforeach()
    get_test_property(${test} RESOURCE_GROUPS groups)
    if(groups)
      set(groups "cores:${thirds},${groups}")
    else()
      set(groups "cores:${thirds}")
    endif()
    set_tests_properties(${test} PROPERTIES RESOURCE_GROUPS "${groups}")
  endforeach()
endfunction()

get_property(deferred DIRECTORY PROPERTY SWARM_CORES_GIVEN)
if(NOT deferred)
  set_property(DIRECTORY PROPERTY SWARM_CORES_GIVEN TRUE)
  cmake_language(DEFER CALL give_tests_cores)
endif()
