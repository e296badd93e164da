# famconv reproduces family files written by the program byte for byte, takes
# families through tables and back, and fails with the reader's message on a
# file of neither kind.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home/.config)

function(convert from to)
    execute_process(COMMAND ${FAMCONV} ${from} ${to} RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "famconv ${from} ${to} failed (${rc}): ${err}")
    endif()
endfunction()

function(expect_same a b)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${a} ${b} RESULT_VARIABLE differ)
    if(differ)
        message(FATAL_ERROR "${a} and ${b} differ")
    endif()
endfunction()

foreach(name empty siblings partners)
    convert(${GOLDEN}/${name}.ahn ${WORK}/${name}.ahn)
    expect_same(${GOLDEN}/${name}.ahn ${WORK}/${name}.ahn)
endforeach()

# A person without sex code gets one on loading; after that the file stays as it is.
convert(${GOLDEN}/media.ahn ${WORK}/media1.ahn)
convert(${WORK}/media1.ahn ${WORK}/media2.ahn)
expect_same(${WORK}/media1.ahn ${WORK}/media2.ahn)

# Through a table and back: what the table holds survives every further round
# (the first round sorts the family by name).
foreach(name siblings partners media)
    convert(${GOLDEN}/${name}.ahn ${WORK}/${name}.1.csv)
    convert(${WORK}/${name}.1.csv ${WORK}/${name}.2.ahn)
    convert(${WORK}/${name}.2.ahn ${WORK}/${name}.3.csv)
    convert(${WORK}/${name}.3.csv ${WORK}/${name}.4.ahn)
    convert(${WORK}/${name}.4.ahn ${WORK}/${name}.5.csv)
    expect_same(${WORK}/${name}.2.ahn ${WORK}/${name}.4.ahn)
    expect_same(${WORK}/${name}.3.csv ${WORK}/${name}.5.csv)
endforeach()

# The type codes choose the variant: 210 UTF-16 with its byte-order mark, 110 ANSI; either reads back.
foreach(type 110 210)
    execute_process(COMMAND ${FAMCONV} ${GOLDEN}/partners.ahn ${WORK}/partners.${type}.txt --type ${type}
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "famconv --type ${type} failed (${rc}): ${err}")
    endif()
    file(READ ${WORK}/partners.${type}.txt head LIMIT 2 HEX)
    if((type EQUAL 210) AND NOT head STREQUAL "fffe" OR (type EQUAL 110) AND NOT head STREQUAL "2252")
        message(FATAL_ERROR "the table of type ${type} begins with ${head}")
    endif()
    file(COPY_FILE ${WORK}/partners.${type}.txt ${WORK}/partners.${type}.csv)
    convert(${WORK}/partners.${type}.csv ${WORK}/partners.${type}.ahn)
    expect_same(${WORK}/partners.2.ahn ${WORK}/partners.${type}.ahn)
endforeach()

# A text file is no table: the reader's message, no output.
file(WRITE ${WORK}/notes.csv "Dear diary;today\n")
execute_process(COMMAND ${FAMCONV} ${WORK}/notes.csv ${WORK}/notes.ahn RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "not a table" OR EXISTS ${WORK}/notes.ahn)
    message(FATAL_ERROR "a file that is no table was converted (${rc}): ${err}")
endif()

file(WRITE ${WORK}/text.ahn "0 HEAD\n")
execute_process(COMMAND ${FAMCONV} ${WORK}/text.ahn ${WORK}/out.ahn RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "not a .* family file" OR EXISTS ${WORK}/out.ahn)
    message(FATAL_ERROR "a file that is no family file was converted (${rc}): ${err}")
endif()

# A numbered backup is read whatever it holds; the output's type may be given.
file(COPY_FILE ${GOLDEN}/partners.ahn ${WORK}/partners.001.BAK)
execute_process(COMMAND ${FAMCONV} ${WORK}/partners.001.BAK ${WORK}/from-backup.out --type 1
    RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "famconv of a backup failed (${rc}): ${err}")
endif()
expect_same(${GOLDEN}/partners.ahn ${WORK}/from-backup.out)
if(EXISTS ${WORK}/from-backup.001.bak)
    message(FATAL_ERROR "famconv made a backup")
endif()

# A backup no reader reads gets the one message for it.
file(WRITE ${WORK}/junk.002.bak "nothing of a family")
execute_process(COMMAND ${FAMCONV} ${WORK}/junk.002.bak ${WORK}/junk.ahn RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "none of the formats" OR EXISTS ${WORK}/junk.ahn)
    message(FATAL_ERROR "a backup no reader reads was converted (${rc}): ${err}")
endif()

# An output type without a rule needs --type.
execute_process(COMMAND ${FAMCONV} ${GOLDEN}/partners.ahn ${WORK}/out.xyz RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR EXISTS ${WORK}/out.xyz)
    message(FATAL_ERROR "an output of no known type was written (${rc}): ${err}")
endif()
