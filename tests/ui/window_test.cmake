# Every GUI test program: the wx test main (the program calls itself NAME when there is no
# display), the GUI waits and the label gui, with the project's and this folder's headers.
# DIALOG adds the dialog fixtures, WINDOW those and the window fixtures, PROGRAM the started
# real binary too (its path as GLOSSMITH_BINARY).
function(glossmith_add_gui_test target)
  cmake_parse_arguments(PARSE_ARGV 1 G "DIALOG;WINDOW;PROGRAM" "NAME" "SOURCES;LIBS")
  set(dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  set(sources ${dir}/WxTestMain.cpp)
  if(G_DIALOG OR G_WINDOW OR G_PROGRAM)
    list(APPEND sources ${dir}/DialogTestSupport.cpp)
  endif()
  if(G_WINDOW OR G_PROGRAM)
    list(APPEND sources ${dir}/WindowTestSupport.cpp)
  endif()
  if(G_PROGRAM)
    list(APPEND sources ${dir}/ProgramUnderTest.cpp)
  endif()
  glossmith_add_test(${target}
    SOURCES ${sources} ${G_SOURCES}
    LIBS ${G_LIBS} glossmith_guiwaits
    LABELS gui)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${dir})
  target_compile_definitions(${target} PRIVATE "GLOSSMITH_GUI_TESTS=\"${G_NAME}\"")
  if(G_PROGRAM)
    target_compile_definitions(${target} PRIVATE "GLOSSMITH_BINARY=\"$<TARGET_FILE:glossmith>\"")
    add_dependencies(${target} glossmith)
  endif()
endfunction()
