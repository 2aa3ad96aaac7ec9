# End-to-end tests: real programs in a pseudo-terminal, their screen read back through
# libvterm. The platform's own tests run a small probe program; the program's tests run
# the built tavra binary.
pkg_check_modules(VTERM IMPORTED_TARGET vterm)
if(VTERM_FOUND AND TARGET tavra_terminal)
  set(E2E_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e)
  add_executable(terminal_probe ${E2E_DIR}/terminal_probe.cpp)
  target_link_libraries(terminal_probe PRIVATE tavra_terminal)

  file(GLOB E2E_TEST_SOURCES CONFIGURE_DEPENDS ${E2E_DIR}/*_test.cpp)
  if(NOT TARGET tavra)
    list(FILTER E2E_TEST_SOURCES EXCLUDE REGEX "/tavra_[^/]*_test\\.cpp$")
  endif()
  add_executable(tavra_e2e_tests ${E2E_DIR}/pty_session.cpp ${E2E_TEST_SOURCES})
  target_include_directories(tavra_e2e_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(tavra_e2e_tests PRIVATE PkgConfig::VTERM GTest::gtest GTest::gtest_main util)
  add_dependencies(tavra_e2e_tests terminal_probe)
  target_compile_definitions(tavra_e2e_tests PRIVATE
    TERMINAL_PROBE="$<TARGET_FILE:terminal_probe>"
    TAVRA_TOOLS_DIR="${CMAKE_BINARY_DIR}/tools")
  if(TARGET tavra)
    add_dependencies(tavra_e2e_tests tavra)
    target_compile_definitions(tavra_e2e_tests PRIVATE TAVRA_BINARY="$<TARGET_FILE:tavra>")
  endif()
  gtest_discover_tests(tavra_e2e_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endif()
