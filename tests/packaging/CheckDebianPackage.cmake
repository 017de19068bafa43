# cmake -DCPACK=... -DBUILD_DIR=... -DWORK=... -DVERSION=... -DAPPSTREAM_ID=... -DSOURCE_DIR=...
#       -P CheckDebianPackage.cmake
# Builds the .deb of BUILD_DIR into WORK (under umask 077, as in a private clone) for another
# maintainer than the default, checks its control fields, its file list with modes and
# owners, lintian's verdict (nothing but the tags the README explains, pedantic and
# informational ones included), the desktop file, the AppStream metainfo, the changelog's
# version and signature, and the packed binary.
# Everything it writes stays in WORK, which it removes when all checks pass.
cmake_minimum_required(VERSION 3.25)
foreach(tool dpkg dpkg-deb dpkg-shlibdeps lintian appstreamcli desktop-file-validate)
  find_program(found_${tool} ${tool})
  if(NOT found_${tool})
    message(FATAL_ERROR "${tool} is missing (scripts/install-deps installs it)")
  endif()
endforeach()

# run(<output variable> command...): the command's stdout; its failure ends the test.
function(run out)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    string(REPLACE ";" " " shown "${ARGN}")
    message(FATAL_ERROR "${shown}: ${result}\n${output}${errors}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

function(expect_match text regex what)
  if(NOT text MATCHES "${regex}")
    message(FATAL_ERROR "${what}: '${regex}' not found in:\n${text}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home ${WORK}/tmp)
# Every tool gets its home and temporary folder inside WORK, so nothing is written outside
# the build tree.
set(env ${CMAKE_COMMAND} -E env HOME=${WORK}/home TMPDIR=${WORK}/tmp XDG_CACHE_HOME=${WORK}/home/.cache
        XDG_DATA_HOME=${WORK}/home/.local/share)

set(contact "Package Tester <tester@example.net>")
run(ignored ${env} sh -c "umask 077 && exec \"$0\" -G DEB --config \"$1\" -B \"$2\" -D \"$3\"" ${CPACK}
    ${BUILD_DIR}/CPackConfig.cmake ${WORK}/out "CPACK_PACKAGE_CONTACT=${contact}")
run(arch dpkg --print-architecture)
string(STRIP "${arch}" arch)
set(deb ${WORK}/out/glossmith_${VERSION}-1_${arch}.deb)
if(NOT EXISTS ${deb})
  file(GLOB made ${WORK}/out/*.deb)
  message(FATAL_ERROR "no ${deb}; cpack made: ${made}")
endif()

# Control fields: the library dependencies come from dpkg-shlibdeps.
run(control ${env} dpkg-deb --field ${deb})
expect_match("${control}" "(^|\n)Package: glossmith\n" "control")
expect_match("${control}" "(^|\n)Version: ${VERSION}-1\n" "control")
expect_match("${control}" "(^|\n)Architecture: ${arch}\n" "control")
expect_match("${control}" "(^|\n)Depends: [^\n]*libc6 \\(>= [^\n]*libwxgtk3\\.2-1[^\n]*\n" "control")
expect_match("${control}" "(^|\n)Maintainer: Package Tester <tester@example\\.net>\n" "control")
expect_match("${control}" "(^|\n)Description: [^\n]+\n [^\n]+" "control")

# Contents: every file in place, folders 0755 and files 0644 (the binary 0755), all root's.
run(contents ${env} dpkg-deb --contents ${deb})
set(file_mode "-rw-r--r-- root/root +[0-9]+ [^\n]+ \\./usr/")
foreach(path share/applications/${APPSTREAM_ID}.desktop share/metainfo/${APPSTREAM_ID}.metainfo.xml
        share/icons/hicolor/16x16/apps/${APPSTREAM_ID}.png share/icons/hicolor/32x32/apps/${APPSTREAM_ID}.png
        share/icons/hicolor/scalable/apps/${APPSTREAM_ID}.svg share/man/man1/glossmith.1.gz
        share/doc/glossmith/copyright share/doc/glossmith/changelog.Debian.gz
        share/doc/glossmith/README.md share/doc/glossmith/examples/menu.ini
        share/doc/glossmith/examples/german.csv share/doc/glossmith/examples/checks.csv
        share/doc/glossmith/examples/checks.ini)
  string(REPLACE "." "\\." pattern "${path}")
  expect_match("${contents}" "${file_mode}${pattern}\n" "contents")
endforeach()
expect_match("${contents}" "-rwxr-xr-x root/root +[0-9]+ [^\n]+ \\./usr/bin/glossmith\n" "contents")
string(REGEX MATCHALL "[^\n]+\n" entries "${contents}")
foreach(entry ${entries})
  if(NOT entry MATCHES "^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x) root/root ")
    message(FATAL_ERROR "contents: unexpected mode or owner: ${entry}")
  endif()
endforeach()

# Debian's own checks, pedantic and informational tags included: any tag but those the
# README explains fails (the package is no upload to Debian, so it closes no bug; the
# example dictionaries are UTF-16, the format the program reads; no call of the binary has
# a size the compiler could check, so the fortified functions do not show; a comparison
# with a short constant text is compiled into immediate operands, whose pieces lintian may
# read as misspelt words).
set(explained initial-upload-closes-no-bugs national-encoding hardening-no-fortify-functions
              spelling-error-in-binary)
execute_process(COMMAND ${env} lintian --pedantic -E -I --tag-display-limit 0 ${deb} RESULT_VARIABLE result
                OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message(STATUS "lintian:\n${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lintian: ${result}\n${output}${errors}")
endif()
string(REGEX MATCHALL "(^|\n)[A-Z]: glossmith[^:]*: [^ \n]+" tags "${output}")
foreach(tag ${tags})
  string(REGEX REPLACE ".*: " "" tag "${tag}")
  if(NOT tag IN_LIST explained)
    message(FATAL_ERROR "lintian: '${tag}' is not explained in the README:\n${output}")
  endif()
endforeach()

# The unpacked files: both validators, the metainfo's screenshot and release, the binary.
run(ignored ${env} dpkg-deb -x ${deb} ${WORK}/root)
set(metainfo ${WORK}/root/usr/share/metainfo/${APPSTREAM_ID}.metainfo.xml)
run(ignored ${env} appstreamcli validate --no-net ${metainfo})
run(ignored ${env} desktop-file-validate ${WORK}/root/usr/share/applications/${APPSTREAM_ID}.desktop)
file(READ ${metainfo} xml)
expect_match("${xml}" "<id>${APPSTREAM_ID}</id>" "metainfo")
expect_match("${xml}" "<launchable type=\"desktop-id\">${APPSTREAM_ID}.desktop</launchable>" "metainfo")
foreach(type homepage bugtracker vcs-browser)
  expect_match("${xml}" "<url type=\"${type}\">https://[^<]+</url>" "metainfo")
endforeach()
expect_match("${xml}" "<screenshot type=\"default\">" "metainfo")
expect_match("${xml}" "<image type=\"source\">https://[^<]+/docs/dialog\\.png</image>" "metainfo")
if(NOT EXISTS ${SOURCE_DIR}/docs/dialog.png)
  message(FATAL_ERROR "metainfo: the screenshot docs/dialog.png is not in the tree")
endif()
expect_match("${xml}" "<release version=\"${VERSION}\"" "metainfo (a new version needs its release entry)")
run(changelog ${env} gzip -dc ${WORK}/root/usr/share/doc/glossmith/changelog.Debian.gz)
expect_match("${changelog}" "^glossmith \\(${VERSION}-1\\) " "changelog (a new version needs its entry)")
expect_match("${changelog}" "\n -- Package Tester <tester@example\\.net>  [A-Z][a-z][a-z], " "changelog signature")
if(changelog MATCHES "glossmith@example")
  message(FATAL_ERROR "changelog: an entry keeps the default signature:\n${changelog}")
endif()
run(version ${env} ${WORK}/root/usr/bin/glossmith --version)
if(NOT version STREQUAL "glossmith ${VERSION}\n")
  message(FATAL_ERROR "packed binary: --version gave '${version}'")
endif()
file(REMOVE_RECURSE ${WORK})
