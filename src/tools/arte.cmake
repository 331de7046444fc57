# quillmar-arte: writes the start screen picture (logo.jpg) for an installation.
add_executable(quillmar-arte ${CMAKE_CURRENT_LIST_DIR}/quillmar-arte.cpp)
target_link_libraries(quillmar-arte PRIVATE quillmar_arte Qt6::Gui)
