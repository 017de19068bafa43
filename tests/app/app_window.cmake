# The application object in a real window under Xvfb (run-tests starts it): what it does
# with an exception that no handler caught.
glossmith_add_gui_test(app_window_tests DIALOG
  NAME "app window tests"
  SOURCES AppWindowTest.cpp
  LIBS glossmith_app_ui glossmith_testfiles glossmith_allocation_failures)
target_compile_definitions(app_window_tests PRIVATE GLOSSMITH_TEST_APP=TranslatorApp
                           GLOSSMITH_TEST_APP_HEADER="app/TranslatorApp.h")
