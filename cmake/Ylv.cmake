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

# ylv_no_fuzz_coverage(TARGET): the target's own sources are compiled without
# the fuzzers' coverage, which only code linked into a fuzz target needs: it
# takes a third of their compile time and slows every comparison they run.
function(ylv_no_fuzz_coverage target)
  if(YLV_FUZZ)
    target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
endfunction()

# ylv_module(NAME OUTDIR SOURCES...): a plug-in; it links none of our libraries
# and binds to the host's exported names when it is loaded (no fuzz target
# loads one).
function(ylv_module name outdir)
  add_library(${name} MODULE ${ARGN})
  ylv_no_fuzz_coverage(${name})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/include)
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${outdir})
endfunction()

# Listed modules: a module file in a subfolder of the runnable tree (ImageIO,
# 3DIO, Plugins), named in that folder's list file so the programs load it at
# start-up, and installed with the list under the prefix's bin/.

# ylv_module_list(SUBDIR LISTFILE HEADER): declares a list file; it is written
# (with HEADER as its free first line) even when no module is listed in it.
function(ylv_module_list subdir listfile header)
  set_property(GLOBAL APPEND PROPERTY YLV_MODULE_LISTS "${subdir}/${listfile}")
  set_property(GLOBAL PROPERTY "YLV_MODULE_LIST_HEADER_${subdir}/${listfile}" "${header}")
endfunction()

# ylv_listed_module(NAME SUBDIR LISTFILE [TITLE text] SOURCES src... [LIBS lib...]):
# builds SUBDIR/NAME.so and lists it in SUBDIR/LISTFILE under TITLE (its
# Name; NAME when not given). LIBS are outside libraries only: a module binds
# to our libraries through the host program's exported names.
function(ylv_listed_module name subdir listfile)
  cmake_parse_arguments(M "" "TITLE" "SOURCES;LIBS" ${ARGN})
  if(NOT M_TITLE)
    set(M_TITLE ${name})
  endif()
  ylv_module(${name} ${YLV_BIN_DIR}/${subdir} ${M_SOURCES})
  if(M_LIBS)
    target_link_libraries(${name} PRIVATE ${M_LIBS})
  endif()
  install(TARGETS ${name} LIBRARY DESTINATION bin/${subdir})
  set_property(GLOBAL APPEND PROPERTY YLV_LISTED_MODULES ${name})
  set_property(GLOBAL APPEND PROPERTY "YLV_MODULE_LIST_ENTRIES_${subdir}/${listfile}" ${name})
  set_property(GLOBAL PROPERTY "YLV_MODULE_TITLE_${name}" "${M_TITLE}")
endfunction()

# ylv_image_module(NAME [TITLE text] SOURCES src... [LIBS lib...]): an
# image-file module in bin/ImageIO, listed in its Formats.list.
function(ylv_image_module name)
  ylv_listed_module(${name} ImageIO Formats.list ${ARGN})
endfunction()

# ylv_module_lists_write(): writes every declared list file into the runnable
# tree (rewritten only when its text changes) and installs it; called once,
# after every module folder was added.
function(ylv_module_lists_write)
  get_property(lists GLOBAL PROPERTY YLV_MODULE_LISTS)
  foreach(list ${lists})
    get_property(header GLOBAL PROPERTY "YLV_MODULE_LIST_HEADER_${list}")
    get_property(modules GLOBAL PROPERTY "YLV_MODULE_LIST_ENTRIES_${list}")
    set(text "${header}\n")
    foreach(module ${modules})
      get_property(title GLOBAL PROPERTY "YLV_MODULE_TITLE_${module}")
      string(APPEND text "{\nName = ${title};\nObject = ${module};\n}\n")
    endforeach()
    file(CONFIGURE OUTPUT ${YLV_BIN_DIR}/${list} CONTENT "${text}" @ONLY)
    get_filename_component(subdir ${list} DIRECTORY)
    install(FILES ${YLV_BIN_DIR}/${list} DESTINATION bin/${subdir})
  endforeach()
endfunction()

# ylv_codec(NAME SOURCES src... [LIBS lib...]): the format code of an
# image-file module as a static library, which the module is built from and
# which tests and fuzz targets call directly. Like the module it links
# outside libraries only; its headers are found as "<folder>/<file>.h" from
# plugins/. Its names stay inside what links it: a module exports only its
# entry points.
function(ylv_codec name)
  cmake_parse_arguments(C "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${C_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR}/plugins)
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${name} PUBLIC ${C_LIBS})
  set_property(GLOBAL APPEND PROPERTY YLV_IMAGE_CODECS ${name})
endfunction()

# ylv_codec_module(NAME TITLE text CODEC codec): an image-file module made of
# its codec, the record in its folder's Module.cpp (name, extensions and the
# codec's functions) and the shared entry points that register that record.
function(ylv_codec_module name)
  cmake_parse_arguments(M "" "TITLE;CODEC" "" ${ARGN})
  ylv_image_module(${name} TITLE ${M_TITLE}
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/Module.cpp
            ${CMAKE_SOURCE_DIR}/plugins/common/ImageModuleEntry.cpp
    LIBS ${M_CODEC})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()
