add_library(glossmith_grid STATIC
  ${CMAKE_CURRENT_LIST_DIR}/WxText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GridLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DictionaryGridTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DictionaryGrid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DictionaryGridUndo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GridScrolling.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GridChecks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorkProgress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CellToolTips.cpp)
glossmith_warnings(glossmith_grid)
target_include_directories(glossmith_grid PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR})
target_link_libraries(glossmith_grid PUBLIC glossmith_wx glossmith_table glossmith_checks glossmith_text)
