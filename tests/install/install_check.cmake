# Installs the build into PREFIX (emptied first) and checks what a desktop needs:
# both programs, a desktop entry that validates cleanly and names the windows' class,
# the icon it names at each usual size of the hicolor theme as square RGBA PNGs, and
# the prefix's desktop database and icon cache, through which the deep-link scheme
# finds its handler.
#
# The build starts as scripts/run leaves it, with only the main program built: the
# helper and the icons are removed first, and the install has to make them.
file(REMOVE_RECURSE ${PREFIX} ${BUILD_DIR}/src/main/icons)
file(REMOVE ${BUILD_DIR}/src/main/tessvane-tray-helper)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${errors}")
endif()

set(desktop_id com.brodune.tessvane.desktop)
set(entry ${PREFIX}/share/applications/${desktop_id})
foreach(file bin/tessvane-desktop bin/tessvane-tray-helper share/applications/${desktop_id})
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

find_program(validator desktop-file-validate)
if(NOT validator)
  message(FATAL_ERROR "desktop-file-validate is missing: run scripts/setup")
endif()
execute_process(COMMAND ${validator} ${entry} RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE complained)
if(NOT status EQUAL 0 OR NOT said STREQUAL "" OR NOT complained STREQUAL "")
  message(FATAL_ERROR "the desktop entry does not validate cleanly: ${said}${complained}")
endif()

# Docks tie a window to its entry by the window's class.
file(STRINGS ${entry} class_lines REGEX "^StartupWMClass=")
if(NOT class_lines STREQUAL "StartupWMClass=com.brodune.tessvane")
  message(FATAL_ERROR "the desktop entry does not name the windows' class com.brodune.tessvane: ${class_lines}")
endif()

file(STRINGS ${entry} icon_lines REGEX "^Icon=")
list(LENGTH icon_lines icon_count)
if(NOT icon_count EQUAL 1)
  message(FATAL_ERROR "the desktop entry names no single icon: ${icon_lines}")
endif()
string(REGEX REPLACE "^Icon=" "" icon "${icon_lines}")
if(icon STREQUAL "" OR icon MATCHES "/|\\.(png|svg|xpm)$")
  message(FATAL_ERROR "the icon is to be a theme name, not a path or file name: ${icon}")
endif()

foreach(size 16 22 24 32 48 64 128 256 512)
  set(png ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${icon}.png)
  if(NOT EXISTS ${png})
    message(FATAL_ERROR "no ${size}x${size} icon: ${png}")
  endif()
  # The signature, then the header chunk: width, height, bit depth 8, colour type 6 (RGBA).
  file(READ ${png} head LIMIT 26 HEX)
  math(EXPR side "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(REGEX REPLACE "^0x" "" side ${side})
  string(LENGTH ${side} digits)
  while(digits LESS 8)
    string(PREPEND side "0")
    math(EXPR digits "${digits} + 1")
  endwhile()
  string(TOLOWER "89504e470d0a1a0a0000000d49484452${side}${side}0806" expected)
  if(NOT head STREQUAL expected)
    message(FATAL_ERROR "${png} is no ${size}x${size} RGBA PNG: ${head}")
  endif()
endforeach()

find_program(update_icon_cache gtk-update-icon-cache)
if(update_icon_cache AND NOT EXISTS ${PREFIX}/share/icons/hicolor/icon-theme.cache)
  message(FATAL_ERROR "the install left the prefix's icon cache out of date")
endif()

find_program(update_desktop_database update-desktop-database)
if(update_desktop_database)
  file(STRINGS ${PREFIX}/share/applications/mimeinfo.cache handlers REGEX "^x-scheme-handler/tessvane=")
  string(FIND "${handlers}" "=${desktop_id}" listed)
  if(listed EQUAL -1)
    message(FATAL_ERROR "the prefix's desktop database has no handler for tessvane links: ${handlers}")
  endif()
endif()

# GLib looks up the handler as a link opened on the desktop would, in the prefix only
# (the user's own folders are empty ones), with the prefix's programs on the search
# path, since GLib passes over an entry whose program it cannot find.
find_program(gio gio)
if(gio)
  set(own ${PREFIX}-user)
  file(REMOVE_RECURSE ${own})
  file(MAKE_DIRECTORY ${own}/data ${own}/config)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "PATH=${PREFIX}/bin:$ENV{PATH}"
                          XDG_DATA_DIRS=${PREFIX}/share XDG_DATA_HOME=${own}/data
                          XDG_CONFIG_HOME=${own}/config XDG_CONFIG_DIRS=${own}/config
                          ${gio} mime x-scheme-handler/tessvane
                  RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE complained)
  file(REMOVE_RECURSE ${own})
  if(NOT status EQUAL 0 OR NOT said MATCHES "Default application for [^\n]*: ${desktop_id}\n")
    message(FATAL_ERROR "gio finds no default handler for tessvane links in the prefix: ${said}${complained}")
  endif()
endif()
