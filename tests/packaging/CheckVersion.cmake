# SPDX-License-Identifier: GPL-3.0-or-later
# Runs PROGRAM --version and checks the GNU form: "NAME VERSION" alone on the
# first line, a copyright line after it, then the licence (GPLv3+) and the
# absence of warranty; exit status 0, nothing on standard error.
execute_process(COMMAND ${PROGRAM} --version
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc STREQUAL "0" OR NOT err STREQUAL "")
  message(FATAL_ERROR "${NAME} --version: exit status ${rc}, standard error:\n${err}")
endif()
string(REPLACE "\n" ";" lines "${out}")
list(LENGTH lines count)
if(count LESS 5)
  message(FATAL_ERROR "${NAME} --version printed too little:\n${out}")
endif()
list(GET lines 0 first)
list(GET lines 1 second)
if(NOT first STREQUAL "${NAME} ${VERSION}")
  message(FATAL_ERROR "${NAME} --version: first line \"${first}\", expected \"${NAME} ${VERSION}\"")
endif()
if(NOT second MATCHES "^Copyright \\(C\\) [0-9]+")
  message(FATAL_ERROR "${NAME} --version: second line \"${second}\" is no copyright line")
endif()
list(GET lines 2 licence)
if(NOT licence STREQUAL "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.")
  message(FATAL_ERROR "${NAME} --version: third line \"${licence}\" is not the GPLv3+ licence line")
endif()
if(NOT out MATCHES "\nThere is NO WARRANTY, to the extent permitted by law\\.\n$")
  message(FATAL_ERROR "${NAME} --version does not end with the absence of warranty:\n${out}")
endif()
