# Regenerates the demo trace and either compares it with the checked-in file (MODE=check) or
# replaces that file (MODE=update).
#   cmake -DGENERATOR=path/to/make-demo-trace -DTRACE=share/demo-trace.csv -DMODE=check -P ...
foreach(var GENERATOR TRACE MODE)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

if(MODE STREQUAL "update")
    set(output ${TRACE})
elseif(MODE STREQUAL "check")
    get_filename_component(name ${TRACE} NAME)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${name}.regenerated)
else()
    message(FATAL_ERROR "MODE must be check or update, not '${MODE}'")
endif()

execute_process(COMMAND ${GENERATOR} OUTPUT_FILE ${output} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${GENERATOR} failed: ${status}")
endif()

if(MODE STREQUAL "check")
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${output} ${TRACE}
                    RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
        message(FATAL_ERROR "${TRACE} is not what make-demo-trace writes now (see ${output}); "
                            "rebuild the target update-demo-trace to regenerate it")
    endif()
    file(REMOVE ${output})
endif()
