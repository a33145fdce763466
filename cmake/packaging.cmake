# The downloads: the program, its guide in English (README.txt) and in
# German (LIESMICH.txt), the German teacher's page LEHRKRAFT.txt, the
# learner's page numbers.md with its picture
# sort_growth.png, the program's source sort_and_search.cpp and the
# licence, packed by CPack as a ZIP for Windows and a .tar.gz for Linux
# (the windows-package and package presets), each named with the version
# and the platform.
include(GNUInstallDirs)

if(WIN32)
  # Windows archives keep their documents at the top, where a user looks
  # first; Notepad before Windows 10 version 1809 shows a file with LF line
  # ends as one long line.
  set(sort_and_search_docdir .)
  set(sort_and_search_newlines CRLF)
  set(CPACK_GENERATOR ZIP)
  # Extract All proposes a folder named like the ZIP and unpacks into it; a
  # top folder of that same name inside the ZIP would put the program two
  # folders down, under a second folder of the same name.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  set(sort_and_search_docdir ${CMAKE_INSTALL_DOCDIR})
  set(sort_and_search_newlines UNIX)
  set(CPACK_GENERATOR TGZ)
  # tar unpacks into the folder it is started in: the one top folder keeps
  # the files of a tarball from landing among the files there.
  # The static program runs on any Linux of its processor, which the name
  # must say since "Linux" alone does not.
  set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
endif()

set(sort_and_search_docs ${PROJECT_BINARY_DIR}/package-docs)
# The exercise's lengths and every figure derived from them or measured at
# them, as EXERCISE_* variables (written by packaging/exercise.py), and the
# one sample run, each line indented by four blanks, as SAMPLE_RUN: both go
# into the guides, the teacher's page and numbers.md as @NAME@.
include(${PROJECT_SOURCE_DIR}/packaging/exercise.cmake)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/packaging/exercise.cmake
             ${PROJECT_SOURCE_DIR}/packaging/sample_run.txt)
file(READ ${PROJECT_SOURCE_DIR}/packaging/sample_run.txt SAMPLE_RUN)
string(REPLACE "\r\n" "\n" SAMPLE_RUN "${SAMPLE_RUN}")
string(REGEX REPLACE "\n$" "" SAMPLE_RUN "${SAMPLE_RUN}")
string(REPLACE "\n" "\n    " SAMPLE_RUN "    ${SAMPLE_RUN}")
string(REPLACE "    \n" "\n" SAMPLE_RUN "${SAMPLE_RUN}")
# When and on what the growth picture was measured, as GROWTH_MEASURED, from
# the first line that bench/plot.sh writes into the picture's data file.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/doc/sort_growth.dat)
file(READ ${PROJECT_SOURCE_DIR}/doc/sort_growth.dat growth LIMIT 400)
if(NOT growth MATCHES "^# date: ([^;]+); cpu: ([^;]+\\)),")
  message(FATAL_ERROR "doc/sort_growth.dat does not open with the date and processor bench/plot.sh writes.")
endif()
set(GROWTH_MEASURED "${CMAKE_MATCH_1}, on one core of an ${CMAKE_MATCH_2}")
# The texts are UTF-8 (the German ones with ä, ö, ü and ß). Without a byte
# order mark, Notepad guesses a file's encoding from its bytes, and before
# Windows 10 version 1903 falls back to the system's legacy code page; with
# the mark, every Notepad of Windows 10 and 11 reads UTF-8 (derived from
# Notepad's documented behaviour; seen here only under Wine). So the ZIP's
# .txt and .md copies start with the mark; the tarball's are plain UTF-8,
# as a Linux terminal and editor expect.
if(sort_and_search_newlines STREQUAL CRLF)
  string(ASCII 239 187 191 sort_and_search_bom)
else()
  set(sort_and_search_bom "")
endif()
# SOURCE -> the package's NAME with the platform's line ends: @NAME@
# replaced when CONFIGURE is given, else copied as it is; the byte order
# mark in front when BOM is given.
function(sort_and_search_text source name)
  cmake_parse_arguments(PARSE_ARGV 2 text "CONFIGURE;BOM" "" "")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} content)
  string(REPLACE "\r\n" "\n" content "${content}")
  if(text_BOM)
    set(content "${sort_and_search_bom}${content}")
  endif()
  # Replaced in the string, not by configure_file, which would leave the
  # line ends of a replaced text of several lines as they are.
  if(text_CONFIGURE)
    string(CONFIGURE "${content}" content @ONLY)
  endif()
  if(sort_and_search_newlines STREQUAL CRLF)
    string(REPLACE "\n" "\r\n" content "${content}")
  endif()
  file(WRITE ${sort_and_search_docs}/${name} "${content}")
endfunction()
sort_and_search_text(${PROJECT_SOURCE_DIR}/packaging/README.txt.in README.txt CONFIGURE BOM)
sort_and_search_text(${PROJECT_SOURCE_DIR}/packaging/LIESMICH.txt.in LIESMICH.txt CONFIGURE BOM)
sort_and_search_text(${PROJECT_SOURCE_DIR}/packaging/LEHRKRAFT.txt.in LEHRKRAFT.txt CONFIGURE BOM)
# The learner's page goes beside the guides that point to it, and the
# program's source beside the page that quotes it.
sort_and_search_text(${PROJECT_SOURCE_DIR}/doc/numbers.md.in numbers.md CONFIGURE BOM)
sort_and_search_text(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.txt BOM)
sort_and_search_text(${PROJECT_SOURCE_DIR}/src/sort_and_search.cpp sort_and_search.cpp)
# The picture numbers.md shows goes beside it, under the name its link
# gives; install copies it byte for byte.
install(FILES ${sort_and_search_docs}/README.txt ${sort_and_search_docs}/LIESMICH.txt
              ${sort_and_search_docs}/LEHRKRAFT.txt
              ${sort_and_search_docs}/numbers.md ${PROJECT_SOURCE_DIR}/doc/sort_growth.png
              ${sort_and_search_docs}/sort_and_search.cpp ${sort_and_search_docs}/LICENSE.txt
        DESTINATION ${sort_and_search_docdir})

# The Release build carries no debug information; stripping drops the
# symbol table a user has no use for.
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)
