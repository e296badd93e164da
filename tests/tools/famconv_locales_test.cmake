# The GEDCOM export writes the same dates whatever the locale: a GEDCOM file
# converted to GEDCOM under each locale, and a family file written under one
# locale and exported under the next, give the dates of the input.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home/.config)

function(dates_of file out)
    file(STRINGS ${file} lines REGEX "^2 DATE ")
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

function(convert locale from to)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=${locale} LANG=${locale}
                            ${FAMCONV} ${from} ${to} --originator X
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "famconv ${from} ${to} under ${locale} failed (${rc}): ${err}")
    endif()
endfunction()

dates_of(${INPUT} expected)
# CR LF lines: file(STRINGS) keeps the CR.
string(REPLACE "\r" "" expected "${expected}")
set(locales C.UTF-8 de_DE.UTF-8 en_US.UTF-8)
set(next de_DE.UTF-8 en_US.UTF-8 C.UTF-8)
foreach(i RANGE 2)
    list(GET locales ${i} locale)
    list(GET next ${i} other)
    convert(${locale} ${INPUT} ${WORK}/${locale}.ged)
    convert(${locale} ${INPUT} ${WORK}/${locale}.ahn)
    convert(${other} ${WORK}/${locale}.ahn ${WORK}/${locale}-then-${other}.ged)
    foreach(out ${locale}.ged ${locale}-then-${other}.ged)
        dates_of(${WORK}/${out} got)
        string(REPLACE "\r" "" got "${got}")
        if(NOT got STREQUAL expected)
            message(FATAL_ERROR "${out}: dates differ from the input\n  got:      ${got}\n  expected: ${expected}")
        endif()
    endforeach()
endforeach()
