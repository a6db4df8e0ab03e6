# Runs at install time: writes the desktop entry with the installed program's full path and
# installs it. CMAKE_INSTALL_PREFIX is the prefix of this install here.

if(IS_ABSOLUTE "${korvane_bindir}")
    set(program "${korvane_bindir}/korvane")
else()
    set(program "${CMAKE_INSTALL_PREFIX}/${korvane_bindir}/korvane")
endif()
if(program MATCHES "[\n\r]")
    message(FATAL_ERROR "A desktop entry cannot name a program whose path holds a line break: "
                        "${program}")
endif()

# Exec: a path with a reserved character is quoted, and inside the quotes '"', '`', '$' and
# '\' are escaped; a '%' is written twice so it is no field code.
set(exec "${program}")
if(exec MATCHES "[ \t\"'\\\\><~|&;$*?#()`]")
    string(REPLACE "\\" "\\\\" exec "${exec}")
    string(REPLACE "\"" "\\\"" exec "${exec}")
    string(REPLACE "`" "\\`" exec "${exec}")
    string(REPLACE "$" "\\$" exec "${exec}")
    set(exec "\"${exec}\"")
endif()
string(REPLACE "%" "%%" exec "${exec}")

# Every value of the entry is a string whose own escapes come first: '\' is written "\\".
string(REPLACE "\\" "\\\\" KORVANE_EXEC "${exec}")
string(REPLACE "\\" "\\\\" KORVANE_TRY_EXEC "${program}")

configure_file("${korvane_desktop_template}" "${korvane_desktop_entry}" @ONLY)
if(IS_ABSOLUTE "${korvane_applications_dir}")
    set(applications "${korvane_applications_dir}")
else()
    set(applications "${CMAKE_INSTALL_PREFIX}/${korvane_applications_dir}")
endif()
file(INSTALL DESTINATION "${applications}" TYPE FILE FILES "${korvane_desktop_entry}")

# File managers built on GLib find the programs that open a kind of file (here: folders) in the
# folder's mimeinfo.cache alone, so the cache is brought up to date. A package build (DESTDIR)
# leaves that to the system's own trigger.
if("$ENV{DESTDIR}" STREQUAL "")
    find_program(korvane_update_desktop_database update-desktop-database)
    if(korvane_update_desktop_database)
        execute_process(COMMAND "${korvane_update_desktop_database}" -q "${applications}"
                        RESULT_VARIABLE updated)
        if(NOT updated EQUAL 0)
            message(WARNING "update-desktop-database failed for ${applications}: file managers "
                            "may not offer Korvane for folders until it is run.")
        endif()
    else()
        message(STATUS "update-desktop-database not found: file managers may not offer Korvane "
                       "for folders until it is run on ${applications}.")
    endif()
endif()
