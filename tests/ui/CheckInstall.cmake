# Installs the build tree into a fresh prefix and checks that the desktop application is
# complete: cmake -DBUILD_DIR=... -DPREFIX=... -DAPPSTREAM_ID=... -DVERSION=... -DSOURCE_DIR=...
#       -P CheckInstall.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
# The desktop entry and icons are named by the software-centre id.
foreach(file bin/glossmith share/applications/${APPSTREAM_ID}.desktop
        share/icons/hicolor/16x16/apps/${APPSTREAM_ID}.png share/icons/hicolor/32x32/apps/${APPSTREAM_ID}.png
        share/icons/hicolor/scalable/apps/${APPSTREAM_ID}.svg share/man/man1/glossmith.1
        share/metainfo/${APPSTREAM_ID}.metainfo.xml share/doc/glossmith/copyright
        share/doc/glossmith/README.md share/doc/glossmith/examples/menu.ini
        share/doc/glossmith/examples/german.csv)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(READ ${PREFIX}/share/applications/${APPSTREAM_ID}.desktop desktop)
foreach(line "Exec=glossmith\n" "Icon=${APPSTREAM_ID}\n" "Type=Application\n" "StartupWMClass=glossmith\n")
  string(FIND "${desktop}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${APPSTREAM_ID}.desktop lacks ${line}")
  endif()
endforeach()
# The man page's header: the project version and the date of its changelog entry.
file(STRINGS ${PREFIX}/share/man/man1/glossmith.1 header REGEX "^\\.TH ")
file(STRINGS ${SOURCE_DIR}/packaging/changelog signature REGEX "^ -- " LIMIT_COUNT 1)
if(NOT header MATCHES "^\\.TH GLOSSMITH 1 \"([0-9]+)-([0-9]+)-([0-9]+)\" \"Glossmith ${VERSION}\" ")
  message(FATAL_ERROR "man page header '${header}' lacks a date and \"Glossmith ${VERSION}\"")
endif()
set(year ${CMAKE_MATCH_1})
math(EXPR month "${CMAKE_MATCH_2} - 1")
math(EXPR day "${CMAKE_MATCH_3}")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET months ${month} month)
if(NOT signature MATCHES "  [A-Z][a-z][a-z], 0?${day} ${month} ${year} ")
  message(FATAL_ERROR "man page header '${header}' is not dated as the changelog's '${signature}'")
endif()
execute_process(COMMAND ${PREFIX}/bin/glossmith --version OUTPUT_VARIABLE version RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT version STREQUAL "glossmith ${VERSION}\n")
  message(FATAL_ERROR "installed binary: --version gave ${result} '${version}'")
endif()
file(REMOVE_RECURSE ${PREFIX})
