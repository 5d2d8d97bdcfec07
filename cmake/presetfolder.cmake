# Prints the build folder that CMakePresets.json gives the configure preset
# PRESET, relative to the checkout, so that the scripts name no folder of
# their own:
#   cmake -DPRESET=NAME -P cmake/presetfolder.cmake
file(READ ${CMAKE_CURRENT_LIST_DIR}/../CMakePresets.json presets)
string(JSON count LENGTH "${presets}" configurePresets)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  string(JSON name GET "${presets}" configurePresets ${index} name)
  if(name STREQUAL PRESET)
    string(JSON folder GET "${presets}" configurePresets ${index} binaryDir)
    string(REPLACE "\${sourceDir}/" "" folder "${folder}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${folder}")
    return()
  endif()
endforeach()
message(FATAL_ERROR "CMakePresets.json has no configure preset named '${PRESET}'")
