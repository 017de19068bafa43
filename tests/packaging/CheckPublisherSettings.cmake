# cmake -DSOURCE_DIR=... -DWORK=... -DCXX=... -P CheckPublisherSettings.cmake
# Configures the sources (nothing is built) with every publisher setting changed and checks
# that each reaches what names or carries it: the desktop entry and icons named by the
# software-centre id, the metainfo's id, launchable and addresses, the package's homepage
# and maintainer.
file(REMOVE_RECURSE ${WORK})
set(id org.test.Renamed)
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK} -DCMAKE_CXX_COMPILER=${CXX} -DGLOSSMITH_TESTS=OFF
          -DGLOSSMITH_BENCH=OFF -DGLOSSMITH_APPSTREAM_ID=${id} -DGLOSSMITH_HOMEPAGE=https://home.test
          -DGLOSSMITH_BUGTRACKER=https://bugs.test/new -DGLOSSMITH_VCS_BROWSER=https://code.test/tree
          "-DCPACK_PACKAGE_CONTACT=Someone Else <someone@else.test>"
  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring failed: ${result}\n${errors}")
endif()

function(expect_in file)
  file(READ ${file} text)
  foreach(expected ${ARGN})
    string(FIND "${text}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${file} lacks '${expected}':\n${text}")
    endif()
  endforeach()
endfunction()

expect_in(${WORK}/ui/resources/${id}.desktop "Icon=${id}\n")
expect_in(${WORK}/ui/resources/${id}.metainfo.xml "<id>${id}</id>"
          "<launchable type=\"desktop-id\">${id}.desktop</launchable>"
          "<url type=\"homepage\">https://home.test</url>" "<url type=\"bugtracker\">https://bugs.test/new</url>"
          "<url type=\"vcs-browser\">https://code.test/tree</url>" "https://home.test/docs/dialog.png")
expect_in(${WORK}/ui/cmake_install.cmake "${id}.desktop" "${id}.metainfo.xml" "${id}.png" "${id}.svg")
expect_in(${WORK}/CPackConfig.cmake "\"Someone Else <someone@else.test>\"" "\"https://home.test\"")
file(REMOVE_RECURSE ${WORK})
