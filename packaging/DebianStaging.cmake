# Run by CPack on the staged install before it is packed, to give it what Debian asks of a
# package but `cmake --install` should not do: man pages compressed, the package's changelog
# in its doc folder signed by the package's contact, the binaries without the compiler's
# .comment section, and every folder mode 0755 whatever umask the build ran under.
set(usr ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})

function(gzip_best file)
  execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip ${file}: ${result}")
  endif()
endfunction()

file(GLOB_RECURSE pages ${usr}/share/man/*)
foreach(page ${pages})
  if(NOT page MATCHES "\\.gz$")
    gzip_best(${page})
  endif()
endforeach()

set(changelog ${usr}/share/doc/${CPACK_PACKAGE_NAME}/changelog.Debian)
file(READ ${CPACK_GLOSSMITH_CHANGELOG} entries)
# Each entry's trailer " -- name <mail>  date" names the maintainer the package names.
string(REGEX REPLACE "\n -- [^\n]*>  " "\n -- ${CPACK_PACKAGE_CONTACT}  " entries "${entries}")
file(WRITE ${changelog} "${entries}")
file(CHMOD ${changelog} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
gzip_best(${changelog})

file(GLOB binaries ${usr}/bin/*)
foreach(binary ${binaries})
  execute_process(COMMAND ${CPACK_GLOSSMITH_OBJCOPY} --remove-section=.comment ${binary} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "objcopy --remove-section=.comment ${binary}: ${result}")
  endif()
endforeach()

file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(entry ${CPACK_TEMPORARY_DIRECTORY} ${entries})
  if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                      WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
