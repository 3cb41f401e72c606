# Test helpers.
#
# zel_server_library(<target>): a class server that the tests register.
# zel_add_gtest(<target> SOURCES ... [LIBS ...] [LABELS ...]): a GoogleTest
#   program run with the test registration file, offscreen Qt and the Python
#   module on PYTHONPATH. With the label "db" it also gets the throw-away
#   PostgreSQL cluster: ZEL_TEST_PGHOST (socket folder) and ZEL_TEST_PGPORT,
#   with the template databases zel_registry_fixture and zel_registry_empty,
#   and zel_cert_fixture (the certificate test fixture, linked to the
#   registry fixture's copy zel_cert_registry).
# zel_add_python_test(<name> <script.py> [LABELS ...]): a Python test run by
#   /usr/bin/python3, same environment.
set(ZEL_TEST_REGISTRY ${CMAKE_BINARY_DIR}/test-classes.reg)
set(ZEL_TEST_ENV
  ZEL_CLASS_REGISTRY=${ZEL_TEST_REGISTRY}
  QT_QPA_PLATFORM=offscreen
  PYTHONPATH=${CMAKE_BINARY_DIR}/python
  ZEL_SOURCE_DIR=${CMAKE_SOURCE_DIR}
  ZEL_BUILD_DIR=${CMAKE_BINARY_DIR})
set(ZEL_TEST_PGDIR ${CMAKE_BINARY_DIR}/test-pg)
set(ZEL_TEST_PGPORT 55491 CACHE STRING "Port of the throw-away test cluster")
set(ZEL_TEST_DB_ENV ZEL_TEST_PGHOST=${ZEL_TEST_PGDIR}/socket ZEL_TEST_PGPORT=${ZEL_TEST_PGPORT})

add_test(NAME zel_pg_start COMMAND ${CMAKE_COMMAND} -E env ZEL_PGPORT=${ZEL_TEST_PGPORT}
  ${CMAKE_SOURCE_DIR}/scripts/test-cluster.sh start ${ZEL_TEST_PGDIR})
set_tests_properties(zel_pg_start PROPERTIES FIXTURES_SETUP zel_pg)
add_test(NAME zel_pg_stop COMMAND ${CMAKE_COMMAND} -E env ZEL_PGPORT=${ZEL_TEST_PGPORT}
  ${CMAKE_SOURCE_DIR}/scripts/test-cluster.sh stop ${ZEL_TEST_PGDIR})
set_tests_properties(zel_pg_stop PROPERTIES FIXTURES_CLEANUP zel_pg)

# Environment and fixtures of a test with the given labels.
function(zel_test_properties name labels)
  set(env ${ZEL_TEST_ENV})
  set(fixtures zel_classes)
  if("db" IN_LIST labels)
    list(APPEND env ${ZEL_TEST_DB_ENV})
    list(APPEND fixtures zel_pg)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" FIXTURES_REQUIRED "${fixtures}" LABELS "${labels}")
endfunction()
set_property(GLOBAL PROPERTY ZEL_SERVER_LIBRARIES "")

function(zel_server_library target)
  set_property(GLOBAL APPEND PROPERTY ZEL_SERVER_LIBRARIES ${target})
endfunction()

function(zel_add_gtest target)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main ${T_LIBS})
  add_test(NAME ${target} COMMAND ${target})
  zel_test_properties(${target} "${T_LABELS}")
endfunction()

function(zel_add_python_test name script)
  cmake_parse_arguments(T "" "" "LABELS" ${ARGN})
  add_test(NAME ${name} COMMAND /usr/bin/python3 ${script})
  zel_test_properties(${name} "${T_LABELS}")
endfunction()

# The databases' own tests run on clusters of their own.
add_test(NAME registry_sql_tests COMMAND ${CMAKE_COMMAND} -E env ZEL_TEST_DB_ONLY=registry ${CMAKE_SOURCE_DIR}/scripts/test-db.sh)
set_tests_properties(registry_sql_tests PROPERTIES LABELS "db;sql" TIMEOUT 900)
add_test(NAME certificate_sql_tests COMMAND ${CMAKE_COMMAND} -E env ZEL_TEST_DB_ONLY=certificates ${CMAKE_SOURCE_DIR}/scripts/test-db.sh)
set_tests_properties(certificate_sql_tests PROPERTIES LABELS "db;sql" TIMEOUT 600)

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

# zel_private_headers(<folder> <header>...): headers that belong to the folder
# (paths from the project root); a test fails when a file outside the folder
# includes one. The test is named after the declaring folder, and after the
# folder the headers belong to when that is another (a library's own folder
# around its parts: "zellib").
function(zel_private_headers folder)
  file(RELATIVE_PATH here ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(name "${here}")
  if(NOT folder STREQUAL here)
    set(name "${here}_to_${folder}")
  endif()
  string(REPLACE "/" "_" name "${name}")
  add_test(NAME private_headers_${name} COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-private-headers.sh ${folder} ${ARGN})
endfunction()
