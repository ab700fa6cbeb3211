# Target helpers that keep the layers apart.
#
# Pure targets (base, engines, bridges, MGT, report model …) may link only kesto_base and
# nlohmann/json. Since they never see Qt's include paths, a Qt header in them fails to compile;
# kesto_check_layers() also walks their link graph at the end of configuration.

include_guard(GLOBAL)

set_property(GLOBAL PROPERTY KESTO_PURE_TARGETS "")

function(_kesto_strict_args fn)
  if(ARGN)
    message(FATAL_ERROR "${fn}: unknown arguments: ${ARGN}")
  endif()
endfunction()

# kesto_add_pure(<name> SOURCES ... [DEPENDS <pure targets>])
function(kesto_add_pure name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
  _kesto_strict_args(kesto_add_pure ${A_UNPARSED_ARGUMENTS})
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC ${A_DEPENDS})
  if(NOT name STREQUAL "kesto_base")
    target_link_libraries(${name} PUBLIC kesto_base)
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  kesto_precompile(${name})
  set_property(GLOBAL APPEND PROPERTY KESTO_PURE_TARGETS ${name})
endfunction()

# kesto_add_engine(<name> SOURCES ... [DEPENDS ...]): a module's calculation layer.
function(kesto_add_engine name)
  kesto_add_pure(${name} ${ARGN})
endfunction()

# kesto_add_app(<name> SOURCES ... [DEPENDS ...]): a Qt Widgets library of the application layer.
function(kesto_add_app name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
  _kesto_strict_args(kesto_add_app ${A_UNPARSED_ARGUMENTS})
  add_library(${name} STATIC ${A_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_DEPENDS} kesto_base Qt6::Widgets Qt6::Gui Qt6::Core)
  kesto_precompile(${name} QT)
endfunction()

# kesto_add_test(<binary> [QT] SOURCES ... [DEPENDS ...])
# Calls naming the same binary add to one test executable (one per layer or module: linking, not
# compiling, dominated the build when every folder had its own). The executables are made by
# kesto_finalize(), once every target they link exists. QT tests run offscreen with a private
# settings location and a private download folder; all calls for one binary must agree on QT.
function(kesto_add_test name)
  if(NOT KESTO_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "QT" "" "SOURCES;DEPENDS" ${ARGN})
  _kesto_strict_args(kesto_add_test ${A_UNPARSED_ARGUMENTS})
  set(sources "")
  foreach(src IN LISTS A_SOURCES)
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
    list(APPEND sources "${src}")
  endforeach()
  get_property(known GLOBAL PROPERTY KESTO_TEST_TARGETS)
  if(NOT name IN_LIST known)
    set_property(GLOBAL APPEND PROPERTY KESTO_TEST_TARGETS ${name})
    set_property(GLOBAL PROPERTY KESTO_TEST_${name}_QT ${A_QT})
  else()
    get_property(qt GLOBAL PROPERTY KESTO_TEST_${name}_QT)
    if(NOT qt STREQUAL A_QT)
      message(FATAL_ERROR "kesto_add_test(${name}): every part of one test binary is QT or none is")
    endif()
  endif()
  set_property(GLOBAL APPEND PROPERTY KESTO_TEST_${name}_SOURCES ${sources})
  set_property(GLOBAL APPEND PROPERTY KESTO_TEST_${name}_DEPENDS ${A_DEPENDS})
endfunction()

function(_kesto_make_test name)
  foreach(part SOURCES DEPENDS QT)
    get_property(${part} GLOBAL PROPERTY KESTO_TEST_${name}_${part})
  endforeach()
  list(REMOVE_DUPLICATES SOURCES)
  list(REMOVE_DUPLICATES DEPENDS)
  # The paths of this checkout go into one generated source (see core/testsupport/testpaths.h).
  set(paths ${CMAKE_BINARY_DIR}/testpaths/${name}.cpp)
  file(GENERATE OUTPUT ${paths} CONTENT "#include \"core/testsupport/testpaths.h\"
namespace kesto::testpaths {
std::string kesto() { return R\"(\$<TARGET_FILE:kesto>)\"; }
std::string kitdemo() { return R\"(\$<TARGET_FILE:kesto-kitdemo>)\"; }
std::string mapisim() { return R\"(\$<TARGET_FILE:kesto-mapisim>)\"; }
std::string sourceDir() { return R\"(${PROJECT_SOURCE_DIR})\"; }
std::string dataDir() { return sourceDir() + \"/data\"; }
std::string source(const std::string& relative) { return sourceDir() + \"/\" + relative; }
}
")
  add_executable(${name} ${SOURCES} ${paths})
  set_source_files_properties(${paths} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  target_link_libraries(${name} PRIVATE ${DEPENDS} GTest::gtest GTest::gmock)
  if(QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE kesto_testsupport_qt Qt6::Test)
    kesto_precompile(${name} QT TEST)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
    kesto_precompile(${name} TEST)
  endif()
  # Tests run the real programs as a user would: kesto, its kit-proving build and the simulator.
  add_dependencies(${name} kesto kesto-kitdemo kesto-mapisim)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
endfunction()

# Precompiled headers for the heavy headers that stay the same from build to build. Four are built,
# one per kind of target (pure or Qt, library or test), and every target reuses its kind's: one per
# target cost a minute of compiling each and 150 MB of build tree. A target with a single source
# gains nothing and is left alone.
set(KESTO_PCH_PURE <algorithm> <cmath> <map> <memory> <optional> <string> <vector> <nlohmann/json.hpp>)
set(KESTO_PCH_QT <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QList> <QtCore/QHash>
  <QtGui/QFont> <QtGui/QPainter> <QtWidgets/QWidget> <QtWidgets/QLabel> <QtWidgets/QBoxLayout>)

# Called once, after Qt and GoogleTest are found: the targets that own the precompiled headers.
# Test executables get their own owners because Qt makes executables position-independent (-fPIE)
# and libraries -fPIC, and a header precompiled with one is refused by the other.
function(kesto_pch_owners)
  set(dir ${CMAKE_BINARY_DIR}/pch)
  file(WRITE ${dir}/lib.cpp "")
  file(WRITE ${dir}/main.cpp "int main() { return 0; }\n")
  add_library(kesto_pch_pure STATIC ${dir}/lib.cpp)
  target_precompile_headers(kesto_pch_pure PRIVATE ${KESTO_PCH_PURE})
  if(TARGET Qt6::Widgets)
    add_library(kesto_pch_qt STATIC ${dir}/lib.cpp)
    target_link_libraries(kesto_pch_qt PRIVATE Qt6::Widgets Qt6::Gui Qt6::Core)
    target_precompile_headers(kesto_pch_qt PRIVATE ${KESTO_PCH_PURE} ${KESTO_PCH_QT})
  endif()
  if(KESTO_TESTS)
    add_executable(kesto_pch_test ${dir}/main.cpp)
    target_link_libraries(kesto_pch_test PRIVATE GTest::gtest)
    target_precompile_headers(kesto_pch_test PRIVATE ${KESTO_PCH_PURE} <gtest/gtest.h>)
    add_executable(kesto_pch_qt_test ${dir}/main.cpp)
    target_link_libraries(kesto_pch_qt_test PRIVATE GTest::gtest Qt6::Widgets Qt6::Gui Qt6::Core)
    target_precompile_headers(kesto_pch_qt_test PRIVATE ${KESTO_PCH_PURE} ${KESTO_PCH_QT} <gtest/gtest.h>)
  endif()
endfunction()

# kesto_precompile(<target> [QT] [TEST]): the target reuses the precompiled header of its kind.
function(kesto_precompile target)
  cmake_parse_arguments(A "QT;TEST" "" "" ${ARGN})
  get_target_property(srcs ${target} SOURCES)
  list(FILTER srcs INCLUDE REGEX "\\.cpp$")
  list(FILTER srcs EXCLUDE REGEX "^${CMAKE_BINARY_DIR}/")
  list(LENGTH srcs n)
  if(n LESS 2 OR NOT TARGET kesto_pch_pure)
    return()
  endif()
  set(owner kesto_pch)
  if(A_QT)
    string(APPEND owner _qt)
  elseif(NOT A_TEST)
    string(APPEND owner _pure)
  endif()
  if(A_TEST)
    string(APPEND owner _test)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# Fails the configuration when a pure target reaches Qt through its link graph.
function(_kesto_reaches_qt target out visited)
  set(${out} "" PARENT_SCOPE)
  if(NOT TARGET ${target})
    return()
  endif()
  get_target_property(libs ${target} LINK_LIBRARIES)
  get_target_property(ilibs ${target} INTERFACE_LINK_LIBRARIES)
  foreach(lib IN LISTS libs ilibs)
    if(lib MATCHES "^Qt[0-9]*::" OR lib MATCHES "Qt[0-9]*(Core|Gui|Widgets)")
      set(${out} "${lib}" PARENT_SCOPE)
      return()
    endif()
    if(TARGET ${lib} AND NOT lib IN_LIST visited)
      list(APPEND visited ${lib})
      _kesto_reaches_qt(${lib} hit "${visited}")
      if(hit)
        set(${out} "${lib} -> ${hit}" PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
endfunction()

function(kesto_finalize)
  get_property(tests GLOBAL PROPERTY KESTO_TEST_TARGETS)
  foreach(t IN LISTS tests)
    _kesto_make_test(${t})
  endforeach()
  kesto_check_layers()
endfunction()

function(kesto_check_layers)
  get_property(pure GLOBAL PROPERTY KESTO_PURE_TARGETS)
  foreach(t IN LISTS pure)
    _kesto_reaches_qt(${t} hit "")
    if(hit)
      message(FATAL_ERROR "Layer rule broken: pure target '${t}' links Qt (${hit}). "
                          "Engines, bridges, MGT and the report model stay free of Qt.")
    endif()
  endforeach()
endfunction()
