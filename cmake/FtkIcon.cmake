# The program's icon: drawn once as SVG, named after the application's id
# (the menu entry's file name, which the window program also names).
set(FTK2ZEF_APP_ID org.example.ftk2zef)
set(FTK2ZEF_ICON_SVG ${PROJECT_SOURCE_DIR}/packaging/ftk2zef.svg)

# ftk_icon_png(SIZE OUTPUT): renders the icon SIZE x SIZE pixels into the
# PNG file OUTPUT, at build time, in the calling directory.
function(ftk_icon_png size output)
  find_program(RSVG_CONVERT rsvg-convert REQUIRED)
  get_filename_component(folder ${output} DIRECTORY)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${output} ${FTK2ZEF_ICON_SVG}
    DEPENDS ${FTK2ZEF_ICON_SVG}
    VERBATIM)
endfunction()
