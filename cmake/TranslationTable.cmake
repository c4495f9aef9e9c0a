# SPDX-License-Identifier: GPL-3.0-or-later
cmake_minimum_required(VERSION 3.25)

# Turns the window's id-based translation files into a C++ string table, so
# the terminal front end reads the same texts without linking Qt.
#   cmake -DENGLISH=zpx_en.ts -DRUSSIAN=zpx_ru.ts -DOUTPUT=table.cpp -P TranslationTable.cmake
# The output defines zpx::terminal::kTranslationTable: {id, English, Russian}
# per message, in the English file's order. An English text falls back to the
# message's source, a Russian one to the English text, when the file has no
# finished translation.

# Reads every <message id=...> of a .ts file into <prefix>_ids and, per id,
# <prefix>_source_<id> and <prefix>_translation_<id>.
function(read_ts file prefix)
  file(READ "${file}" content)
  # List separators inside the texts must not split the messages.
  string(ASCII 1 semicolon)
  string(REPLACE ";" "${semicolon}" content "${content}")
  string(REPLACE "</message>" ";" messages "${content}")
  set(ids "")
  foreach(message IN LISTS messages)
    if(NOT message MATCHES "<message[^>]* id=\"([^\"]+)\"")
      continue()
    endif()
    set(id "${CMAKE_MATCH_1}")
    list(APPEND ids "${id}")
    set(source "")
    if(message MATCHES "<source>([^<]*)</source>")
      set(source "${CMAKE_MATCH_1}")
    endif()
    set(translation "")
    if(message MATCHES "<translation>([^<]*)</translation>")
      set(translation "${CMAKE_MATCH_1}")
    elseif(message MATCHES "<translation[^>]*>(.*)</translation>")
      # Plural forms (numerus="yes"): the forms in order, one a line; the
      # terminal picks one by the language's rule (Texts.h: plural()).
      string(REGEX MATCHALL "<numerusform>[^<]*</numerusform>" forms "${CMAKE_MATCH_1}")
      set(first TRUE)
      foreach(form IN LISTS forms)
        string(REGEX REPLACE "</?numerusform>" "" form "${form}")
        if(first)
          set(translation "${form}")
          set(first FALSE)
        else()
          string(APPEND translation "\n${form}")
        endif()
      endforeach()
    endif()
    foreach(var source translation)
      string(REPLACE "${semicolon}" ";" text "${${var}}")
      string(REPLACE "&lt;" "<" text "${text}")
      string(REPLACE "&gt;" ">" text "${text}")
      string(REPLACE "&quot;" "\"" text "${text}")
      string(REPLACE "&apos;" "'" text "${text}")
      string(REPLACE "&amp;" "&" text "${text}")
      set(${prefix}_${var}_${id} "${text}" PARENT_SCOPE)
    endforeach()
  endforeach()
  set(${prefix}_ids "${ids}" PARENT_SCOPE)
endfunction()

read_ts("${ENGLISH}" en)
read_ts("${RUSSIAN}" ru)

set(rows "")
foreach(id IN LISTS en_ids)
  set(english "${en_translation_${id}}")
  if(english STREQUAL "")
    set(english "${en_source_${id}}")
  endif()
  set(russian "${ru_translation_${id}}")
  if(russian STREQUAL "")
    set(russian "${english}")
  endif()
  foreach(text IN ITEMS "${english}" "${russian}")
    if(text MATCHES "\\)zpx\"")
      message(FATAL_ERROR "${id}: a text may not hold )zpx\"")
    endif()
  endforeach()
  string(APPEND rows "    {\"${id}\", R\"zpx(${english})zpx\", R\"zpx(${russian})zpx\"},\n")
endforeach()
foreach(id IN LISTS ru_ids)
  if(NOT id IN_LIST en_ids)
    message(FATAL_ERROR "${RUSSIAN}: message ${id} is missing from ${ENGLISH}")
  endif()
endforeach()

set(text "// Generated from the window's translation files by cmake/TranslationTable.cmake.
#include \"TranslationTable.h\"

namespace zpx::terminal {

const std::vector<TranslationEntry> kTranslationTable = {
${rows}};

}  // namespace zpx::terminal
")
# Unchanged output keeps its time stamp, so nothing rebuilds needlessly.
file(WRITE "${OUTPUT}.new" "${text}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
