# Runs a -sim program on a bundled machine: it must start, install the machine
# and end by itself, with the exit status of a completed run (0, or 1 for a
# command that failed) rather than a crash or a refused machine.
set(ENV{QZDRX_SIM_MACHINE} "${MACHINE}")
separate_arguments(arguments UNIX_COMMAND "${ARGS}")
execute_process(COMMAND "${PROGRAM}" ${arguments}
                INPUT_FILE /dev/null
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors
                TIMEOUT 120)
if(NOT result STREQUAL "0" AND NOT result STREQUAL "1")
  message(FATAL_ERROR "${PROGRAM} ${ARGS} on ${MACHINE} ended with ${result}\n${output}\n${errors}")
endif()
