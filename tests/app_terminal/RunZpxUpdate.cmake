# Runs zpx-update and checks its exit status and output.
#   PROGRAM  the binary
#   ARGS     its arguments, separated by "|"
#   RC       the expected exit status
#   EXPECT   texts the output (standard output and error together) must hold, separated by "|"
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${PROGRAM} ${args}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 100)
set(all "${out}${err}")
if(NOT "${rc}" STREQUAL "${RC}")
  message(FATAL_ERROR "zpx-update ${args}: exit status ${rc}, expected ${RC}\n--- output ---\n${all}")
endif()
if(NOT "${EXPECT}" STREQUAL "")
  string(REPLACE "|" ";" expects "${EXPECT}")
  foreach(text IN LISTS expects)
    string(FIND "${all}" "${text}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "zpx-update ${args}: output lacks \"${text}\"\n--- output ---\n${all}")
    endif()
  endforeach()
endif()
