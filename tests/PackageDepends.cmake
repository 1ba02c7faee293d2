# SPDX-License-Identifier: GPL-3.0-or-later
# Every library scripts/setup installs to build against (a -dev package) is a build
# dependency of the Debian package too: a package built in a clean chroot has only those.
file(READ "${SOURCE_DIR}/scripts/setup" setup)
file(READ "${SOURCE_DIR}/debian/control" control)
string(REGEX MATCH "packages=\\(([^)]*)\\)" list "${setup}")
string(REGEX MATCHALL "[a-z0-9][a-z0-9.+-]*-dev" libraries "${CMAKE_MATCH_1}")
list(REMOVE_DUPLICATES libraries)
# Only for fuzzing and benchmarks, which the package does not build.
list(FILTER libraries EXCLUDE REGEX "^libbenchmark-dev$")
foreach(library ${libraries})
  if(NOT control MATCHES "\n +${library}[ ,\n]")
    message(FATAL_ERROR "${library} is installed by scripts/setup but no Build-Depends of debian/control")
  endif()
endforeach()
