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

# Names are counted without regard to case and put in order by letters under
# every locale, C.UTF-8 too: the statistic of birth names and the name order of
# the family give the same under each.
file(WRITE ${WORK}/names.ged "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n"
    "0 @I1@ INDI\n1 NAME Anna /Zett/\n0 @I2@ INDI\n1 NAME Karl /Schmidt/\n0 @I3@ INDI\n1 NAME Otto /SCHMIDT/\n"
    "0 @I4@ INDI\n1 NAME Emma /schmidt/\n0 @I5@ INDI\n1 NAME Ömer /Özdemir/\n0 @I6@ INDI\n1 NAME Eva /Abel/\n0 TRLR\n")
foreach(locale C.UTF-8 de_DE.UTF-8)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=${locale} LANG=${locale}
                            ${FAMCONV} ${WORK}/names.ged --statistics Geburtsnamen1 ${WORK}/names-${locale}.csv
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "famconv --statistics under ${locale} failed (${rc}): ${err}")
    endif()
    file(STRINGS ${WORK}/names-${locale}.csv lines REGEX "[Ss][Cc][Hh][Mm][Ii][Dd][Tt]")
    list(LENGTH lines count)
    if(NOT count EQUAL 1 OR NOT lines MATCHES "3")
        message(FATAL_ERROR "under ${locale} the three spellings of Schmidt are not one name counted 3: ${lines}")
    endif()
    convert(${locale} ${WORK}/names.ged ${WORK}/names-${locale}.ged)
    file(STRINGS ${WORK}/names-${locale}.ged order REGEX "^1 NAME ")
    set(order-${locale} "${order}")
endforeach()
file(READ ${WORK}/names-C.UTF-8.csv c)
file(READ ${WORK}/names-de_DE.UTF-8.csv de)
if(NOT c STREQUAL de)
    message(FATAL_ERROR "the statistic differs under C.UTF-8:\n${c}\nand de_DE.UTF-8:\n${de}")
endif()
string(FIND "${order-C.UTF-8}" "zdemir" umlaut)
string(FIND "${order-C.UTF-8}" "Zett" z)
if(NOT order-C.UTF-8 STREQUAL order-de_DE.UTF-8 OR umlaut GREATER z)
    message(FATAL_ERROR "name order under C.UTF-8: ${order-C.UTF-8}\nunder de_DE.UTF-8: ${order-de_DE.UTF-8}")
endif()
