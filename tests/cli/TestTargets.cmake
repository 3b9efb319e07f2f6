# The command-line tests run the program as a user meets it.
if(TARGET qzdrxcli-sim)
  add_dependencies(test_cli qzdrxcli-sim)
endif()
