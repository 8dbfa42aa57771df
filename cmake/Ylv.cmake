# Build helpers shared by every folder.

# ylv_library(NAME DIR...): a static library of every .cpp in the given folders.
function(ylv_library name)
  set(sources)
  foreach(dir ${ARGN})
    file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${dir_sources})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/include)
  target_link_libraries(${name} PUBLIC Threads::Threads ${CMAKE_DL_LIBS})
endfunction()

# ylv_link_whole(TARGET LIB...): libraries are linked whole into programs, so
# every exported name is there for the plug-ins that bind to it at load time.
function(ylv_link_whole target)
  foreach(lib ${ARGN})
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/include)
  endforeach()
endfunction()

# ylv_program(NAME SOURCES... LIBS lib...): a program that exports its symbols.
function(ylv_program name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  ylv_link_whole(${name} ${P_LIBS})
endfunction()

# ylv_module(NAME OUTDIR SOURCES...): a plug-in; it links none of our libraries
# and binds to the host's exported names when it is loaded.
function(ylv_module name outdir)
  add_library(${name} MODULE ${ARGN})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/include)
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${outdir})
endfunction()
