# Read by cpack before it packs: a package built from a folder configured
# for another prefix would carry a unit that starts the server there and the
# libraries in that prefix's library folder, so it is refused.
if(NOT CPACK_QUILLON_BUILD_PREFIX STREQUAL CPACK_PACKAGING_INSTALL_PREFIX)
  message(FATAL_ERROR "This build is configured for ${CPACK_QUILLON_BUILD_PREFIX}, the packages install into "
                      "${CPACK_PACKAGING_INSTALL_PREFIX}: make them with scripts/make-packages.sh")
endif()
