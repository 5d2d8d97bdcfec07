# Run by CPack once it has made the Debian packages (CPACK_POST_BUILD_SCRIPTS).
# CPack takes a package's Installed-Size from the space its files take on the
# build folder's file system, where a folder takes 4 KiB on ext4 and next to
# nothing on a tmpfs: the same files gave two sizes. Each package gets the
# size dpkg-gencontrol works out from the files themselves instead (a file
# its size in KiB rounded up, a folder or a link 1 KiB) and is packed
# again with dpkg-deb, every time in it no later than SOURCE_DATE_EPOCH (set
# by scripts/package; else the time CPack gave the files).

# The Installed-Size, in KiB, of the package unpacked into tree.
function(ftk_installed_size tree result)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true "${tree}/*")
  set(kib 1) # the top folder itself
  foreach(entry IN LISTS entries)
    if(entry MATCHES "^${tree}/DEBIAN(/|$)")
      continue()
    endif()
    if(IS_SYMLINK "${entry}" OR IS_DIRECTORY "${entry}")
      math(EXPR kib "${kib} + 1")
    else()
      file(SIZE "${entry}" bytes)
      math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
    endif()
  endforeach()
  set(${result} ${kib} PARENT_SCOPE)
endfunction()

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  get_filename_component(name "${deb}" NAME_WE)
  set(tree "${CPACK_PACKAGE_DIRECTORY}/installed-size/${name}")
  file(REMOVE_RECURSE "${tree}")
  file(MAKE_DIRECTORY "${CPACK_PACKAGE_DIRECTORY}/installed-size")
  execute_process(COMMAND dpkg-deb --raw-extract "${deb}" "${tree}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-deb could not unpack ${deb}")
  endif()
  if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    file(TIMESTAMP "${tree}/usr" epoch "%s" UTC)
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  endif()
  ftk_installed_size("${tree}" kib)
  file(READ "${tree}/DEBIAN/control" control)
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control
                       "${control}")
  file(WRITE "${tree}/DEBIAN/control" "${control}")
  execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip --build "${tree}" "${deb}"
                  OUTPUT_QUIET RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-deb could not pack ${deb} again")
  endif()
endforeach()
file(REMOVE_RECURSE "${CPACK_PACKAGE_DIRECTORY}/installed-size")
