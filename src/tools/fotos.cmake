# quillmar-fotos: writes demo photo packages (zip files of drawn JPEG pictures
# named after the products' photo names) for the FTP folder of the demo.
add_executable(quillmar-fotos ${CMAKE_CURRENT_LIST_DIR}/quillmar-fotos.cpp)
target_link_libraries(quillmar-fotos PRIVATE quillmar_common Qt6::Gui)
