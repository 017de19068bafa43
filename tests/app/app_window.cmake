# The application object in a real window under Xvfb (run-tests starts it): what it does
# with an exception that no handler caught.
glossmith_add_test(app_window_tests
  SOURCES ${PROJECT_SOURCE_DIR}/tests/ui/WxTestMain.cpp
          ${PROJECT_SOURCE_DIR}/tests/ui/DialogTestSupport.cpp
          AppWindowTest.cpp
  LIBS glossmith_app_ui glossmith_testfiles glossmith_guiwaits glossmith_allocation_failures
  LABELS gui)
target_include_directories(app_window_tests PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests/ui)
target_compile_definitions(app_window_tests PRIVATE GLOSSMITH_GUI_TESTS="app window tests"
                           GLOSSMITH_TEST_APP=TranslatorApp GLOSSMITH_TEST_APP_HEADER="app/TranslatorApp.h")
