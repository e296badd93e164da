# famconv --check writes the report as the result dialog saves it and the
# findings table, both compared with the files of plausi/make_golden.py;
# a failure leaves an older report as it was.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home/.config)

function(expect_same a b)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${a} ${b} RESULT_VARIABLE differ)
    if(differ)
        message(FATAL_ERROR "${a} and ${b} differ")
    endif()
endfunction()

# The family of years before our era also in German words, as a family file keeps them.
execute_process(COMMAND ${FAMCONV} ${CASES}/ancient.ged ${WORK}/ancient-de.ahn --originator X --language Deutsch
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "famconv ancient.ged in German failed (${rc}): ${err}")
endif()

foreach(name family family-unicode clean ancient ancient-de)
    set(input ${CASES}/${name}.ged)
    if(name STREQUAL "ancient-de")
        set(input ${WORK}/ancient-de.ahn)
    endif()
    execute_process(COMMAND ${FAMCONV} ${input} --check ${WORK}/${name}.txt
                            --findings ${WORK}/${name}.tsv
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "famconv --check ${name} failed (${rc}): ${err}")
    endif()
    expect_same(${CASES}/${name}.report.txt ${WORK}/${name}.txt)
    expect_same(${CASES}/${name}.findings.tsv ${WORK}/${name}.tsv)
endforeach()

# An unreadable family: exit 1, the older report stays.
file(WRITE ${WORK}/old.txt "older report\n")
execute_process(COMMAND ${FAMCONV} ${WORK}/missing.ged --check ${WORK}/old.txt RESULT_VARIABLE rc ERROR_QUIET)
file(READ ${WORK}/old.txt kept)
if(NOT rc EQUAL 1 OR NOT kept STREQUAL "older report\n")
    message(FATAL_ERROR "an unreadable family gave ${rc} and left \"${kept}\"")
endif()

# A report that cannot be written: exit 1 with the program's message.
execute_process(COMMAND ${FAMCONV} ${CASES}/clean.ged --check ${WORK}/no/such/folder/r.txt
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "could not be opened")
    message(FATAL_ERROR "an unwritable report gave ${rc}: ${err}")
endif()

# Usage.
execute_process(COMMAND ${FAMCONV} --check RESULT_VARIABLE rc ERROR_QUIET)
if(NOT rc EQUAL 2)
    message(FATAL_ERROR "usage gave ${rc}")
endif()

# --repair: the sexes follow the parental roles (two corrections, a second
# pass finds nothing); the repaired family repairs to the same bytes.
function(repair from to expected)
    execute_process(COMMAND ${FAMCONV} ${from} ${to} --repair RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR NOT out STREQUAL "${expected}\n")
        message(FATAL_ERROR "famconv --repair ${from} gave ${rc}: \"${out}\" ${err}")
    endif()
endfunction()
repair(${CASES}/swapped.ged ${WORK}/swapped1.ahn "corrections 2 passes 2")
repair(${WORK}/swapped1.ahn ${WORK}/swapped2.ahn "corrections 0 passes 1")
expect_same(${WORK}/swapped1.ahn ${WORK}/swapped2.ahn)
