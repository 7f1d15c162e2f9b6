# The desktop entry, its icons and the install layout. The entry's names are the app titles of the
# language tables, read from them when the build is configured; the icons are the app's own mark,
# rendered at build time by tools/vorlan_logo, so no picture is kept in the repository.
set(vorlan_desktop_id com.tesk.vorlan)

foreach(language IN ITEMS en ar bn hi ur)
  set(table ${PROJECT_SOURCE_DIR}/app/l10n/app_localizations_${language}.cpp)
  file(STRINGS ${table} title_line REGEX "\\.appTitle = u\"[^\"]+\"" ENCODING UTF-8)
  string(REGEX REPLACE ".*\\.appTitle = u\"([^\"]+)\".*" "\\1" title "${title_line}")
  if(title STREQUAL "" OR title STREQUAL "${title_line}")
    message(FATAL_ERROR "no appTitle in ${table}")
  endif()
  set(VORLAN_TITLE_${language} "${title}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
endforeach()
set(vorlan_desktop_file ${CMAKE_CURRENT_BINARY_DIR}/${vorlan_desktop_id}.desktop)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/desktop/${vorlan_desktop_id}.desktop.in ${vorlan_desktop_file} @ONLY)

set(vorlan_icon_root ${CMAKE_CURRENT_BINARY_DIR}/icons)
set(vorlan_icon_files)
foreach(size IN ITEMS 16 24 32 48 64 128 256 512)
  set(folder ${vorlan_icon_root}/hicolor/${size}x${size}/apps)
  set(png ${folder}/${vorlan_desktop_id}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
            $<TARGET_FILE:vorlan_logo_render> ${PROJECT_SOURCE_DIR}/app/widgets ${size} ${png}
    DEPENDS vorlan_logo_render ${PROJECT_SOURCE_DIR}/tools/vorlan_logo/main.cpp
            ${PROJECT_SOURCE_DIR}/app/widgets/VorlanLogoMark.qml
    COMMENT "Drawing the ${size} px icon"
    VERBATIM)
  set_source_files_properties(${png} PROPERTIES GENERATED TRUE)
  list(APPEND vorlan_icon_files ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(vorlan_icons ALL DEPENDS ${vorlan_icon_files})

# The window carries the same pictures (QGuiApplication::setWindowIcon).
set(vorlan_window_icons ${vorlan_icon_files})
list(FILTER vorlan_window_icons EXCLUDE REGEX "/(24x24|512x512)/")
qt_add_resources(vorlan vorlan_window_icon
  PREFIX /vorlan/icons
  BASE ${vorlan_icon_root}
  FILES ${vorlan_window_icons})

# Executable in bin/, the modules loaded on first use in lib/vorlan, where plugins/lazy_module.cpp
# looks from the executable's folder. Neither needs a search path: the app's own code is linked into
# the executable and Qt lies in the system's folders. Built as installed, so that the install need
# not rewrite the executable: CMake ends a path it will rewrite with an empty entry, which the
# loader reads as the working folder.
set_target_properties(vorlan vorlan_audio vorlan_positioning vorlan_webview PROPERTIES INSTALL_RPATH "")
set_target_properties(vorlan PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
install(TARGETS vorlan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS vorlan_audio vorlan_positioning vorlan_webview LIBRARY DESTINATION lib/vorlan)
# The installed entry names the executable by the path the install gives it, read when installing
# (`cmake --install --prefix` may differ from the configured prefix): an install whose bin/ is not
# on the PATH, such as one under /opt, still starts from its launcher.
set(vorlan_entry_code [==[
  set(vorlan_bindir "@CMAKE_INSTALL_BINDIR@")
  set(vorlan_datadir "@CMAKE_INSTALL_DATADIR@")
  foreach(dir IN ITEMS vorlan_bindir vorlan_datadir)
    if(NOT IS_ABSOLUTE "${${dir}}")
      set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
    endif()
  endforeach()
  set(vorlan_exec "${vorlan_bindir}/vorlan")
  if(vorlan_exec MATCHES "[\"`$\\\\]")
    message(FATAL_ERROR "The desktop entry cannot name ${vorlan_exec}: quotes, backquotes, dollars and backslashes are not supported in the install path")
  elseif(vorlan_exec MATCHES "[ \t'<>~|&;*?#()]")
    set(vorlan_exec "\"${vorlan_exec}\"")
  endif()
  file(READ "@vorlan_desktop_file@" vorlan_entry)
  string(REGEX REPLACE "\nExec=[^\n]*" "\nExec=${vorlan_exec}" vorlan_entry "${vorlan_entry}")
  set(vorlan_entry_path "$ENV{DESTDIR}${vorlan_datadir}/applications/@vorlan_desktop_id@.desktop")
  message(STATUS "Installing: ${vorlan_entry_path}")
  file(WRITE "${vorlan_entry_path}" "${vorlan_entry}")
]==])
string(CONFIGURE "${vorlan_entry_code}" vorlan_entry_code @ONLY)
install(CODE "${vorlan_entry_code}")
