# How the project's targets are built: the warnings of each, and one way to
# add a test.

option(FTK2ZEF_WARNINGS_AS_ERRORS "Treat compiler warnings as errors (CI turns this on)" OFF)

# The warnings a target of the project is built with. Set per target, so
# that a project including this one keeps its own. The conversion warnings
# catch a count or an offset that changes sign or loses digits on the way;
# Qt's and GoogleTest's headers come in as system includes, so they are
# held only to their own.
function(ftk_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wconversion -Wsign-conversion -Wshadow)
  if(FTK2ZEF_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# ftk_add_test(NAME SOURCES... [LIBRARIES lib...] [DISCOVERY_TIMEOUT s]
#              [PROPERTIES prop value...])
# A GoogleTest program of the project's tests, linked with the tests'
# support library, each of its cases a CTest test.
function(ftk_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DISCOVERY_TIMEOUT" "SOURCES;LIBRARIES;PROPERTIES")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} ftk_test_support GTest::gtest_main)
  ftk_warnings(${name})
  if(FTK2ZEF_LONG_TESTS)
    target_compile_definitions(${name} PRIVATE FTK2ZEF_LONG_TESTS)
  endif()
  if(NOT arg_DISCOVERY_TIMEOUT)
    set(arg_DISCOVERY_TIMEOUT 10)
  endif()
  if(arg_PROPERTIES)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT ${arg_DISCOVERY_TIMEOUT}
                         PROPERTIES ${arg_PROPERTIES})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT ${arg_DISCOVERY_TIMEOUT})
  endif()
endfunction()
