# SPDX-License-Identifier: GPL-3.0-or-later
# Runs zpx-update on the demo with its state folder in STATE, twice: once
# updating, once failing (no server); then reads the history log and parses
# every line.
#   PROGRAM  the binary
#   STATE    a folder of the build tree, emptied first
file(REMOVE_RECURSE "${STATE}")
set(ENV{XDG_STATE_HOME} "${STATE}")
set(ENV{LC_ALL} C)
execute_process(COMMAND ${PROGRAM} --demo --pace 0 --all-countries -q
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 100)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the demo update ended with status ${rc}\n${out}${err}")
endif()
execute_process(COMMAND ${PROGRAM} --demo --pace 0 -q --server http://127.0.0.1:1
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 100)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "the demo without a server ended with status ${rc}\n${out}${err}")
endif()

set(log "${STATE}/zpx-updater/history.jsonl")
if(NOT EXISTS "${log}")
  message(FATAL_ERROR "no history log at ${log}")
endif()
# Private: the folder 0700, the file 0600.
foreach(item IN ITEMS "${STATE}/zpx-updater:700" "${log}:600")
  string(REGEX MATCH "^(.*):([0-7]+)$" parts "${item}")
  execute_process(COMMAND stat -c %a "${CMAKE_MATCH_1}" OUTPUT_VARIABLE mode OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT mode STREQUAL CMAKE_MATCH_2)
    message(FATAL_ERROR "${CMAKE_MATCH_1} has mode ${mode}, expected ${CMAKE_MATCH_2}")
  endif()
endforeach()

file(STRINGS "${log}" lines)
list(LENGTH lines count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "expected 3 lines (Connect, Download, failed Connect), found ${count}:\n${lines}")
endif()
set(expected "connect:completed" "download:completed" "connect:failed")
set(index 0)
foreach(line IN LISTS lines)
  list(GET expected ${index} want)
  math(EXPR index "${index} + 1")
  foreach(field IN ITEMS time front_end workflow demo server result seconds)
    string(JSON value ERROR_VARIABLE problem GET "${line}" ${field})
    if(problem)
      message(FATAL_ERROR "line ${index} does not parse or lacks ${field} (${problem}): ${line}")
    endif()
    set(${field} "${value}")
  endforeach()
  if(NOT "${workflow}:${result}" STREQUAL want)
    message(FATAL_ERROR "line ${index} is ${workflow}:${result}, expected ${want}: ${line}")
  endif()
  if(NOT front_end STREQUAL "terminal" OR NOT demo STREQUAL "ON" OR NOT server MATCHES "^http://")
    message(FATAL_ERROR "line ${index}: front end ${front_end}, demo ${demo}, server ${server}")
  endif()
  if(NOT time MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]T[0-9][0-9]:[0-9][0-9]:[0-9][0-9]Z$")
    message(FATAL_ERROR "line ${index}: time ${time} is not UTC ISO 8601")
  endif()
endforeach()
# The update's Download: the device, the versions on both sides, the plan.
list(GET lines 1 line)
string(JSON model GET "${line}" model)
string(JSON before GET "${line}" versions_before gps)
string(JSON after GET "${line}" versions_after gps)
string(JSON writes GET "${line}" plan components 0 writes)
string(JSON reason TYPE "${line}" reason)
if(NOT model STREQUAL "4820LX" OR before STREQUAL "" OR after STREQUAL "" OR before STREQUAL after
   OR NOT writes STREQUAL "ON" OR NOT reason STREQUAL "NULL")
  message(FATAL_ERROR "the Download's line: model ${model}, gps ${before} -> ${after}, RD writes ${writes}, "
                      "reason ${reason}: ${line}")
endif()
# The failed Connect says why.
list(GET lines 2 line)
string(JSON category GET "${line}" reason category)
if(NOT category STREQUAL "no-internet")
  message(FATAL_ERROR "the failed Connect's reason is ${category}: ${line}")
endif()
