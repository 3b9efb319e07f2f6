# Runs the payload layout generator on the files next to this script: the
# rules file must give the hand-written golden outputs byte for byte, and
# every bad_*.tsv must be refused.
get_filename_component(here ${CMAKE_CURRENT_LIST_FILE} DIRECTORY)
file(MAKE_DIRECTORY ${OUT})

execute_process(COMMAND ${GENERATOR} ${here}/rules.tsv ${OUT}/rules.h ${OUT}/rules.inc
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the generator refused rules.tsv")
endif()
foreach(kind h inc)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/rules.${kind} ${here}/rules.${kind}.golden
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "rules.${kind} differs from rules.${kind}.golden")
  endif()
endforeach()

file(GLOB bad ${here}/bad_*.tsv)
foreach(file IN LISTS bad)
  execute_process(COMMAND ${GENERATOR} ${file} ${OUT}/bad.h ${OUT}/bad.inc
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(rc EQUAL 0)
    message(FATAL_ERROR "the generator accepted ${file}")
  endif()
endforeach()
