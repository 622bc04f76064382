# Our own targets build with every warning as an error; what we compile from
# elsewhere (GoogleTest's sources in the Windows builds) keeps its own flags.
add_library(morvela_warnings INTERFACE)
target_compile_options(morvela_warnings INTERFACE -Wall -Wextra -Werror)
# GCC 12 at -O3 (a Release build's default) takes a string literal joined to
# a std::string for an overlapping copy (its bug 105329) wherever the two
# are inlined together: still shown, no longer the end of the build.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(morvela_warnings INTERFACE -Wno-error=restrict)
endif()

# Gives morvela_warnings to every compiled target defined under the project's
# own folders. Call it once, at the end of the top-level CMakeLists.txt.
function(morvela_apply_warnings)
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        target_link_libraries(${target} PRIVATE morvela_warnings)
      endif()
    endforeach()
    get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    foreach(child IN LISTS children)
      cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${child}" NORMALIZE ours)
      if(ours)
        list(APPEND folders ${child})
      endif()
    endforeach()
  endwhile()
endfunction()
