# Fails unless the CLAP module exports exactly its entry record.
include(${CMAKE_CURRENT_LIST_DIR}/../support/check_exports.cmake)
check_exports(${PLUGIN} "clap_entry")
