# famconv's roads of the merge, the group delete and the common ancestor over
# a family entered twice: the pairs, the merge with its report, the merged
# family written as GEDCOM and read back, and the refusals.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home/.config)

function(run expect_rc)
    execute_process(COMMAND ${FAMCONV} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL expect_rc)
        message(FATAL_ERROR "famconv ${ARGN} gave ${rc} (expected ${expect_rc}): ${out} ${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
    set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_file path expected)
    file(READ ${path} text)
    if(NOT text STREQUAL expected)
        message(FATAL_ERROR "${path} holds\n${text}\nexpected\n${expected}")
    endif()
endfunction()

set(IN ${CASES}/twice.ged)

run(0 ${IN} --duplicates ${WORK}/pairs.tsv)
if(NOT out STREQUAL "broken 0\n")
    message(FATAL_ERROR "duplicates printed ${out}")
endif()
expect_file(${WORK}/pairs.tsv "@I2@\t@I5@\tBraun, Eva / Braun, Eva\n@I1@\t@I4@\tMeier, Hans / Meier, Hans\n@I3@\t@I6@\tMeier, Karl / Meier, Karl\n")

# Every row: three persons go; the report lists them and the joined birth place.
run(0 ${IN} ${WORK}/merged.ahn --merge --merge-report ${WORK}/report.txt)
if(NOT out STREQUAL "merged 3\n")
    message(FATAL_ERROR "merge printed ${out}")
endif()
file(READ ${WORK}/report.txt report)
foreach(line "MERGED (3 persons):" "  Meier, Hans [1]" "NOT MERGED (2 persons):" "  Schulz, Anna"
             "STILL TO CHECK (1 person):" "    - >Bonn ")
    string(FIND "${report}" "${line}" at)
    if(at LESS 0)
        message(FATAL_ERROR "the report lacks ${line}:\n${report}")
    endif()
endforeach()
# A report that cannot be written: exit 1 with the program's message, nothing written.
run(1 ${IN} ${WORK}/unwritten.ahn --merge --merge-report ${WORK}/no/such/folder/r.txt)
if(NOT err MATCHES "could not be opened" OR EXISTS ${WORK}/unwritten.ahn)
    message(FATAL_ERROR "an unwritable report gave: ${err}")
endif()

# The merged family, written as GEDCOM and read back, has no duplicates left and keeps the note.
run(0 ${WORK}/merged.ahn ${WORK}/merged.ged --originator Test)
run(0 ${WORK}/merged.ged ${WORK}/back.ahn)
run(0 ${WORK}/back.ahn --duplicates ${WORK}/none.tsv)
expect_file(${WORK}/none.tsv "")
file(READ ${WORK}/merged.ged ged)
if(NOT ged MATCHES "Soldat")
    message(FATAL_ERROR "the note of the second entry is lost")
endif()

# A merge that finds no pair changes nothing: notes that begin or end with
# an empty line or a blank are written as a plain trip writes them.
file(WRITE ${WORK}/apart.ged "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Anna /Berg/\n1 NOTE\n2 CONT Born out of wedlock.\n"
                             "0 @I2@ INDI\n1 NAME Eva /Berg/\n1 NOTE Twin\n2 CONT\n0 @I3@ INDI\n1 NAME Karl /Vogt/\n"
                             "1 NOTE  Weaver \n0 TRLR\n")
run(0 ${WORK}/apart.ged ${WORK}/apart.ahn --merge)
if(NOT out STREQUAL "merged 0\n")
    message(FATAL_ERROR "a family without pairs merged: ${out}")
endif()
run(0 ${WORK}/apart.ahn ${WORK}/apart-merged.ged --originator Test)
run(0 ${WORK}/apart.ged ${WORK}/apart-plain.ged --originator Test)
file(STRINGS ${WORK}/apart-merged.ged merged REGEX "^[1-9] ")
file(STRINGS ${WORK}/apart-plain.ged plain REGEX "^[1-9] ")
list(FILTER merged EXCLUDE REGEX "^(1 DATE|2 TIME|1 FILE) ")
list(FILTER plain EXCLUDE REGEX "^(1 DATE|2 TIME|1 FILE) ")
if(NOT merged STREQUAL plain)
    message(FATAL_ERROR "a merge of nothing changed the family:\n${merged}\nexpected\n${plain}")
endif()

# A file added to itself and merged: the copy's records, renamed by the add,
# say what the family's say, so each note and citation is written once, as
# a plain trip writes the file.
file(WRITE ${WORK}/own.ged "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Karl /Vogt/\n1 SEX M\n1 BIRT\n2 DATE 12 MAR 1850\n"
                           "2 SOUR @S1@\n3 PAGE p. 4\n1 NOTE Farm life\n1 NOTE @N1@\n1 SOUR @S1@\n2 PAGE p. 9\n"
                           "0 @N1@ NOTE Born on the mill\n0 @S1@ SOUR\n1 TITL Parish register\n0 TRLR\n")
run(0 ${WORK}/own.ged ${WORK}/own-doubled.ahn --add ${WORK}/own.ged)
run(0 ${WORK}/own-doubled.ahn ${WORK}/own-merged.ahn --merge)
if(NOT out STREQUAL "merged 1\n")
    message(FATAL_ERROR "the added copy merged: ${out}")
endif()
run(0 ${WORK}/own-merged.ahn ${WORK}/own-merged.ged --originator Test)
run(0 ${WORK}/own.ged ${WORK}/own-plain.ged --originator Test)
foreach(name merged plain)
    file(READ ${WORK}/own-${name}.ged ged)
    string(REPLACE "\r" "" ged "${ged}")
    string(REGEX MATCH "0 @I1@ INDI\n([1-9] [^\n]*\n)*" karl "${ged}")
    string(REGEX REPLACE "1 CHAN\n([2-9] [^\n]*\n)*" "" karl "${karl}")
    set(karl_${name} "${karl}")
endforeach()
string(FIND "${karl_plain}" "1 NOTE @N1@\n1 SOUR @S1@\n2 PAGE p. 9\n" at)
if(at LESS 0 OR NOT karl_merged STREQUAL karl_plain)
    message(FATAL_ERROR "the merged copy is written\n${karl_merged}\nthe file alone\n${karl_plain}")
endif()

# Only the listed pair (in the other order): the unlisted rows are refused,
# so the parents stay apart even as the parents of a merged pair.
file(WRITE ${WORK}/only.tsv "@I6@\t@I3@\n")
run(0 ${IN} ${WORK}/only.ahn --merge --merge-pairs ${WORK}/only.tsv)
if(NOT out STREQUAL "merged 1\n")
    message(FATAL_ERROR "refused parents were merged: ${out}")
endif()
# Parent and child are refused.
file(WRITE ${WORK}/relatives.tsv "@I7@\t@I8@\n")
run(0 ${IN} ${WORK}/rel.ahn --merge --merge-pairs ${WORK}/relatives.tsv)
if(NOT out STREQUAL "merged 0\n" OR NOT err MATCHES "parent and child")
    message(FATAL_ERROR "relatives were not refused: ${out} ${err}")
endif()

# Group delete: the descendants of the first Hans, and all but them.
run(0 ${IN} ${WORK}/g1.ahn --group-delete 12 --person @I1@ --deleted ${WORK}/g1.tsv)
expect_file(${WORK}/g1.tsv "@I1@\tMeier, Hans, 01.01.1870\n@I3@\tMeier, Karl, 03.03.1900\n")
run(0 ${IN} ${WORK}/g2.ahn --group-delete 16 --person @I7@ --depth 1 --deleted ${WORK}/g2.tsv)
file(STRINGS ${WORK}/g2.tsv rows)
list(LENGTH rows n)
if(NOT n EQUAL 6)
    message(FATAL_ERROR "all but Anna and her father: ${rows}")
endif()
run(1 ${IN} ${WORK}/g3.ahn --group-delete 9)

# Common ancestor of the two lines.
run(0 ${IN} --common-ancestor @I3@ @I1@ ${WORK}/ca.tsv)
expect_file(${WORK}/ca.tsv "ancestor\t@I1@\nfirst\t@I3@\nsecond\ndistances\t2\t-1\n")
run(0 ${IN} --common-ancestor @I3@ @I6@ ${WORK}/none.tsv)
expect_file(${WORK}/none.tsv "none\n")
run(2 ${IN} --merge)
