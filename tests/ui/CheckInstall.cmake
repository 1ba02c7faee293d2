# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a fresh prefix and checks that the desktop and the shell find what
# they need: both programs, the help page, the man pages, the bash completion, the desktop
# entry, the AppStream metainfo, the file types and the icon, all under one reverse-DNS name;
# the desktop entry and the metainfo pass their validators where those are installed.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" RESULT_VARIABLE result
                OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(id io.github.kalvora.kalvora)
foreach(f bin/kalvora bin/kalvora-cli share/kalvora/help/index.html share/man/man1/kalvora.1 share/man/man1/kalvora-cli.1
          share/bash-completion/completions/kalvora-cli share/applications/${id}.desktop
          share/metainfo/${id}.metainfo.xml share/mime/packages/${id}.xml share/icons/hicolor/scalable/apps/${id}.svg)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(READ "${PREFIX}/share/applications/${id}.desktop" entry)
if(NOT entry MATCHES "Exec=kalvora %f" OR NOT entry MATCHES "Icon=${id}\n" OR NOT entry MATCHES
   "MimeType=application/x-kalvora-document;application/x-gaeb-d83;application/x-gaeb-x83;application/x-gaeb-x84;")
  message(FATAL_ERROR "the desktop entry does not open files of every type under its icon")
endif()
file(READ "${PREFIX}/share/mime/packages/${id}.xml" mime)
foreach(pattern kvr d83 p83 x83 x84 d84 p84 x86)
  if(NOT mime MATCHES "\\*\\.${pattern}\"")
    message(FATAL_ERROR "the file types lack the pattern *.${pattern}")
  endif()
endforeach()
file(READ "${PREFIX}/share/man/man1/kalvora-cli.1" page)
if(page MATCHES "@[A-Z_]+@" OR NOT page MATCHES "Kalvora ${VERSION}")
  message(FATAL_ERROR "the man page does not carry the version")
endif()
file(READ "${PREFIX}/share/metainfo/${id}.metainfo.xml" metainfo)
if(NOT metainfo MATCHES "<id>${id}</id>" OR NOT metainfo MATCHES "<launchable type=\"desktop-id\">${id}.desktop<"
   OR NOT metainfo MATCHES "release version=\"${VERSION}\"")
  message(FATAL_ERROR "the metainfo does not name the desktop entry or the version")
endif()
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} "${PREFIX}/share/applications/${id}.desktop" RESULT_VARIABLE result
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0 OR NOT output STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate: ${output}")
  endif()
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --pedantic "${PREFIX}/share/metainfo/${id}.metainfo.xml"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(PREPEND output "\n")
  if(NOT result EQUAL 0 OR output MATCHES "\n[EWIP]: ")
    message(FATAL_ERROR "appstreamcli validate: ${output}")
  endif()
endif()
