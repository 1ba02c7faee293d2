# SPDX-License-Identifier: GPL-3.0-or-later
# Builds a MIME database as an installation does (update-mime-database over the system's
# definitions and the package's), in SHARE/mime, for the MIME test to read.
file(REMOVE_RECURSE "${SHARE}/mime")
file(MAKE_DIRECTORY "${SHARE}/mime/packages")
file(COPY "${SYSTEM}" "${PACKAGE}" DESTINATION "${SHARE}/mime/packages")
execute_process(COMMAND update-mime-database "${SHARE}/mime" RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "update-mime-database failed: ${result}")
endif()
