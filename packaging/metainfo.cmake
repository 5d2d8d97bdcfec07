# Reads what the Debian package takes from the AppStream metainfo, so that
# the program is described in one place. The metainfo is ours: one <summary>,
# a <description> of <p> paragraphs with inline markup only.

set(FTK_DESCRIPTION_WIDTH 72) # Debian's extended description, with room to spare

# The version of the first (newest) <release>.
function(ftk_metainfo_release file out)
  file(READ ${file} xml)
  if(NOT xml MATCHES "<release version=\"([^\"]+)\"")
    message(FATAL_ERROR "${file} has no <release>")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# The text of some XML: markup dropped, white space made single spaces, the
# predefined entities replaced (&amp; last, so that it makes no new one).
function(ftk_xml_text xml out)
  string(REGEX REPLACE "<[^>]*>" "" text "${xml}")
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
  string(STRIP "${text}" text)
  string(REPLACE "&lt;" "<" text "${text}")
  string(REPLACE "&gt;" ">" text "${text}")
  string(REPLACE "&quot;" "\"" text "${text}")
  string(REPLACE "&apos;" "'" text "${text}")
  string(REPLACE "&amp;" "&" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# One paragraph broken into lines of at most FTK_DESCRIPTION_WIDTH columns.
function(ftk_wrap text out)
  string(REPLACE " " ";" words "${text}")
  set(wrapped "")
  set(line "")
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" length)
    if(line STREQUAL "")
      set(line "${word}")
    elseif(length GREATER FTK_DESCRIPTION_WIDTH)
      string(APPEND wrapped "${line}\n")
      set(line "${word}")
    else()
      string(APPEND line " ${word}")
    endif()
  endforeach()
  set(${out} "${wrapped}${line}" PARENT_SCOPE)
endfunction()

# The summary, and the description's paragraphs wrapped and separated by
# empty lines (CPack writes those as Debian's " .").
function(ftk_metainfo_description file summary_out description_out)
  file(READ ${file} xml)
  # Semicolons would split CMake's lists: they stand in as another character.
  string(ASCII 31 semicolon)
  string(REPLACE ";" "${semicolon}" xml "${xml}")
  if(NOT xml MATCHES "<summary>([^<]*)</summary>")
    message(FATAL_ERROR "${file} has no <summary>")
  endif()
  ftk_xml_text("${CMAKE_MATCH_1}" summary)
  if(NOT xml MATCHES "<description>(.*)</description>")
    message(FATAL_ERROR "${file} has no <description>")
  endif()
  # Each paragraph ends in </p>: that end becomes the list separator.
  string(REPLACE "</p>" ";" paragraphs "${CMAKE_MATCH_1}")
  set(description "")
  foreach(paragraph IN LISTS paragraphs)
    if(NOT paragraph MATCHES "<p>(.*)")
      continue() # the white space after the last paragraph
    endif()
    ftk_xml_text("${CMAKE_MATCH_1}" text)
    ftk_wrap("${text}" text)
    if(NOT description STREQUAL "")
      string(APPEND description "\n\n")
    endif()
    string(APPEND description "${text}")
  endforeach()
  string(REPLACE "${semicolon}" ";" summary "${summary}")
  string(REPLACE "${semicolon}" ";" description "${description}")
  set(${summary_out} "${summary}" PARENT_SCOPE)
  set(${description_out} "${description}" PARENT_SCOPE)
endfunction()
