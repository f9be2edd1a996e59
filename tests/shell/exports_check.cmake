# Fails unless the plug-in module exports exactly its two entry points.
include(${CMAKE_CURRENT_LIST_DIR}/../support/check_exports.cmake)
check_exports(${PLUGIN} "VSTPluginMain;main")
