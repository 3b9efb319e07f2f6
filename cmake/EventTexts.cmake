# The event text tables of the controller event log: report/data/event-texts.txt
# turned into rows. Included as "report/EventTexts.inc".
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(DRX_EVENT_TEXT_GENERATOR ${CMAKE_SOURCE_DIR}/report/gen_event_texts.py)
set(DRX_EVENT_TEXT_DATA ${CMAKE_SOURCE_DIR}/report/data/event-texts.txt)
set(DRX_EVENT_TEXTS_INC ${CMAKE_BINARY_DIR}/generated/report/EventTexts.inc)
add_custom_command(
  OUTPUT ${DRX_EVENT_TEXTS_INC}
  COMMAND ${Python3_EXECUTABLE} ${DRX_EVENT_TEXT_GENERATOR} ${DRX_EVENT_TEXTS_INC} ${DRX_EVENT_TEXT_DATA}
  DEPENDS ${DRX_EVENT_TEXT_GENERATOR} ${CMAKE_SOURCE_DIR}/cmake/text_tables.py ${DRX_EVENT_TEXT_DATA}
  COMMENT "Generating the event text tables"
  VERBATIM)
add_custom_target(drxeventtexts DEPENDS ${DRX_EVENT_TEXTS_INC})
target_sources(drxcli PRIVATE ${DRX_EVENT_TEXTS_INC})
add_dependencies(drxcli drxeventtexts)
if(DRX_TESTS)
  add_test(NAME EventTextGenerator.Rules COMMAND ${Python3_EXECUTABLE} ${DRX_EVENT_TEXT_GENERATOR} --self-test)
endif()
