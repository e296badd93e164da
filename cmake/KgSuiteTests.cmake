# Run after a test program is linked: lists its tests and writes a ctest file
# with one entry per test suite, so that each process start (sanitizer set-up,
# Qt's libraries, the leak check at exit) serves a whole suite. A test whose
# suite or own name ends in "Slow" gets an entry of its own with the label
# `slow`, as does one named in the list SLOW (tests/slow.txt).
#   cmake -D EXE=… -D OUT=… -D WORKDIR=… -D SLOW=… -P KgSuiteTests.cmake
cmake_policy(SET CMP0057 NEW) # if(... IN_LIST ...) in script mode
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${EXE}" --gtest_list_tests
    OUTPUT_VARIABLE listing RESULT_VARIABLE result ERROR_VARIABLE errors TIMEOUT 60)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${result}):\n${errors}")
endif()

set(measured)
if(SLOW AND EXISTS "${SLOW}")
    file(STRINGS "${SLOW}" measured REGEX "^[^#]")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite "")
foreach(line IN LISTS lines)
    string(REGEX REPLACE " *#.*$" "" line "${line}")
    if(line STREQUAL "")
        continue()
    endif()
    if(line MATCHES "^  +(.+)$")
        set(test "${CMAKE_MATCH_1}")
        if(suite MATCHES "Slow$" OR test MATCHES "Slow$" OR "${suite}.${test}" IN_LIST measured)
            list(APPEND slow_${suite} "${test}")
        else()
            set(fast_${suite} TRUE)
        endif()
    elseif(line MATCHES "^([^ ].*)\\.$")
        set(suite "${CMAKE_MATCH_1}")
        list(APPEND suites "${suite}")
    endif()
endforeach()

set(script "")
macro(kg_entry name filter labels)
    string(APPEND script "add_test([==[${name}]==] \"${EXE}\" [==[--gtest_filter=${filter}]==])\n")
    string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY \"${WORKDIR}\""
                         " ENVIRONMENT QT_QPA_PLATFORM=offscreen${labels})\n")
endmacro()
foreach(suite IN LISTS suites)
    if(fast_${suite})
        # The suite's entry leaves out every test that has an entry of its own.
        set(negative "${suite}.*Slow")
        foreach(test IN LISTS slow_${suite})
            if(NOT test MATCHES "Slow$")
                string(APPEND negative ":${suite}.${test}")
            endif()
        endforeach()
        kg_entry("${suite}" "${suite}.*-${negative}" "")
    endif()
    foreach(test IN LISTS slow_${suite})
        kg_entry("${suite}.${test}" "${suite}.${test}" " LABELS slow")
    endforeach()
endforeach()
file(WRITE "${OUT}" "${script}")
