# Shared settings of every Quenzar target.
#
# Each folder of the program builds shared libraries (its rules, its windows);
# the program and every test program link those libraries instead of copying
# them in, so a test program's link stays small however large the program
# grows. The window libraries link the same Qt modules and compile with the
# same flags, so they share one precompiled header built once by quenzar_pch
# (the tests add theirs on top of it, see tests/CMakeLists.txt); the libraries
# without windows share quenzar_pch_engine.

# Debug information: "full" for a developer's build (the default), "minimal"
# (functions and line numbers: enough for a backtrace, no local variables) or
# "none". CI builds with "minimal": it compiles, assembles and links a fraction
# of the bytes.
set(QUENZAR_DEBUG_INFO full CACHE STRING "Debug information: full, minimal or none")
set_property(CACHE QUENZAR_DEBUG_INFO PROPERTY STRINGS full minimal none)

# Unity build: each target compiles its sources in groups of eight, one
# compiler run per group. Starting the compiler and loading the precompiled
# header cost more than compiling most of our files, so a fresh build takes
# about half as long. The files of a group share one translation unit: the
# names in their anonymous namespaces must differ (the compiler names the
# clash), and a file may not count on a using-directive or macro of another.
#
# The groups are files of our own (quenzar_group_sources, below) rather than
# CMake's: CMake's group files include each source by its absolute path, so a
# checkout in another folder has other group files, and the compiler cache
# cannot take a compile of an earlier checkout without preprocessing the whole
# group again. Ours include each source by its path in the source tree.
option(QUENZAR_UNITY_BUILD "Compile the sources of each target in groups" ON)
set(QUENZAR_GROUP_SIZE 8)

# Two sets of settings: the libraries without windows (the engine layer and
# each folder's rules library) link and include no Widgets, with a precompiled
# header of their own; the window libraries also have the window modules. Both
# compile with the same flags.
function(quenzar_common_settings target)
  target_link_libraries(${target} INTERFACE ${ARGN})
  target_compile_definitions(${target} INTERFACE QT_NO_FOREACH QT_NO_KEYWORDS)
  target_compile_options(${target} INTERFACE -Wall -Wextra -Wno-unused-parameter)
  if(QUENZAR_DEBUG_INFO STREQUAL "minimal")
    target_compile_options(${target} INTERFACE -g1)
  elseif(QUENZAR_DEBUG_INFO STREQUAL "none")
    target_compile_options(${target} INTERFACE -g0)
  elseif(NOT QUENZAR_DEBUG_INFO STREQUAL "full")
    message(FATAL_ERROR "QUENZAR_DEBUG_INFO is full, minimal or none, not '${QUENZAR_DEBUG_INFO}'")
  endif()
  target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
endfunction()

add_library(quenzar_common_engine INTERFACE)
quenzar_common_settings(quenzar_common_engine Qt6::Core Qt6::Gui Qt6::Sql)
add_library(quenzar_common INTERFACE)
quenzar_common_settings(quenzar_common Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::PrintSupport)

# The precompiled headers name their header by its path in the source tree,
# in quotes, found through the include path every target has: the file CMake
# writes to include it (cmake_pch.hxx) then reads the same in every checkout,
# and the compiler cache takes the precompiled header of an earlier checkout
# without running the preprocessor over it first. By an absolute path it
# would differ from checkout to checkout.
add_library(quenzar_pch_engine OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(quenzar_pch_engine PUBLIC quenzar_common_engine)
target_precompile_headers(quenzar_pch_engine PRIVATE [["cmake/pch_engine.h"]])
set_target_properties(quenzar_pch_engine PROPERTIES AUTOMOC OFF)

add_library(quenzar_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(quenzar_pch PUBLIC quenzar_common)
target_precompile_headers(quenzar_pch PRIVATE [["cmake/pch.h"]])
set_target_properties(quenzar_pch PROPERTIES AUTOMOC OFF)

# quenzar_library(name [ENGINE] SOURCES ... [DEPENDS ...]) builds the shared
# library of a folder. A library names every library it calls in DEPENDS: a
# symbol left undefined fails its link. ENGINE: a library without windows (the
# engine layer, a folder's rules), built without the window modules: a Widgets
# header there fails to compile and a call into a window library fails to link.
function(quenzar_library name)
  cmake_parse_arguments(ARG "ENGINE" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
  set_target_properties(${name} PROPERTIES QUENZAR_ENGINE ${ARG_ENGINE})
  if(ARG_ENGINE)
    target_link_libraries(${name} PUBLIC quenzar_common_engine ${ARG_DEPENDS})
    target_precompile_headers(${name} REUSE_FROM quenzar_pch_engine)
  else()
    target_link_libraries(${name} PUBLIC quenzar_common ${ARG_DEPENDS})
    target_precompile_headers(${name} REUSE_FROM quenzar_pch)
  endif()
endfunction()

# The time each test case took when last measured, "program case
# milliseconds" a line, refreshed by scripts/case-times.py from a test run's
# log. The shards of a test program are cut by it.
set(QUENZAR_CASE_TIMES ${PROJECT_SOURCE_DIR}/tests/case-times.txt)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUENZAR_CASE_TIMES})
# How long a shard's cases may take by the table (measured on two cores with
# the rest of the machine busy): a program whose cases take longer gets more
# shards than asked, so that no shard comes near the per-test limit.
set(QUENZAR_SHARD_SECONDS 150 CACHE STRING "The measured seconds of a test shard's cases at most")

# Registers the cases of test program `name` that `filter` picks as at least
# `count` tests "<name>/<kind>.<i>of<n>", each a program that runs its share
# of them one after the other, within `timeout` seconds. The cases are dealt
# out by their measured time (tests/support/CaseShares.h): each share about
# as long; more shares than `count` where the cases take longer than
# QUENZAR_SHARD_SECONDS a share.
function(quenzar_test_shards name kind count filter timeout)
  # The measured time of the cases the filter picks, of the two filters the
  # programs use ("*/Server", the server's cases; "-*/Server", the others).
  file(STRINGS ${QUENZAR_CASE_TIMES} lines REGEX "^${name} ")
  set(total 0)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[^ ]+ ([^ ]+) ([0-9]+)$")
      continue()
    endif()
    set(case ${CMAKE_MATCH_1})
    set(milliseconds ${CMAKE_MATCH_2})
    if(filter STREQUAL "*/Server" AND NOT case MATCHES "/Server$")
      continue()
    elseif(filter STREQUAL "-*/Server" AND case MATCHES "/Server$")
      continue()
    endif()
    math(EXPR total "${total} + ${milliseconds}")
  endforeach()
  math(EXPR needed "(${total} + ${QUENZAR_SHARD_SECONDS} * 1000 - 1) / (${QUENZAR_SHARD_SECONDS} * 1000)")
  if(needed GREATER count)
    set(count ${needed})
  endif()
  # CTest starts the longest tests first.
  math(EXPR cost "${total} / ${count} / 1000 + 1")
  foreach(shard RANGE 1 ${count})
    set(test "${name}/${kind}.${shard}of${count}")
    add_test(NAME ${test} COMMAND ${name} --gtest_filter=${filter})
    set_tests_properties(${test} PROPERTIES TIMEOUT ${timeout} COST ${cost} ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;QUENZAR_SHARE=${shard}/${count};QUENZAR_CASE_TIMES=${QUENZAR_CASE_TIMES}")
  endforeach()
endfunction()

# quenzar_test(name [OWN_DISPLAY] SOURCES ... DEPENDS ...) adds test sources to
# the GoogleTest program `name` and registers its cases with CTest, each case a
# test of its own, run on the offscreen platform. Each folder of tests/ builds
# one program, test_<folder>: a second call with the same name adds its sources
# and libraries to the same program. OWN_DISPLAY (given when the program is
# first named) runs each case in a real window system instead, on an X display,
# home and runtime folder of its own (tests/support/own-display.sh), so that
# such cases too run side by side. SERVER_SHARDS n (also given when the program
# is first named) runs the cases whose names end in "/Server", those on the
# PostgreSQL server the program starts, in n programs of their own that run
# their share of them one after the other on one server, rather than one
# program (and one server start) each.
#
# The cache variable QUENZAR_TEST_CASE_SHARDS n (0 unless set) registers the
# other cases of each program (but one with OWN_DISPLAY) as n tests, each a
# program that runs its share of them one after the other, rather than a test
# (and a program) each: far less of the processor, but ctest -R then picks a
# program's share, not a case (the program's --gtest_filter picks one).
function(quenzar_test name)
  cmake_parse_arguments(ARG "OWN_DISPLAY" "SERVER_SHARDS" "SOURCES;DEPENDS" ${ARGN})
  if(NOT TARGET ${name})
    add_executable(${name})
    target_link_libraries(${name} PRIVATE quenzar_testmain)
    target_precompile_headers(${name} REUSE_FROM quenzar_test_pch)
    if(ARG_OWN_DISPLAY)
      # Runs the program through the script, which sets the platform to xcb.
      set_target_properties(${name} PROPERTIES
        CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/support/own-display.sh)
    endif()
    # The cases that are not on a server of their shards' own.
    set(cases "*")
    if(ARG_SERVER_SHARDS)
      set(cases "-*/Server")
      # A server shard has the case shards' limit: a case that kills an import
      # at each of its steps runs four minutes on a busy machine.
      quenzar_test_shards(${name} Server ${ARG_SERVER_SHARDS} "*/Server" 900)
    endif()
    if(QUENZAR_TEST_CASE_SHARDS GREATER 0 AND NOT ARG_OWN_DISPLAY)
      # Those cases in QUENZAR_TEST_CASE_SHARDS programs, each running its
      # share one after the other: a program's start costs a case a third of
      # a second of the processor, more than most cases take.
      quenzar_test_shards(${name} Cases ${QUENZAR_TEST_CASE_SHARDS} "${cases}" 900)
    # The listing of a program's cases waits up to a minute: one on a display
    # of its own starts an X server first, slow on a busy machine.
    elseif(ARG_SERVER_SHARDS)
      gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_FILTER "${cases}"
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
    else()
      gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
    endif()
  endif()
  target_sources(${name} PRIVATE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
endfunction()

# Sets `out` to every target of the project, in every folder.
function(quenzar_all_targets out)
  set(all)
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND all ${targets})
  endwhile()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# Leaves moc on only for the targets with a class that needs it (Q_OBJECT,
# Q_GADGET, Q_NAMESPACE in a source, or in the header beside a source, as moc
# looks there too). Every target with moc on gets a moc step and one more
# file to compile, even when nothing in it needs moc. Called once, after every
# folder has added its targets.
function(quenzar_automoc_where_needed)
  quenzar_all_targets(targets)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc)
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(needed OFF)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
      cmake_path(REPLACE_EXTENSION source LAST_ONLY .h OUTPUT_VARIABLE header)
      foreach(file IN ITEMS ${source} ${header})
        if(EXISTS ${file} AND NOT IS_DIRECTORY ${file})
          file(STRINGS ${file} found REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
          if(found)
            set(needed ON)
            break()
          endif()
        endif()
      endforeach()
      if(needed)
        break()
      endif()
    endforeach()
    if(NOT needed)
      set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    elseif(QUENZAR_MOC_LAUNCHER)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${QUENZAR_MOC_LAUNCHER})
    endif()
  endforeach()
endfunction()

# moc through the build's cache of its outputs (cmake/moc_cache.py): a fresh
# checkout takes each generated source from an earlier build instead of
# running moc again, a second and a half of the processor for each header.
# Sets QUENZAR_MOC_LAUNCHER in the caller's scope to the program that
# quenzar_automoc_where_needed gives the targets as their moc; empty when
# QUENZAR_MOC_CACHE is off or Python is missing.
function(quenzar_moc_launcher)
  set(QUENZAR_MOC_LAUNCHER "" PARENT_SCOPE)
  if(NOT QUENZAR_MOC_CACHE)
    return()
  endif()
  # The system's Python, before any other on the path: it starts fastest.
  find_program(QUENZAR_PYTHON3 python3 HINTS /usr/bin)
  get_target_property(moc Qt6::moc IMPORTED_LOCATION)
  if(NOT QUENZAR_PYTHON3 OR NOT moc)
    return()
  endif()
  set(launcher ${PROJECT_BINARY_DIR}/moc-cached)
  set(source_dir ${PROJECT_SOURCE_DIR})
  set(build_dir ${PROJECT_BINARY_DIR})
  string(CONFIGURE [=[#!/bin/sh
exec "@QUENZAR_PYTHON3@" "@source_dir@/cmake/moc_cache.py" "@moc@" "@source_dir@" "@build_dir@" "$@"
]=] script @ONLY)
  file(WRITE ${launcher}.in "${script}")
  file(COPY_FILE ${launcher}.in ${launcher} ONLY_IF_DIFFERENT)
  file(CHMOD ${launcher} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
  set(QUENZAR_MOC_LAUNCHER ${launcher} PARENT_SCOPE)
endfunction()

# Fails the configuration when a library without windows links a window
# library or a window module of Qt, directly or through a target_link_libraries
# of its own folder. Called once, after every folder has added its targets.
function(quenzar_check_engine_libraries)
  quenzar_all_targets(targets)
  foreach(target IN LISTS targets)
    get_target_property(engine ${target} QUENZAR_ENGINE)
    if(NOT engine)
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(link MATCHES "^Qt6::(Widgets|PrintSupport)$")
        message(FATAL_ERROR "${target} has no windows but links ${link}")
      endif()
      if(TARGET ${link})
        get_target_property(linked_engine ${link} QUENZAR_ENGINE)
        if(linked_engine STREQUAL "FALSE")
          message(FATAL_ERROR "${target} has no windows but links the window library ${link}")
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

# quenzar_source_definitions(source... NAME=value...) gives the named sources
# of the current folder definitions of their own. A definition naming a place
# on this computer (a helper program of the build, a script of the source
# tree) belongs to the one source that uses it: given to a whole target it
# changes every compile of the target from checkout to checkout, and the
# compiler cache could take none of them from an earlier checkout.
function(quenzar_source_definitions)
  set(sources)
  set(definitions)
  foreach(arg IN LISTS ARGN)
    if(arg MATCHES "=")
      list(APPEND definitions "${arg}")
    else()
      list(APPEND sources ${arg})
    endif()
  endforeach()
  set_property(SOURCE ${sources} APPEND PROPERTY COMPILE_DEFINITIONS ${definitions})
endfunction()

# Compiles the C++ sources of every target in groups of QUENZAR_GROUP_SIZE:
# each group is a file in the target's build folder that includes its sources
# by their path in the source tree (found through the include path every
# target has), and the sources themselves are no longer compiled on their own.
# Left out of the groups, as CMake's own unity build leaves them: a source with
# compile settings of its own, one that includes the moc file of its own
# classes, and a generated one. Called once, after every folder has added its
# targets.
function(quenzar_group_sources)
  if(NOT QUENZAR_UNITY_BUILD)
    return()
  endif()
  quenzar_all_targets(targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(grouped)
    foreach(source IN LISTS sources)
      if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(cpp|cc|cxx)$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
      cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${source} NORMALIZE generated)
      cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${source} NORMALIZE ours)
      if(generated OR NOT ours OR NOT EXISTS ${source})
        continue()
      endif()
      set(own_settings OFF)
      foreach(property IN ITEMS COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
        get_property(value SOURCE ${source} DIRECTORY ${source_dir} PROPERTY ${property})
        if(value)
          set(own_settings ON)
        endif()
      endforeach()
      file(STRINGS ${source} own_moc REGEX "^#include [\"<][^\">]*\\.moc[\">]" LIMIT_COUNT 1)
      if(own_settings OR own_moc)
        continue()
      endif()
      list(APPEND grouped ${source})
    endforeach()
    # A source of two targets of one folder is grouped in both, even where it
    # would be a group of its own: whether it is compiled alone is a property
    # of the source in its folder, not of the target.
    list(REMOVE_DUPLICATES grouped)
    if(NOT grouped)
      continue()
    endif()
    set(group_files)
    set(index 0)
    while(grouped)
      set(content "/* Sources of ${target} compiled together (cmake/Quenzar.cmake). */\n")
      foreach(n RANGE 1 ${QUENZAR_GROUP_SIZE})
        if(NOT grouped)
          break()
        endif()
        list(POP_FRONT grouped source)
        cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
        string(APPEND content "#include \"${relative}\"\n")
        set_property(SOURCE ${source} DIRECTORY ${source_dir} PROPERTY HEADER_FILE_ONLY ON)
      endforeach()
      set(group_file ${binary_dir}/${target}_groups/group_${index}.cpp)
      # Written only when it changes, so that configuring again rebuilds nothing.
      file(CONFIGURE OUTPUT ${group_file} CONTENT "${content}" @ONLY)
      list(APPEND group_files ${group_file})
      math(EXPR index "${index} + 1")
    endwhile()
    target_sources(${target} PRIVATE ${group_files})
  endforeach()
endfunction()
