# A date keeps its meaning whatever the language it was written in and the
# language the program runs in: the dates of a GEDCOM file read into a family
# file in German words under de_DE and in English words under en_US (whose
# family file records its own date format), each exported under either
# language, give the dates of the input.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home/.config)

function(dates_of file out)
    file(STRINGS ${file} lines REGEX "^2 DATE ")
    # CR LF lines: file(STRINGS) keeps the CR.
    string(REPLACE "\r" "" lines "${lines}")
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

function(convert locale language from to)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=${locale} LANG=${locale}
                            ${FAMCONV} ${from} ${to} --originator X --language ${language}
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "famconv ${from} ${to} in ${language} under ${locale} failed (${rc}): ${err}")
    endif()
endfunction()

dates_of(${INPUT} expected)
convert(de_DE.UTF-8 Deutsch ${INPUT} ${WORK}/Deutsch.ahn)
convert(en_US.UTF-8 English ${INPUT} ${WORK}/English.ahn)
# Each family file holds the words of its language.
foreach(check "Deutsch;vor " "English;bef\\. ")
    list(GET check 0 family)
    list(GET check 1 word)
    file(STRINGS ${WORK}/${family}.ahn texts REGEX "^${word}")
    if(NOT texts)
        message(FATAL_ERROR "${family}.ahn holds no date with \"${word}\"")
    endif()
endforeach()
foreach(family Deutsch English)
    foreach(language English Deutsch)
        set(out ${family}-in-${language}.ged)
        convert(C.UTF-8 ${language} ${WORK}/${family}.ahn ${WORK}/${out})
        dates_of(${WORK}/${out} got)
        if(NOT got STREQUAL expected)
            message(FATAL_ERROR "${out}: dates differ from the input\n  got:      ${got}\n  expected: ${expected}")
        endif()
    endforeach()
endforeach()
