# Runs the LV2 project's validator on the bundle's Turtle files: lv2_validate
# (lv2-dev) hands them with every installed LV2 schema to sord_validate
# (sordi), which checks each property's domain, range and cardinality. Any
# error fails, and so does a missing validator: it is a test, not an option.
#
#   cmake -DLV2_VALIDATE=... -DSORD_VALIDATE=... -DBUNDLE=... -P validate_bundle.cmake
foreach(tool LV2_VALIDATE SORD_VALIDATE)
  if(NOT ${tool} OR NOT EXISTS "${${tool}}")
    message(FATAL_ERROR "${tool} not found: install lv2-dev (lv2_validate) and sordi "
                        "(sord_validate), as scripts/install-deps.sh does, and configure again")
  endif()
endforeach()

set(files ${BUNDLE}/manifest.ttl ${BUNDLE}/kelvara.ttl ${BUNDLE}/presets.ttl)
foreach(file ${files})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing: build the target kelvara_lv2_bundle")
  endif()
endforeach()

# lv2_validate finds sord_validate on the PATH.
get_filename_component(sord_dir ${SORD_VALIDATE} DIRECTORY)
set(ENV{PATH} "${sord_dir}:$ENV{PATH}")
execute_process(COMMAND ${LV2_VALIDATE} ${files}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
set(report "${out}${err}")
message("${report}")

# The exit status alone does not tell: a file that does not parse is skipped.
if(NOT status EQUAL 0 OR NOT report MATCHES "Found 0 errors" OR report MATCHES "(^|\n)error"
   OR report MATCHES "Skipping file ${BUNDLE}")
  message(FATAL_ERROR "lv2_validate does not accept the bundle ${BUNDLE}")
endif()
