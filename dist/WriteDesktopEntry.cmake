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
