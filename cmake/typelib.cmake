# zel_typelib(NAME <lib> [SOURCE <file.tl>] [IMPORTS <lib>...])
# Generates the interface headers, dispatch tables, client wrappers and stubs
# of typelib/<lib>.tl (or SOURCE) into a static library target typelib_<lib>.
set(ZEL_TYPELIBGEN ${CMAKE_SOURCE_DIR}/typelib/gen/typelibgen.py)

function(zel_typelib)
  cmake_parse_arguments(TL "" "NAME;SOURCE" "IMPORTS" ${ARGN})
  set(out ${CMAKE_BINARY_DIR}/generated/typelib)
  set(src ${CMAKE_SOURCE_DIR}/typelib/${TL_NAME}.tl)
  if(TL_SOURCE)
    set(src ${TL_SOURCE})
  endif()
  set(import_args)
  set(import_files)
  foreach(imp IN LISTS TL_IMPORTS)
    list(APPEND import_args --import ${CMAKE_SOURCE_DIR}/typelib/${imp}.tl)
    list(APPEND import_files ${CMAKE_SOURCE_DIR}/typelib/${imp}.tl)
  endforeach()
  add_custom_command(
    OUTPUT ${out}/${TL_NAME}_tlb.h ${out}/${TL_NAME}_tlb.cpp ${out}/${TL_NAME}_stubs.h
    COMMAND ${Python3_EXECUTABLE} ${ZEL_TYPELIBGEN} ${src} ${out} ${import_args}
    DEPENDS ${src} ${import_files} ${ZEL_TYPELIBGEN}
    COMMENT "Generating type library ${TL_NAME}"
    VERBATIM)
  add_library(typelib_${TL_NAME} STATIC ${out}/${TL_NAME}_tlb.cpp ${out}/${TL_NAME}_tlb.h ${out}/${TL_NAME}_stubs.h)
  target_include_directories(typelib_${TL_NAME} PUBLIC ${out})
  target_link_libraries(typelib_${TL_NAME} PUBLIC zel_com)
  foreach(imp IN LISTS TL_IMPORTS)
    target_link_libraries(typelib_${TL_NAME} PUBLIC typelib_${imp})
  endforeach()
endfunction()
