# Installs the build tree into a fresh prefix and checks that the desktop application is
# complete: cmake -DBUILD_DIR=... -DPREFIX=... -P CheckInstall.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(file bin/glossmith share/applications/glossmith.desktop
        share/icons/hicolor/16x16/apps/glossmith.png share/icons/hicolor/32x32/apps/glossmith.png
        share/icons/hicolor/scalable/apps/glossmith.svg share/man/man1/glossmith.1
        share/metainfo/${APPSTREAM_ID}.metainfo.xml share/doc/glossmith/copyright)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(READ ${PREFIX}/share/applications/glossmith.desktop desktop)
foreach(line "Exec=glossmith" "Icon=glossmith" "Type=Application")
  string(FIND "${desktop}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "glossmith.desktop lacks ${line}")
  endif()
endforeach()
execute_process(COMMAND ${PREFIX}/bin/glossmith --version OUTPUT_VARIABLE version RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT version STREQUAL "glossmith 1.0\n")
  message(FATAL_ERROR "installed binary: --version gave ${result} '${version}'")
endif()
file(REMOVE_RECURSE ${PREFIX})
