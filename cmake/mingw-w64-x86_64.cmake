# Cross-builds the 64-bit Windows console program with MinGW-w64 on Linux.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_prefix x86_64-w64-mingw32)
find_program(mingw_cxx NAMES ${mingw_prefix}-g++ NO_CACHE)
if(NOT mingw_cxx)
  message(FATAL_ERROR
    "${mingw_prefix}-g++ not found: install the Debian package g++-mingw-w64-x86-64.")
endif()
set(CMAKE_C_COMPILER ${mingw_prefix}-gcc)
set(CMAKE_CXX_COMPILER ${mingw_prefix}-g++)
set(CMAKE_RC_COMPILER ${mingw_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The program links the Universal C Runtime (ucrtbase.dll, reached through
# the api-ms-win-crt-*.dll names), whose clock() counts milliseconds from
# the performance counter; the compiler's default, msvcrt.dll, reads the
# system time, which moves in steps of about 15.6 ms. This compiler knows no
# switch for it, so a specs file made here from its own specs changes two of
# them: the runtime libraries it links end in -lucrt instead of -lmsvcrt,
# and the preprocessor gets -D_UCRT, from which the MinGW-w64 headers
# declare the Universal C Runtime's functions (and set __MSVCRT_VERSION__ to
# 0xE00). The define goes into cpp_unique_options, beside %C, since the C++
# driver does not read a changed *cpp spec. The C and C++ runtime libraries
# that come with the compiler were built for msvcrt.dll; linked statically
# they call only functions that both runtimes export (stdin, stdout and
# stderr through __acrt_iob_func), which tests/windows_imports.sh holds to.
set(sort_and_search_specs ${CMAKE_BINARY_DIR}/ucrt.specs)
execute_process(COMMAND ${mingw_cxx} -dumpspecs
                OUTPUT_VARIABLE mingw_specs RESULT_VARIABLE mingw_status)
string(REGEX MATCH "\n\\*cpp_unique_options:\n[^\n]*" mingw_cpp "${mingw_specs}")
string(REGEX MATCH "\n\\*libgcc:\n[^\n]*" mingw_libgcc "${mingw_specs}")
if(NOT mingw_status EQUAL 0 OR NOT mingw_cpp MATCHES " %C " OR NOT mingw_libgcc MATCHES " -lmsvcrt ")
  message(FATAL_ERROR "${mingw_cxx} -dumpspecs shows no %C in cpp_unique_options or no "
                      "-lmsvcrt in libgcc: cannot make it link the Universal C Runtime.")
endif()
string(REPLACE " %C " " %C -D_UCRT " mingw_cpp "${mingw_cpp}")
string(REPLACE " -lmsvcrt " " -lucrt " mingw_libgcc "${mingw_libgcc}")
file(CONFIGURE OUTPUT ${sort_and_search_specs}
     CONTENT "${mingw_cpp}\n${mingw_libgcc}\n\n"
     @ONLY)
set(CMAKE_C_FLAGS_INIT "-specs=${sort_and_search_specs}")
set(CMAKE_CXX_FLAGS_INIT "-specs=${sort_and_search_specs}")

# No MinGW runtime DLLs beside the executable: only the system's remain.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
