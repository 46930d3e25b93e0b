# Shared settings of every Quenzar target.
#
# All targets link the same Qt modules and compile with the same flags, so they
# can share one precompiled header built once by quenzar_pch.

add_library(quenzar_common INTERFACE)
target_link_libraries(quenzar_common INTERFACE
  Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::PrintSupport)
target_compile_definitions(quenzar_common INTERFACE
  QT_NO_FOREACH QT_NO_KEYWORDS)
target_compile_options(quenzar_common INTERFACE -Wall -Wextra -Wno-unused-parameter)
target_include_directories(quenzar_common INTERFACE ${PROJECT_SOURCE_DIR})

add_library(quenzar_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(quenzar_pch PUBLIC quenzar_common)
target_precompile_headers(quenzar_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)
set_target_properties(quenzar_pch PROPERTIES AUTOMOC OFF)

# quenzar_library(name SOURCES ... [DEPENDS ...]) builds one static library of a folder.
function(quenzar_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC quenzar_common ${ARG_DEPENDS})
  target_precompile_headers(${name} REUSE_FROM quenzar_pch)
endfunction()

# quenzar_test(name SOURCES ... DEPENDS ...) builds one GoogleTest program and
# registers its cases with CTest.
function(quenzar_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE quenzar_testmain ${ARG_DEPENDS})
  target_precompile_headers(${name} REUSE_FROM quenzar_pch)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()
