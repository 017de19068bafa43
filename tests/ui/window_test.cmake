# A window test program that also starts the real binary: the shared window test support, the
# UI library, and the binary's path; NAME is what it calls itself when there is no display.
function(glossmith_add_window_test target)
  cmake_parse_arguments(PARSE_ARGV 1 W "" "NAME" "SOURCES")
  glossmith_add_test(${target}
    SOURCES ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/WxTestMain.cpp
            ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/DialogTestSupport.cpp
            ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/WindowTestSupport.cpp
            ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ProgramUnderTest.cpp
            ${W_SOURCES}
    LIBS glossmith_ui glossmith_testfiles glossmith_guiwaits
    LABELS gui)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE "GLOSSMITH_BINARY=\"$<TARGET_FILE:glossmith>\""
                                               "GLOSSMITH_GUI_TESTS=\"${W_NAME}\"")
  add_dependencies(${target} glossmith)
endfunction()
