# The help topics and the main help text of qzdrxcli: the data files of
# cli/help/data turned into tables. Included as "cli/help/HelpTopics.inc".
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(DRX_HELP_GENERATOR ${CMAKE_SOURCE_DIR}/cli/help/gen_help_topics.py)
set(DRX_HELP_DATA ${CMAKE_SOURCE_DIR}/cli/help/data/topics.txt ${CMAKE_SOURCE_DIR}/cli/help/data/main.txt)
set(DRX_HELP_TOPICS_INC ${CMAKE_BINARY_DIR}/generated/cli/help/HelpTopics.inc)
add_custom_command(
  OUTPUT ${DRX_HELP_TOPICS_INC}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/cli/help
  COMMAND ${Python3_EXECUTABLE} ${DRX_HELP_GENERATOR} ${DRX_HELP_TOPICS_INC} ${DRX_HELP_DATA}
  DEPENDS ${DRX_HELP_GENERATOR} ${DRX_HELP_DATA}
  COMMENT "Generating the help topics"
  VERBATIM)
add_custom_target(drxhelptopics DEPENDS ${DRX_HELP_TOPICS_INC})
target_sources(drxcli PRIVATE ${DRX_HELP_TOPICS_INC})
add_dependencies(drxcli drxhelptopics)
if(DRX_TESTS)
  add_test(NAME HelpTopicGenerator.Rules COMMAND ${Python3_EXECUTABLE} ${DRX_HELP_GENERATOR} --self-test)
endif()
