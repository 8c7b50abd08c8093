# Fails when a program's source (shell, msxbasic, pong, gifview) includes a
# platform header that is not meant for programs or one of the MSX engine's
# (the shell reaches the built-in machine through a service), or when the
# MSX engine (msx/) includes anything of the platform's, the shell's or a
# host's (SDL, curses, chafa, emscripten). Run with -DSOURCE_DIR=<top>.
cmake_minimum_required(VERSION 3.20)
set(program_headers platform/console.h platform/graphics.h platform/errors.h platform/version.h)
set(refused 0)
foreach(folder shell msxbasic pong gifview)
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^#include \"(platform|msx)/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
      # The entry point alone starts the machine through the hosts, with the
      # program's description for the command line's help.
      file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
      if(header IN_LIST program_headers OR
         (header STREQUAL "platform/hosts/hosts.h" AND name MATCHES "^shell/(main\\.cpp|program_description\\.h)$"))
        continue()
      endif()
      message(SEND_ERROR "${name} includes ${header}, which is not for programs")
      set(refused 1)
    endforeach()
  endforeach()
endforeach()
# The engine is pure: whatever drives it, it knows no platform, shell or host.
file(GLOB_RECURSE engine_sources ${SOURCE_DIR}/msx/*.cpp ${SOURCE_DIR}/msx/*.h)
foreach(source IN LISTS engine_sources)
  file(STRINGS ${source} includes
       REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](platform/|shell/|SDL|curses|ncurses|chafa|emscripten)")
  foreach(line IN LISTS includes)
    file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
    string(STRIP "${line}" line)
    message(SEND_ERROR "${name}: ${line}: the MSX engine includes no platform, shell or host header")
    set(refused 1)
  endforeach()
endforeach()
if(refused)
  message(FATAL_ERROR "a program includes the platform's own headers, or the MSX engine a "
                      "platform, shell or host header")
endif()
