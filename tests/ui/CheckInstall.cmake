# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a fresh prefix and checks that the desktop finds what it needs:
# the program, its help page, the desktop entry, the file types and the icon.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" RESULT_VARIABLE result
                OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(f bin/kalvora share/kalvora/help/index.html share/applications/kalvora.desktop
          share/mime/packages/kalvora-mime.xml share/icons/hicolor/scalable/apps/kalvora.svg)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(READ "${PREFIX}/share/applications/kalvora.desktop" entry)
if(NOT entry MATCHES "Exec=kalvora %f" OR NOT entry MATCHES
   "MimeType=application/x-kalvora-document;application/x-gaeb-d83;application/x-gaeb-x83;application/x-gaeb-x84;")
  message(FATAL_ERROR "the desktop entry does not open files of every type")
endif()
file(READ "${PREFIX}/share/mime/packages/kalvora-mime.xml" mime)
foreach(pattern kvr d83 p83 x83 x84)
  if(NOT mime MATCHES "\\*\\.${pattern}")
    message(FATAL_ERROR "the file types lack the pattern *.${pattern}")
  endif()
endforeach()
