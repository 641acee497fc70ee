# The built content folder is the game's streaming-assets folder: TableData.bin, Resources/ and
# Scenes/. Designer files are copied from content/; generated assets (sounds, icon atlas,
# tables) are written straight into it by the tools.
set(ZORBY_CONTENT_DIR ${CMAKE_BINARY_DIR}/content CACHE INTERNAL "built content folder")

file(GLOB_RECURSE ZORBY_CONTENT_SOURCES CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/content/Resources/* ${PROJECT_SOURCE_DIR}/content/Scenes/*)
set(ZORBY_CONTENT_STAMP ${CMAKE_BINARY_DIR}/content.stamp)
add_custom_command(
  OUTPUT ${ZORBY_CONTENT_STAMP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZORBY_CONTENT_DIR}/Resources ${ZORBY_CONTENT_DIR}/Scenes
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/content/Resources ${ZORBY_CONTENT_DIR}/Resources
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/content/Scenes ${ZORBY_CONTENT_DIR}/Scenes
  COMMAND ${CMAKE_COMMAND} -E touch ${ZORBY_CONTENT_STAMP}
  DEPENDS ${ZORBY_CONTENT_SOURCES}
  COMMENT "Copying designer content")
add_custom_target(zorby_content_files DEPENDS ${ZORBY_CONTENT_STAMP})

# Everything the game reads at run time; tools add their outputs with add_dependencies.
add_custom_target(zorby_content ALL DEPENDS zorby_content_files)
