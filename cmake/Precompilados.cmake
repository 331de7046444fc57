# Precompiled headers. Most of a file's compile time here is parsing the Qt and
# standard headers; two precompiled headers, built once each, serve every
# target: one for the programs' code and one for the GoogleTest executables.
# GCC takes a precompiled header only where every macro defined when it was built
# is defined alike, so each is built with Qt Core's definitions alone (QT_CORE_LIB,
# QT_NO_DEBUG), which every target using it gets too; the other QT_*_LIB and path
# macros of the targets are read by none of these headers. -Winvalid-pch (which
# CMake adds) would say so if one were refused.

set(QUILLMAR_PCH_DIR ${CMAKE_CURRENT_LIST_DIR}/pch)

function(quillmar_pch_base nome cabecalho)
  add_library(${nome} OBJECT ${QUILLMAR_PCH_DIR}/vazio.cpp)
  target_precompile_headers(${nome} PRIVATE ${cabecalho})
  target_link_libraries(${nome} PRIVATE Qt6::Core ${ARGN})
  # Gui and Widgets only for their headers, without their definitions.
  foreach(modulo Gui Widgets)
    target_include_directories(${nome} SYSTEM PRIVATE
      $<TARGET_PROPERTY:Qt6::${modulo},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
endfunction()

# Every C++ target below dir (recursively).
function(quillmar_alvos_em dir saida)
  get_property(alvos DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    quillmar_alvos_em(${sub} alvos_sub)
    list(APPEND alvos ${alvos_sub})
  endforeach()
  set(${saida} ${alvos} PARENT_SCOPE)
endfunction()

# Gives every static library, object library and executable of the project
# the precompiled header that fits it. Shared libraries keep their own flags
# (Nebo hides its symbols) and build without one.
function(quillmar_usa_pch_em_tudo)
  quillmar_pch_base(quillmar_pch ${QUILLMAR_PCH_DIR}/qt_std.h)
  if(BUILD_TESTING)
    # The tests' own find_package made GTest::gtest for their folder only.
    find_package(GTest REQUIRED)
  endif()
  if(TARGET GTest::gtest)
    quillmar_pch_base(quillmar_pch_testes ${QUILLMAR_PCH_DIR}/testes.h GTest::gtest)
    # Test code (the cases and their fixtures) is compiled without
    # optimisation: it runs once per case, and GoogleTest's macros cost the
    # optimiser more than anything else in the build. The code under test
    # keeps the build's own flags. Its header is built the same way, or GCC
    # would refuse it.
    target_compile_options(quillmar_pch_testes PRIVATE -O0)
  endif()
  quillmar_alvos_em(${PROJECT_SOURCE_DIR} alvos)
  foreach(alvo IN LISTS alvos)
    if(alvo MATCHES "^quillmar_pch")
      continue()
    endif()
    get_target_property(tipo ${alvo} TYPE)
    if(NOT tipo MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(ligacoes ${alvo} LINK_LIBRARIES)
    target_link_libraries(${alvo} PRIVATE Qt6::Core)
    if(TARGET quillmar_pch_testes AND ligacoes MATCHES "GTest::gtest|quillmar_test_support")
      target_precompile_headers(${alvo} REUSE_FROM quillmar_pch_testes)
      target_compile_options(${alvo} PRIVATE -O0)
    else()
      target_precompile_headers(${alvo} REUSE_FROM quillmar_pch)
    endif()
  endforeach()
endfunction()
