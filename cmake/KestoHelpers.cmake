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
endfunction()

# kesto_add_test(<name> SOURCES ... [DEPENDS ...] [QT])
# QT tests run offscreen with a private settings location and a private download folder.
function(kesto_add_test name)
  if(NOT KESTO_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "QT" "" "SOURCES;DEPENDS" ${ARGN})
  _kesto_strict_args(kesto_add_test ${A_UNPARSED_ARGUMENTS})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPENDS} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    KESTO_BINARY="$<TARGET_FILE:kesto>"
    KESTO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KESTO_SHARED_DIR="${KESTO_SHARED_DIR}")
  if(A_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE kesto_testsupport_qt Qt6::Test)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  # Tests run the real program as a user would; kesto_finalize() makes each test depend on it.
  set_property(GLOBAL APPEND PROPERTY KESTO_TEST_TARGETS ${name})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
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
    add_dependencies(${t} kesto)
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
