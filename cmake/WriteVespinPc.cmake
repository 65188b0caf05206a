# SPDX-License-Identifier: GPL-2.0-or-later
# Writes and installs vespin.pc at installation time, with the paths of the
# prefix being installed to. Set by the caller: VESPIN_PC_TEMPLATE,
# VESPIN_PC_WORK_DIR (a directory of the build), VESPIN_VERSION, and
# VESPIN_LIBDIR, VESPIN_INCLUDEDIR (relative to the prefix, or absolute).
set(VESPIN_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
if(IS_ABSOLUTE "${VESPIN_LIBDIR}")
  set(VESPIN_PC_LIBDIR "${VESPIN_LIBDIR}")
  set(vespin_pc_destination "${VESPIN_LIBDIR}/pkgconfig")
else()
  set(VESPIN_PC_LIBDIR "\${exec_prefix}/${VESPIN_LIBDIR}")
  set(vespin_pc_destination "${CMAKE_INSTALL_PREFIX}/${VESPIN_LIBDIR}/pkgconfig")
endif()
if(IS_ABSOLUTE "${VESPIN_INCLUDEDIR}")
  set(VESPIN_PC_INCLUDEDIR "${VESPIN_INCLUDEDIR}")
else()
  set(VESPIN_PC_INCLUDEDIR "\${prefix}/${VESPIN_INCLUDEDIR}")
endif()

# One file per prefix, so that installations to different prefixes from
# the same build do not overwrite each other's file.
string(MD5 vespin_pc_key "${CMAKE_INSTALL_PREFIX}")
set(vespin_pc_file "${VESPIN_PC_WORK_DIR}/${vespin_pc_key}/vespin.pc")
configure_file("${VESPIN_PC_TEMPLATE}" "${vespin_pc_file}" @ONLY)
# file(INSTALL) adds DESTDIR and records the file in the install manifest.
file(INSTALL DESTINATION "${vespin_pc_destination}" TYPE FILE
     FILES "${vespin_pc_file}")
