# famconv INPUT OUTPUT --add OTHER: a GEDCOM file and a family file added to
# a family whose sources and notes have the same references (@S1@, @N1@) as
# the added file's. The family keeps its own, the added person cites the
# added file's under free ones, and a family file written after the add
# gives the same GEDCOM.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home/.config)

function(run expect_rc)
    execute_process(COMMAND ${FAMCONV} ${ARGN} RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL expect_rc)
        message(FATAL_ERROR "famconv ${ARGN} gave ${rc} (expected ${expect_rc}): ${err}")
    endif()
    set(err "${err}" PARENT_SCOPE)
endfunction()

# The GEDCOM file's lines without their CR and without the header's lines
# that name the file and the time of writing.
function(read_ged path var)
    file(READ ${path} text)
    string(REPLACE "\r" "" text "${text}")
    string(REGEX REPLACE "\n(1 FILE|1 DATE|2 TIME) [^\n]*" "" text "${text}")
    set(${var} "${text}" PARENT_SCOPE)
endfunction()

function(expect_in path piece)
    read_ged(${path} text)
    string(FIND "${text}" "${piece}" at)
    if(at LESS 0)
        message(FATAL_ERROR "${path} lacks\n${piece}\nin\n${text}")
    endif()
endfunction()

set(A ${CASES}/family-a.ged)
set(B ${CASES}/family-b.ged)

run(0 ${A} ${WORK}/added.ged --add ${B})
foreach(piece
        # Anna cites the family's own source and note.
        "1 BIRT\n2 SOUR @S1@\n3 PAGE p. 12\n" "1 NOTE @N1@\n0 @I2@ INDI\n1 NAME Carl"
        "0 @S1@ SOUR\n1 TITL Parish book of Alpha\n" "0 @N1@ NOTE Family A note\n"
        # Bert cites the added file's under the first references free in both files.
        "2 SOUR @S2@\n3 PAGE sheet 7\n" "1 NOTE @N3@\n"
        "0 @S2@ SOUR\n1 TITL Census of Beta\n" "0 @N3@ NOTE Family B note\n"
        "0 @N2@ NOTE Second note of Beta\n"
        # Each couple's marriage cites its own file's source.
        "2 SOUR @S1@\n3 PAGE p. 40\n2 DATE 1925\n" "2 SOUR @S2@\n3 PAGE sheet 9\n2 DATE 1926\n"
        # The family's header and originator stay.
        "1 PLAC\n2 FORM Town, County, Country\n" "1 NAME Alpha Keeper\n1 PHON 111\n0 @I1@ INDI")
    expect_in(${WORK}/added.ged "${piece}")
endforeach()
read_ged(${WORK}/added.ged expected)

# The added file as a family file; the family with the added file written as one.
run(0 ${B} ${WORK}/b.ahn)
run(0 ${A} ${WORK}/added-ahn.ged --add ${WORK}/b.ahn)
run(0 ${A} ${WORK}/added.ahn --add ${B})
run(0 ${WORK}/added.ahn ${WORK}/through-ahn.ged)
foreach(name added-ahn through-ahn)
    read_ged(${WORK}/${name}.ged text)
    if(NOT text STREQUAL expected)
        message(FATAL_ERROR "${name}.ged differs from added.ged:\n${text}")
    endif()
endforeach()

# A file that cannot be added: exit 1, nothing written.
run(1 ${A} ${WORK}/none.ged --add ${WORK}/missing.ged)
run(1 ${A} ${WORK}/none.ged --add ${CASES}/family-a.csv)
if(NOT err MATCHES "--add takes" OR EXISTS ${WORK}/none.ged)
    message(FATAL_ERROR "a table to add gave: ${err}")
endif()
