# Makes the MSI package with wixl, the same bytes from every build of the
# same files: its package code from the files' SHA-256, its summary's times
# from SOURCE_DATE_EPOCH (wixl writes the clock's time: it runs under
# faketime), its cabinet's file times the files' own.
#
# cmake -DWIXL=... -DMSIBUILD=... -DFAKETIME=... -DWXS=ftk2zef.wxs
#       -DOUTPUT=ftk2zef.msi -DFOLDER=subfolder -DICON=ftk2zef.ico
#       -DVERSION=... -DPUBLISHER=... -DUPGRADE_CODE={...}
#       -DDESCRIPTION=... -DCONSOLE_DESCRIPTION=... -P msi.cmake
# in the folder that holds FOLDER (the three files) and ICON.

# Product and package codes: UUIDs named from the upgrade code, so that
# they are the same wherever the package is built again. The product is
# one per version; the package one per content.
string(REGEX REPLACE "[{}]" "" namespace "${UPGRADE_CODE}")
string(UUID product NAMESPACE ${namespace} NAME "product ${VERSION}" TYPE SHA1 UPPER)
set(content "package ${VERSION}")
foreach(file FTK2ZEF.exe ftk2zef-convert.exe LICENSE.txt)
  file(SHA256 ${FOLDER}/${file} sum)
  string(APPEND content " ${sum}")
endforeach()
string(UUID package NAMESPACE ${namespace} NAME "${content}" TYPE SHA1 UPPER)

# The time wixl writes: SOURCE_DATE_EPOCH's where it is set (CMake's
# TIMESTAMP takes it), else now.
string(TIMESTAMP clock "%Y-%m-%d %H:%M:%S" UTC)
set(ENV{TZ} UTC)

file(REMOVE ${OUTPUT})
execute_process(
  COMMAND ${FAKETIME} -f "${clock}" ${WIXL} -a x64 -D Version=${VERSION} -D "Publisher=${PUBLISHER}"
          -D ProductCode={${product}} -D UpgradeCode=${UPGRADE_CODE} -D Folder=${FOLDER}
          -D Icon=${ICON} -D "Description=${DESCRIPTION}"
          -D "ConsoleDescription=${CONSOLE_DESCRIPTION}" -o ${OUTPUT} ${WXS}
  COMMAND_ERROR_IS_FATAL ANY)
# wixl makes a new package code for every build: replaced by the one above,
# with the summary's subject, author and platform.
execute_process(
  COMMAND ${FAKETIME} -f "${clock}" ${MSIBUILD} ${OUTPUT} -s "FTK2ZEF ${VERSION}" "${PUBLISHER}"
          "x64;1033" {${package}}
  COMMAND_ERROR_IS_FATAL ANY)
