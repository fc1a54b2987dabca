# Installation, the Debian package, and the macOS bundle.

# The desktop entry and the bundle register the program for the redirect URI's scheme.
if(NOT QUILLMERE_REDIRECT_URI MATCHES "^([A-Za-z][A-Za-z0-9+.-]*):")
    message(FATAL_ERROR "QUILLMERE_REDIRECT_URI has no URI scheme: '${QUILLMERE_REDIRECT_URI}'")
endif()
# Schemes compare case-insensitively, and MIME types are written in lower case.
string(TOLOWER "${CMAKE_MATCH_1}" QUILLMERE_CALLBACK_SCHEME)

if(APPLE)
    set(QUILLMERE_BUNDLE_IDENTIFIER "com.example.quillmere" CACHE STRING "macOS bundle identifier")
    # Configured here for the scheme; CMake fills the ${MACOSX_BUNDLE_...} fields per target.
    configure_file(${PROJECT_SOURCE_DIR}/packaging/Info.plist.in
                   ${PROJECT_BINARY_DIR}/packaging/Info.plist.in @ONLY)
    set_target_properties(quillmere PROPERTIES
        MACOSX_BUNDLE TRUE
        MACOSX_BUNDLE_INFO_PLIST ${PROJECT_BINARY_DIR}/packaging/Info.plist.in
        MACOSX_BUNDLE_GUI_IDENTIFIER ${QUILLMERE_BUNDLE_IDENTIFIER}
        MACOSX_BUNDLE_BUNDLE_NAME Quillmere
        MACOSX_BUNDLE_BUNDLE_VERSION ${PROJECT_VERSION}
        MACOSX_BUNDLE_SHORT_VERSION_STRING ${PROJECT_VERSION}
        INSTALL_RPATH "@executable_path/../Frameworks")
    install(TARGETS quillmere BUNDLE DESTINATION .)
    set_target_properties(quillmere_window PROPERTIES
        INSTALL_RPATH "@executable_path/../Frameworks")
    install(TARGETS quillmere_window quillmere_commands RUNTIME DESTINATION quillmere.app/Contents/MacOS)
    return()
endif()

install(TARGETS quillmere RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS quillmere_window quillmere_commands RUNTIME DESTINATION ${QUILLMERE_PRIVATE_DIR})

# The entry starts the window program itself, which hands any redirect it is given to
# quillmere, by its installed path: the installation's prefix is known only when installing
# (a package installs under its own, not the build's), so the path is filled in then.
set(QUILLMERE_WINDOW_PATH "@QUILLMERE_WINDOW_PATH@")
configure_file(${PROJECT_SOURCE_DIR}/packaging/quillmere.desktop.in
               ${PROJECT_BINARY_DIR}/packaging/quillmere.desktop.in @ONLY)
install(CODE "
    set(QUILLMERE_WINDOW_PATH [[${QUILLMERE_PRIVATE_DIR}/quillmere-window]])
    cmake_path(ABSOLUTE_PATH QUILLMERE_WINDOW_PATH BASE_DIRECTORY \${CMAKE_INSTALL_PREFIX})
    configure_file([[${PROJECT_BINARY_DIR}/packaging/quillmere.desktop.in]]
                   [[${PROJECT_BINARY_DIR}/packaging/installed/quillmere.desktop]] @ONLY)
    file(INSTALL [[${PROJECT_BINARY_DIR}/packaging/installed/quillmere.desktop]]
         DESTINATION \${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications)
")
# Debian's manual pages are compressed, without a time stamp so that builds repeat exactly.
find_program(QUILLMERE_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/quillmere.1.gz
    COMMAND ${QUILLMERE_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/quillmere.1
            > ${PROJECT_BINARY_DIR}/packaging/quillmere.1.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/quillmere.1
    VERBATIM)
add_custom_target(quillmere_manual_page ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/quillmere.1.gz)
install(FILES ${PROJECT_BINARY_DIR}/packaging/quillmere.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The completion scripts, where each shell looks for them, as the program itself prints them.
set(completion_folder ${PROJECT_BINARY_DIR}/packaging/completion)
foreach(shell bash zsh fish)
    add_custom_command(OUTPUT ${completion_folder}/${shell}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${completion_folder}
        COMMAND $<TARGET_FILE:quillmere_commands> completion ${shell} > ${completion_folder}/${shell}
        DEPENDS quillmere_commands
        VERBATIM)
    list(APPEND completion_scripts ${completion_folder}/${shell})
endforeach()
add_custom_target(quillmere_completion_scripts ALL DEPENDS ${completion_scripts})
install(FILES ${completion_folder}/bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME quillmere)
install(FILES ${completion_folder}/zsh
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions RENAME _quillmere)
install(FILES ${completion_folder}/fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d RENAME quillmere.fish)
install(FILES ${PROJECT_SOURCE_DIR}/assets/eraser.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME quillmere.png)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmere)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quillmere developers <quillmere@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Temporary AWS credentials through your organisation's sign-in portal")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The QML modules are loaded at run time, where no linker sees them, so they are named here
# with the Qt libraries. dpkg-shlibdeps (dpkg-dev), when present, adds the versioned C and C++
# runtimes; the Qt packages pull them in anyway.
find_program(QUILLMERE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QUILLMERE_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
set(QUILLMERE_QT_PACKAGES
    libqt6core6 libqt6dbus6 libqt6gui6 libqt6network6 libqt6qml6 libqt6quick6 libqt6quickcontrols2-6
    qml6-module-qtqml qml6-module-qtqml-workerscript qml6-module-qtquick
    qml6-module-qtquick-controls qml6-module-qtquick-layouts qml6-module-qtquick-templates
    qml6-module-qtquick-window)
list(TRANSFORM QUILLMERE_QT_PACKAGES APPEND " (>= 6.4)")
list(JOIN QUILLMERE_QT_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# Names of applications, roles and accounts may be in Korean, Japanese or Chinese, or hold
# emoji: without these fonts they show as boxes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, fonts-noto-color-emoji")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/postinst ${PROJECT_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
