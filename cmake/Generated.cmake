# Code generated at build time from the project's data files. Generated files
# go under ${CMAKE_BINARY_DIR}/generated, which is on drxmodel's include path.

set(DRX_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)

# Controller payload layouts: packed structures for the code and the rows the
# payload dictionary registers. Included as "commands/payload/PayloadLayouts.h".
add_executable(payload_layout_generator
  ${CMAKE_SOURCE_DIR}/commands/payload/PayloadLayoutGenerator_main.cpp)
set(DRX_PAYLOAD_LAYOUTS ${CMAKE_SOURCE_DIR}/commands/payload/PayloadLayouts.tsv)
set(DRX_PAYLOAD_LAYOUTS_H ${DRX_GENERATED_DIR}/commands/payload/PayloadLayouts.h)
set(DRX_PAYLOAD_LAYOUT_ROWS ${DRX_GENERATED_DIR}/commands/payload/PayloadLayoutRows.inc)
add_custom_command(
  OUTPUT ${DRX_PAYLOAD_LAYOUTS_H} ${DRX_PAYLOAD_LAYOUT_ROWS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DRX_GENERATED_DIR}/commands/payload
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:payload_layout_generator>
          ${DRX_PAYLOAD_LAYOUTS} ${DRX_PAYLOAD_LAYOUTS_H} ${DRX_PAYLOAD_LAYOUT_ROWS}
  DEPENDS payload_layout_generator ${DRX_PAYLOAD_LAYOUTS}
  COMMENT "Generating the controller payload layouts"
  VERBATIM)
add_custom_target(drxgenerated DEPENDS ${DRX_PAYLOAD_LAYOUTS_H} ${DRX_PAYLOAD_LAYOUT_ROWS})
target_sources(drxmodel PRIVATE ${DRX_PAYLOAD_LAYOUTS_H} ${DRX_PAYLOAD_LAYOUT_ROWS})
add_dependencies(drxmodel drxgenerated)

# Display texts of the string mapper: the rows of cli/strings/data, sorted by
# key. Included as "cli/strings/DisplayTexts.inc".
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(DRX_DISPLAY_TEXT_GENERATOR ${CMAKE_SOURCE_DIR}/cli/strings/gen_display_texts.py)
file(GLOB DRX_DISPLAY_TEXT_DATA CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cli/strings/data/*.txt)
set(DRX_DISPLAY_TEXTS_INC ${DRX_GENERATED_DIR}/cli/strings/DisplayTexts.inc)
add_custom_command(
  OUTPUT ${DRX_DISPLAY_TEXTS_INC}
  COMMAND ${Python3_EXECUTABLE} ${DRX_DISPLAY_TEXT_GENERATOR} ${DRX_DISPLAY_TEXTS_INC} ${DRX_DISPLAY_TEXT_DATA}
  DEPENDS ${DRX_DISPLAY_TEXT_GENERATOR} ${CMAKE_SOURCE_DIR}/cmake/text_tables.py ${DRX_DISPLAY_TEXT_DATA}
  COMMENT "Generating the display-text table"
  VERBATIM)
add_custom_target(drxdisplaytexts DEPENDS ${DRX_DISPLAY_TEXTS_INC})
target_sources(drxmodel PRIVATE ${DRX_DISPLAY_TEXTS_INC})
add_dependencies(drxmodel drxdisplaytexts)

if(DRX_TESTS)
  enable_testing()
  add_test(NAME PayloadLayoutGenerator.Rules
    COMMAND ${CMAKE_COMMAND} -DGENERATOR=$<TARGET_FILE:payload_layout_generator>
            -DOUT=${CMAKE_BINARY_DIR}/payload_layout_generator_test
            -P ${CMAKE_SOURCE_DIR}/tests/commands/generator/CheckGenerator.cmake)
  set_tests_properties(PayloadLayoutGenerator.Rules PROPERTIES
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  add_test(NAME DisplayTextGenerator.Rules
    COMMAND ${Python3_EXECUTABLE} ${DRX_DISPLAY_TEXT_GENERATOR} --self-test)
endif()
