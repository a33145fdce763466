# The downloads: the program, its guide in English (README.txt) and in
# German (LIESMICH.txt), the learner's page numbers.md with its picture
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
configure_file(packaging/README.txt.in ${sort_and_search_docs}/README.txt
               @ONLY NEWLINE_STYLE ${sort_and_search_newlines})
configure_file(packaging/LIESMICH.txt.in ${sort_and_search_docs}/LIESMICH.txt
               @ONLY NEWLINE_STYLE ${sort_and_search_newlines})
configure_file(LICENSE ${sort_and_search_docs}/LICENSE.txt
               @ONLY NEWLINE_STYLE ${sort_and_search_newlines})
# The learner's page goes beside the guides that point to it, and the
# program's source beside the page that quotes it: both are read as text, so
# they are copied as they are but for the line ends (configure_file would
# replace anything in them that looks like @NAME@).
function(sort_and_search_copy_text source name)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  if(sort_and_search_newlines STREQUAL CRLF)
    string(REPLACE "\n" "\r\n" text "${text}")
  endif()
  file(WRITE ${sort_and_search_docs}/${name} "${text}")
endfunction()
sort_and_search_copy_text(${PROJECT_SOURCE_DIR}/doc/numbers.md numbers.md)
sort_and_search_copy_text(${PROJECT_SOURCE_DIR}/src/sort_and_search.cpp sort_and_search.cpp)
# The picture numbers.md shows goes beside it, under the name its link
# gives; install copies it byte for byte.
install(FILES ${sort_and_search_docs}/README.txt ${sort_and_search_docs}/LIESMICH.txt
              ${sort_and_search_docs}/numbers.md ${PROJECT_SOURCE_DIR}/doc/sort_growth.png
              ${sort_and_search_docs}/sort_and_search.cpp ${sort_and_search_docs}/LICENSE.txt
        DESTINATION ${sort_and_search_docdir})

# The Release build carries no debug information; stripping drops the
# symbol table a user has no use for.
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)
