# The console tests run the line editor on a real terminal through a small
# driver program.
add_executable(console_drive ${dir}/console/console_drive_main.cc)
target_link_libraries(console_drive PRIVATE drxcli)
add_dependencies(test_cli console_drive)
target_compile_definitions(test_cli PRIVATE DRX_CONSOLE_DRIVE="$<TARGET_FILE:console_drive>")

# The command-line tests run the program as a user meets it.
if(TARGET qzdrxcli-sim)
  add_dependencies(test_cli qzdrxcli-sim)
endif()
