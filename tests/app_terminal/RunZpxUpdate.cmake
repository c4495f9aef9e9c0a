# SPDX-License-Identifier: GPL-3.0-or-later
# Runs zpx-update and checks its exit status and output.
#   PROGRAM  the binary
#   ARGS     its arguments, separated by "|"
#   RC       the expected exit status
#   EXPECT   texts the output (standard output and error together) must hold, separated by "|"
#   OUT      texts the standard output must hold, separated by "|"
#   ERR      texts the standard error must hold, separated by "|"
#   NOT_OUT  texts the standard output must not hold, separated by "|"
#   LINES    when set, the number of lines the standard output must have
#   LOCALE   the locale to run in (default C, so the texts are English)
string(REPLACE "|" ";" args "${ARGS}")
if("${LOCALE}" STREQUAL "")
  set(LOCALE C)
endif()
set(ENV{LC_ALL} "${LOCALE}")
execute_process(COMMAND ${PROGRAM} ${args}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 100)
set(all "${out}${err}")
set(shown "--- standard output ---\n${out}--- standard error ---\n${err}")
if(NOT "${rc}" STREQUAL "${RC}")
  message(FATAL_ERROR "zpx-update ${args}: exit status ${rc}, expected ${RC}\n${shown}")
endif()
foreach(check IN ITEMS EXPECT:all OUT:out ERR:err)
  string(REPLACE ":" ";" check "${check}")
  list(GET check 0 key)
  list(GET check 1 stream)
  if("${${key}}" STREQUAL "")
    continue()
  endif()
  string(REPLACE "|" ";" expects "${${key}}")
  foreach(text IN LISTS expects)
    string(FIND "${${stream}}" "${text}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "zpx-update ${args}: ${key} lacks \"${text}\"\n${shown}")
    endif()
  endforeach()
endforeach()
if(NOT "${NOT_OUT}" STREQUAL "")
  string(REPLACE "|" ";" unwanted "${NOT_OUT}")
  foreach(text IN LISTS unwanted)
    string(FIND "${out}" "${text}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "zpx-update ${args}: the standard output holds \"${text}\"\n${shown}")
    endif()
  endforeach()
endif()
if(NOT "${LINES}" STREQUAL "")
  string(REGEX MATCHALL "\n" newlines "${out}")
  list(LENGTH newlines count)
  if(NOT count EQUAL LINES)
    message(FATAL_ERROR "zpx-update ${args}: ${count} lines on the standard output, expected ${LINES}\n${shown}")
  endif()
endif()
