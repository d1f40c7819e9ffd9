# What each test asks of the cores, as ctest's resource "cores" in thirds of a core, which make test shares out among
# the tests of every build (see "Running the tests" in docs/lab.md): a whole core, but for a test that says less, or
# more, by test_cores(). Each folder that adds tests includes this file; at the end of the folder every test of it is
# given its cores, beside the memory that it asks for (scenario_memory in cmake/scenarios.cmake). The tests that
# GoogleTest finds are given theirs by SWARM_TEST_CORES.
set(SWARM_TEST_CORES RESOURCE_GROUPS cores:3)

function(test_cores test thirds)
  set_property(DIRECTORY APPEND PROPERTY SWARM_CORES "${test}=${thirds}")
endfunction()

# A test that mostly waits, as a real-time scenario does, asks for its thirds of a core from the resource "waits"
# instead: taken from "cores", a few thirds of many cores would leave no core whole for a run in simulated time.
function(test_waits test thirds)
  set_property(DIRECTORY APPEND PROPERTY SWARM_WAITS "${test}")
  test_cores(${test} ${thirds})
endfunction()

function(give_tests_cores)
  get_property(tests DIRECTORY PROPERTY TESTS)
  get_property(asked DIRECTORY PROPERTY SWARM_CORES)
  get_property(waiting DIRECTORY PROPERTY SWARM_WAITS)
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
    set(pool cores)
    if(test IN_LIST waiting AND thirds LESS 3)
      set(pool waits)
    endif()
    # Each id of "cores" is one core of three thirds: a test that asks for more takes whole cores, one group each.
    set(whole "")
    if(thirds GREATER 3)
      math(EXPR rest "${thirds} % 3")
      if(NOT rest EQUAL 0)
        message(FATAL_ERROR "${test} asks for ${thirds} thirds of a core: more than one core is asked for in whole cores")
      endif()
      math(EXPR count "${thirds} / 3 - 1")
      set(thirds 3)
      foreach(index RANGE 1 ${count})
        string(APPEND whole ";cores:3")
      endforeach()
    endif()
    get_test_property(${test} RESOURCE_GROUPS groups)
    if(groups)
      set(groups "${pool}:${thirds},${groups}${whole}")
    else()
      set(groups "${pool}:${thirds}${whole}")
    endif()
    set_tests_properties(${test} PROPERTIES RESOURCE_GROUPS "${groups}")
  endforeach()
endfunction()

get_property(deferred DIRECTORY PROPERTY SWARM_CORES_GIVEN)
if(NOT deferred)
  set_property(DIRECTORY PROPERTY SWARM_CORES_GIVEN TRUE)
  cmake_language(DEFER CALL give_tests_cores)
endif()
