# Helpers shared by every folder.

# krv68_qt(target): turn on moc/rcc for a Qt target.
function(krv68_qt target)
  set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON)
endfunction()

# krv68_test(name SOURCES ... LIBS ... [GUI]): one test executable, registered with CTest.
# GUI tests run under the offscreen platform and link the Qt test main.
function(krv68_test name)
  cmake_parse_arguments(T "GUI" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_GUI)
    krv68_qt(${name})
    target_link_libraries(${name} PRIVATE ${T_LIBS} krv68testgui GTest::gtest)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_GUI)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()
