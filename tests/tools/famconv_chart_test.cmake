# famconv's chart road: the frame table of kinds 1-3 of a small family against
# golden tables (checked by hand against the layout rules), and its refusals.
# The poster's part of the .txt (size, counts, dump) is checked by
# famconv_poster_test.py; here only the dialog's header lines.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home/.config)

foreach(kind 1 2 3)
    execute_process(COMMAND ${FAMCONV} ${CASES}/chart_family.ged --chart ${kind} --start @I6@
                            --settings ${CASES}/chart_settings.ini --out ${WORK}/kind${kind}.tsv
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "famconv --chart ${kind} failed (${rc}): ${err}")
    endif()
    # A frame's top and height follow the installed fonts' line height: masked.
    file(READ ${WORK}/kind${kind}.tsv got)
    string(REGEX REPLACE "\n([^\t\n]*\t[^\t\n]*\t[^\t\n]*\t[^\t\n]*\t[^\t\n]*\t[^\t\n]*\t)[0-9]+(\t[^\t\n]*\t)[0-9]+\t"
           "\n\\1Y\\2H\t" got "${got}")
    file(READ ${CASES}/chart_kind${kind}.tsv expected)
    if(NOT got STREQUAL expected)
        message(FATAL_ERROR "kind ${kind} differs from its golden table:\n${got}")
    endif()
endforeach()

# A reference that names nobody: exit 1 and the file as it was.
file(WRITE ${WORK}/keep.tsv "old")
execute_process(COMMAND ${FAMCONV} ${CASES}/chart_family.ged --chart 1 --start @I99@ --out ${WORK}/keep.tsv
                RESULT_VARIABLE rc ERROR_VARIABLE err)
file(READ ${WORK}/keep.tsv kept)
if(NOT rc EQUAL 1 OR NOT kept STREQUAL "old")
    message(FATAL_ERROR "unknown start person: exit ${rc}, file \"${kept}\": ${err}")
endif()
# Usage: an unknown kind, a wrong extension.
foreach(args "--chart;7;--start;1;--out;${WORK}/x.tsv" "--chart;1;--start;1;--out;${WORK}/x.doc")
    execute_process(COMMAND ${FAMCONV} ${CASES}/chart_family.ged ${args} RESULT_VARIABLE rc ERROR_QUIET)
    if(NOT rc EQUAL 2)
        message(FATAL_ERROR "famconv ${args}: exit ${rc}, expected 2")
    endif()
endforeach()

# The chart dialog's state as .txt beside the table (one run, two files); the
# font size and line height of the fit line depend on the installed fonts.
function(check_txt name expected)
    file(READ ${WORK}/${name} got)
    string(FIND "${got}" "\nsize " poster)
    if(poster GREATER -1)
        math(EXPR poster "${poster} + 1")
        string(SUBSTRING "${got}" 0 ${poster} got)
    endif()
    string(REGEX REPLACE "\nfit [0-9]+ [0-9]+ " "\nfit S LH " got "${got}")
    if(NOT got STREQUAL expected)
        message(FATAL_ERROR "${name} differs:\n${got}\nexpected:\n${expected}")
    endif()
endfunction()
execute_process(COMMAND ${FAMCONV} ${CASES}/chart_family.ged --chart ancestors --start @I6@ --generations 2
                        --settings ${CASES}/chart_dialog.ini --out ${WORK}/dialog1.txt --out ${WORK}/dialog1.tsv
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/dialog1.tsv)
    message(FATAL_ERROR "famconv --chart ancestors .txt failed (${rc}): ${err}")
endif()
file(READ ${CASES}/chart_kind1.txt expected)
check_txt(dialog1.txt "${expected}")
# The PNG style's pictures as loaded; the descendant title with the siblings.
execute_process(COMMAND ${FAMCONV} ${CASES}/chart_family.ged --chart 2 --start @I3@
                        --settings ${CASES}/chart_dialog_png.ini --out ${WORK}/dialog2.txt
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "famconv --chart 2 .txt failed (${rc}): ${err}")
endif()
file(READ ${CASES}/chart_kind2.txt expected)
check_txt(dialog2.txt "${expected}")
# Copies out of range; --generations out of range; an unknown kind; an existing file stays.
file(WRITE ${WORK}/keep.txt "old")
foreach(args "--chart;1;--start;1;--out;${WORK}/keep.txt;--out;${WORK}/keep.pdf;--copies;0" "--chart;1;--start;1;--generations;1;--out;${WORK}/keep.txt"
             "--chart;hourglas;--start;1;--out;${WORK}/keep.txt")
    execute_process(COMMAND ${FAMCONV} ${CASES}/chart_family.ged ${args} RESULT_VARIABLE rc ERROR_QUIET)
    file(READ ${WORK}/keep.txt kept)
    if(NOT rc EQUAL 2 OR NOT kept STREQUAL "old")
        message(FATAL_ERROR "famconv ${args}: exit ${rc}, expected 2 and the file kept")
    endif()
endforeach()

# The user's own frame styles stay visible and untouched; --settings stands in
# for the settings file alone, and the driver leaves nothing in the temporary folder.
set(user ${WORK}/home/.config/kinsgrove)
file(MAKE_DIRECTORY ${user}/Rahmen ${WORK}/tmp)
file(WRITE ${user}/Rahmen/Eigen.ini "[Mein Rahmen]\r\nRandLinks=21\r\nRandRechts=22\r\nRandOben=23\r\nRandUnten=24\r\n")
set(userSettings "[Tafel]\nRahmen=Einfach\n")
file(WRITE ${user}/kinsgrove.ini "${userSettings}")
file(WRITE ${WORK}/own_style.ini "[Tafel]\r\nRahmen=Mein Rahmen\r\n")
foreach(settings "--settings;${WORK}/own_style.ini" "")
    file(REMOVE ${WORK}/own.txt)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${WORK}/tmp
                            ${FAMCONV} ${CASES}/chart_family.ged --chart 1 --start @I6@ ${settings} --out ${WORK}/own.txt
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "famconv with the user's frame style (${settings}) failed (${rc}): ${err}")
    endif()
    file(READ ${WORK}/own.txt got)
    # Without --settings the values of an empty settings file: the first style by name.
    if(settings STREQUAL "")
        set(style "Abgerundet")
    else()
        set(style "Mein Rahmen")
    endif()
    if(NOT got MATCHES "\nstyle ${style}\n")
        message(FATAL_ERROR "famconv ${settings}: not the style ${style}:\n${got}")
    endif()
    # Qt's own runtime folder when the session has none is not the driver's.
    file(GLOB left ${WORK}/tmp/*)
    list(FILTER left EXCLUDE REGEX "/runtime-[^/]*$")
    if(left)
        message(FATAL_ERROR "famconv ${settings} left in the temporary folder: ${left}")
    endif()
endforeach()
file(READ ${user}/kinsgrove.ini kept)
file(GLOB_RECURSE userFiles RELATIVE ${user} ${user}/*)
if(NOT kept STREQUAL userSettings OR NOT userFiles STREQUAL "Rahmen/Eigen.ini;kinsgrove.ini")
    message(FATAL_ERROR "famconv changed the user's folder: ${userFiles}, settings \"${kept}\"")
endif()
