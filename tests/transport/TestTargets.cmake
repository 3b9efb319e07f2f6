# Stand-ins for the system-management interface library, one per ioctl form:
# major version 2 exports the three-argument request, 3 the four-argument one.
foreach(form 2 3)
  add_library(smif_standin${form} SHARED ${CMAKE_CURRENT_LIST_DIR}/standin/SmifStandIn.c)
  target_compile_definitions(smif_standin${form} PRIVATE STANDIN_MAJOR=${form})
  set_target_properties(smif_standin${form} PROPERTIES C_VISIBILITY_PRESET default)
  add_dependencies(test_${leaf} smif_standin${form})
  target_compile_definitions(test_${leaf} PRIVATE SMIF_STANDIN${form}="$<TARGET_FILE:smif_standin${form}>")
endforeach()
