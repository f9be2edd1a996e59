include(${CMAKE_CURRENT_LIST_DIR}/../support/check_exports.cmake)
check_exports(${MODULE} "GetPluginFactory;ModuleEntry;ModuleExit")
