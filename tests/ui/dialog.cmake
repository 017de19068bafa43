# Dialog tests: a real window under Xvfb (run-tests starts it), plus one run of the real binary.
glossmith_add_gui_test(dialog_tests PROGRAM
  NAME "dialog tests"
  LIBS glossmith_ui glossmith_testfiles
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TranslationDialogTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/AppBinaryTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DialogWindowTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DialogKeyboardTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GridUndoTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/WorkProgressTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/CellTextFitTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DayOfWorkTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/RowAdditionsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DictionaryFormatsWindowTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/MessageFocusTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SuggestionsPaneTest.cpp)

# Not a test: writes docs/dialog.png and docs/about.png (run under Xvfb, see README).
add_executable(dialog_screenshots EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/DialogScreenshots.cpp)
target_link_libraries(dialog_screenshots PRIVATE glossmith_ui glossmith_guiwaits)
glossmith_warnings(dialog_screenshots)

# cmake --install gives the binary, the desktop and software-centre entries, the icons, the man
# page, the copyright file, the README and the examples.
add_test(NAME dialog_install
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DAPPSTREAM_ID=${GLOSSMITH_APPSTREAM_ID}
                 -DVERSION=${PROJECT_VERSION} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                 -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/install-check -P ${CMAKE_CURRENT_LIST_DIR}/CheckInstall.cmake)
set_tests_properties(dialog_install PROPERTIES LABELS packaging)

# The window under a real window manager: openbox is started in the test's display, so these
# run in a program of their own.
glossmith_add_gui_test(window_manager_tests PROGRAM
  NAME "window manager tests"
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WindowManagerTest.cpp
  LIBS glossmith_ui glossmith_testfiles X11::X11)
