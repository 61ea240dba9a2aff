# What `cmake --install` puts where (GNUInstallDirs), and the Debian package `make package` builds from it.
# Every asset the programs read is compiled into them; only the desktop integration lies beside them.

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
set(LUMAPLAN_LINUX_FILES ${PROJECT_SOURCE_DIR}/assets/linux)

foreach(program IN ITEMS lumaplan lumaplan-cli lumabox)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
# The start-with-the-system library, in the private folder the planner looks in (../<libdir>/lumaplan).
if(TARGET startup AND NOT WIN32)
  install(TARGETS startup LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/lumaplan NAMELINK_SKIP)
endif()

install(FILES ${LUMAPLAN_LINUX_FILES}/${LUMAPLAN_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The metainfo names the deployment's web site and contact address (build settings of src/ui).
configure_file(${LUMAPLAN_LINUX_FILES}/${LUMAPLAN_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/package/${LUMAPLAN_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/${LUMAPLAN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN ITEMS 16 22 24 32 48 64 128 256 512)
  install(FILES ${LUMAPLAN_LINUX_FILES}/icons/${size}x${size}/apps/${LUMAPLAN_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${LUMAPLAN_LINUX_FILES}/${LUMAPLAN_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The copyright file and a changelog, compressed as Debian policy asks (no timestamp in the gzip header).
set(LUMAPLAN_CHANGELOG ${CMAKE_BINARY_DIR}/package/changelog.gz)
add_custom_command(
  OUTPUT ${LUMAPLAN_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E copy ${LUMAPLAN_LINUX_FILES}/changelog ${CMAKE_BINARY_DIR}/package/changelog
  COMMAND gzip -9 -n -f ${CMAKE_BINARY_DIR}/package/changelog
  DEPENDS ${LUMAPLAN_LINUX_FILES}/changelog
  VERBATIM)
add_custom_target(lumaplan_changelog ALL DEPENDS ${LUMAPLAN_CHANGELOG})
install(FILES ${LUMAPLAN_LINUX_FILES}/copyright ${LUMAPLAN_CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lumaplan)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumaplan)
set(CPACK_PACKAGE_VENDOR "The Lumaplan developers")
set(CPACK_PACKAGE_CONTACT "The Lumaplan developers <${LUMAPLAN_CONTACT_EMAIL}>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "planner with a month calendar, to-dos, memos and quests")
# The extended description (the synopsis above is its first line); one string, lines under 80 columns.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "Lumaplan combines a month calendar with memos for each day, public and\n"
       "custom holidays and recurring events (solar or Korean lunar dates) with\n"
       "the to-do list of the selected day, a rich-text memo pad and weekly quests\n"
       "that earn tiers. It works fully as a guest; a linked account syncs with the\n"
       "phone version. lumaplan-cli reads and changes the same data from a shell,\n"
       "and lumabox inspects and repairs the planner's data files.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${LUMAPLAN_WEB_SITE}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Library dependencies are read from the programs (dpkg-shlibdeps); the window system plug-in and the
# fonts for text the shipped fonts lack are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, fonts-noto-color-emoji, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
