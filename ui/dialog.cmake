# glossmith_ui: the main dialog, the About box, their compiled-in templates and icons, and
# the desktop files. The XRC is configured (version from project()) and compiled with wxrc.
include(GNUInstallDirs)

set(GLOSSMITH_RESOURCES_SRC ${CMAKE_CURRENT_LIST_DIR}/resources)
set(GLOSSMITH_RESOURCES_BIN ${CMAKE_CURRENT_BINARY_DIR}/resources)
configure_file(${GLOSSMITH_RESOURCES_SRC}/dialogs.xrc.in ${GLOSSMITH_RESOURCES_BIN}/dialogs.xrc @ONLY)
foreach(icon glossmith-16.png glossmith-32.png)
  configure_file(${GLOSSMITH_RESOURCES_SRC}/${icon} ${GLOSSMITH_RESOURCES_BIN}/${icon} COPYONLY)
endforeach()

if(wxWidgets_wxrc_EXECUTABLE)
  set(GLOSSMITH_WXRC ${wxWidgets_wxrc_EXECUTABLE})
else()
  find_program(GLOSSMITH_WXRC wxrc REQUIRED)
endif()
add_custom_command(
  OUTPUT ${GLOSSMITH_RESOURCES_BIN}/dialogs_xrc.cpp
  COMMAND ${GLOSSMITH_WXRC} -c -n InitGlossmithXrc -o dialogs_xrc.cpp dialogs.xrc
  WORKING_DIRECTORY ${GLOSSMITH_RESOURCES_BIN}
  DEPENDS ${GLOSSMITH_RESOURCES_BIN}/dialogs.xrc
          ${GLOSSMITH_RESOURCES_BIN}/glossmith-16.png ${GLOSSMITH_RESOURCES_BIN}/glossmith-32.png
  COMMENT "Compiling the dialog templates and icons with wxrc"
  VERBATIM)
# Generated code: not ours to warn about.
set_source_files_properties(${GLOSSMITH_RESOURCES_BIN}/dialogs_xrc.cpp PROPERTIES COMPILE_OPTIONS "-w")

add_library(glossmith_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AboutDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogShortcuts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DictionaryGridXmlHandler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FailureMessage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileChooser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FindBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GridFocusFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RowAdditions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SuggestionsPane.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TranslationDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UiResources.cpp
  ${GLOSSMITH_RESOURCES_BIN}/dialogs_xrc.cpp)
glossmith_warnings(glossmith_ui)
target_include_directories(glossmith_ui PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR})
target_link_libraries(glossmith_ui PUBLIC glossmith_grid glossmith_ini glossmith_report glossmith_suggest glossmith_wx)

# Installed like a desktop application: its menu entry, software-centre entry and icons
# (app/ installs the binary and the man page), all named by the software-centre id as
# AppStream asks.
configure_file(${GLOSSMITH_RESOURCES_SRC}/glossmith.desktop.in
               ${GLOSSMITH_RESOURCES_BIN}/${GLOSSMITH_APPSTREAM_ID}.desktop @ONLY)
install(FILES ${GLOSSMITH_RESOURCES_BIN}/${GLOSSMITH_APPSTREAM_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${GLOSSMITH_RESOURCES_SRC}/glossmith.metainfo.xml.in
               ${GLOSSMITH_RESOURCES_BIN}/${GLOSSMITH_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${GLOSSMITH_RESOURCES_BIN}/${GLOSSMITH_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${GLOSSMITH_RESOURCES_SRC}/glossmith-16.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/16x16/apps RENAME ${GLOSSMITH_APPSTREAM_ID}.png)
install(FILES ${GLOSSMITH_RESOURCES_SRC}/glossmith-32.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps RENAME ${GLOSSMITH_APPSTREAM_ID}.png)
install(FILES ${GLOSSMITH_RESOURCES_SRC}/glossmith.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${GLOSSMITH_APPSTREAM_ID}.svg)
