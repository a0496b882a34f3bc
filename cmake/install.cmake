# Installation: the engine library with its version and soname, its two public headers, the
# pkg-config file sv_eng32.pc and the command-line speaker sv_say, at the GNUInstallDirs places.
# A packager sets CMAKE_INSTALL_PREFIX (or --prefix at install time), DESTDIR and the
# GNUInstallDirs variables and changes nothing else. The library reads no installed data: its
# lexicons and rules are compiled in, and the user dictionary english.dic is the user's own file,
# looked for beside the library.
include(GNUInstallDirs)

set(SV_ENG32_VERSION 1.0.0)
set(SV_ENG32_SOVERSION 1)
set_target_properties(sv_eng32 PROPERTIES VERSION ${SV_ENG32_VERSION} SOVERSION ${SV_ENG32_SOVERSION})

install(TARGETS sv_eng32
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development)
install(FILES ${CMAKE_SOURCE_DIR}/engine/runtime/tts.h ${CMAKE_SOURCE_DIR}/engine/runtime/tts_userdic.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/sv_eng32 COMPONENT Development)

# sv_say finds the library it was installed with, wherever the prefix is.
file(RELATIVE_PATH SV_BIN_TO_LIB ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(sv_say PROPERTIES INSTALL_RPATH "$ORIGIN/${SV_BIN_TO_LIB}")
install(TARGETS sv_say RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)

# The pkg-config file is written at install time, so that a prefix given to cmake --install
# reaches it; directories the packager gave as absolute paths stay absolute.
install(CODE "
  set(SV_PC_TEMPLATE \"${CMAKE_CURRENT_LIST_DIR}/sv_eng32.pc.in\")
  set(SV_PC_STAGED \"${CMAKE_BINARY_DIR}/pkgconfig/sv_eng32.pc\")
  set(SV_PC_LIBDIR_SETTING \"${CMAKE_INSTALL_LIBDIR}\")
  set(SV_PC_INCLUDEDIR_SETTING \"${CMAKE_INSTALL_INCLUDEDIR}\")
  set(SV_ENG32_VERSION \"${SV_ENG32_VERSION}\")" COMPONENT Development)
install(CODE [[
  set(SV_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(SV_PC_DESTINATION "${CMAKE_INSTALL_PREFIX}/${SV_PC_LIBDIR_SETTING}/pkgconfig")
  if(IS_ABSOLUTE "${SV_PC_LIBDIR_SETTING}")
    set(SV_PC_LIBDIR "${SV_PC_LIBDIR_SETTING}")
    set(SV_PC_DESTINATION "${SV_PC_LIBDIR_SETTING}/pkgconfig")
  else()
    set(SV_PC_LIBDIR "\${exec_prefix}/${SV_PC_LIBDIR_SETTING}")
  endif()
  if(IS_ABSOLUTE "${SV_PC_INCLUDEDIR_SETTING}")
    set(SV_PC_INCLUDEDIR "${SV_PC_INCLUDEDIR_SETTING}")
  else()
    set(SV_PC_INCLUDEDIR "\${prefix}/${SV_PC_INCLUDEDIR_SETTING}")
  endif()
  configure_file("${SV_PC_TEMPLATE}" "${SV_PC_STAGED}" @ONLY)
  file(INSTALL DESTINATION "${SV_PC_DESTINATION}" TYPE FILE FILES "${SV_PC_STAGED}")
]] COMPONENT Development)

# Installs into a temporary prefix and builds and runs the README's example against it, then runs
# the installed sv_say. Sanitizer builds compile the example with the same sanitizers, since the
# library needs their runtime first.
add_test(NAME install_tests
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/tests/install_test.sh
    ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_INSTALL_LIBDIR} ${CMAKE_INSTALL_BINDIR})
set(SV_EXAMPLE_CFLAGS "")
if(SV_SANITIZE)
  set(SV_EXAMPLE_CFLAGS "-fsanitize=${SV_SANITIZE}")
endif()
set_tests_properties(install_tests PROPERTIES
  ENVIRONMENT "CC=${CMAKE_C_COMPILER};SV_EXAMPLE_CFLAGS=${SV_EXAMPLE_CFLAGS}")
