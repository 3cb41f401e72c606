# Test helpers.
#
# zel_server_library(<target>): a class server that the tests register.
# zel_add_gtest(<target> SOURCES ... [LIBS ...] [LABELS ...]): a GoogleTest
#   program run with the test registration file, offscreen Qt and the Python
#   module on PYTHONPATH.
# zel_add_python_test(<name> <script.py>): a Python test run by /usr/bin/python3.
set(ZEL_TEST_REGISTRY ${CMAKE_BINARY_DIR}/test-classes.reg)
set(ZEL_TEST_ENV
  ZEL_CLASS_REGISTRY=${ZEL_TEST_REGISTRY}
  QT_QPA_PLATFORM=offscreen
  PYTHONPATH=${CMAKE_BINARY_DIR}/python
  ZEL_SOURCE_DIR=${CMAKE_SOURCE_DIR}
  ZEL_BUILD_DIR=${CMAKE_BINARY_DIR})
set_property(GLOBAL PROPERTY ZEL_SERVER_LIBRARIES "")

function(zel_server_library target)
  set_property(GLOBAL APPEND PROPERTY ZEL_SERVER_LIBRARIES ${target})
endfunction()

function(zel_add_gtest target)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main ${T_LIBS})
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES
    ENVIRONMENT "${ZEL_TEST_ENV}"
    FIXTURES_REQUIRED zel_classes
    LABELS "${T_LABELS}")
endfunction()

function(zel_add_python_test name script)
  add_test(NAME ${name} COMMAND /usr/bin/python3 ${script})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${ZEL_TEST_ENV}"
    FIXTURES_REQUIRED zel_classes)
endfunction()

# Called once at the end of the top-level list file: registers every server
# library in the test registration file before the tests run.
function(zel_register_test_servers)
  get_property(libs GLOBAL PROPERTY ZEL_SERVER_LIBRARIES)
  set(files)
  foreach(lib IN LISTS libs)
    list(APPEND files $<TARGET_FILE:${lib}>)
  endforeach()
  add_test(NAME zel_register_classes
    COMMAND ${CMAKE_COMMAND} -E env ZEL_CLASS_REGISTRY=${ZEL_TEST_REGISTRY} $<TARGET_FILE:zelreg> register ${files})
  set_tests_properties(zel_register_classes PROPERTIES FIXTURES_SETUP zel_classes)
endfunction()
