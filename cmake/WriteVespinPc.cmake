# Writes vespin.pc at installation time, for the prefix being installed to.
# Set by the caller: VESPIN_PC_TEMPLATE, VESPIN_PC_FILE, VESPIN_VERSION and
# VESPIN_LIBDIR, VESPIN_INCLUDEDIR (relative to the prefix, or absolute).
set(VESPIN_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
if(IS_ABSOLUTE "${VESPIN_LIBDIR}")
  set(VESPIN_PC_LIBDIR "${VESPIN_LIBDIR}")
else()
  set(VESPIN_PC_LIBDIR "\${exec_prefix}/${VESPIN_LIBDIR}")
endif()
if(IS_ABSOLUTE "${VESPIN_INCLUDEDIR}")
  set(VESPIN_PC_INCLUDEDIR "${VESPIN_INCLUDEDIR}")
else()
  set(VESPIN_PC_INCLUDEDIR "\${prefix}/${VESPIN_INCLUDEDIR}")
endif()
configure_file("${VESPIN_PC_TEMPLATE}" "${VESPIN_PC_FILE}" @ONLY)
