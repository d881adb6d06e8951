# Helpers that give every Brimvex target the same layout, visibility and test wiring.
#
#   bin/                      program and shared libraries (RPATH $ORIGIN)
#   bin/plugins/<kind>/       plug-ins and back ends (RPATH $ORIGIN/../..)
#   bin/share/<module>/       data files of a module
#
# The layout is the same in the build tree and after `cmake --install`.
include(GenerateExportHeader)

set(BVX_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
set(BVX_GEN_DIR ${CMAKE_BINARY_DIR}/gen)
set(BVX_TEST_DIR ${CMAKE_BINARY_DIR}/tests)

# Sources of a library folder: every .cpp below it, except its tests/ folders. Only the part of
# a path below the folder counts, so a checkout inside some ".../tests/..." folder builds too.
function(bvx_collect_sources out dir)
  file(GLOB_RECURSE rel CONFIGURE_DEPENDS RELATIVE ${dir} ${dir}/*.cpp)
  list(FILTER rel EXCLUDE REGEX "(^|/)tests/")
  list(SORT rel)
  list(TRANSFORM rel PREPEND ${dir}/)
  set(${out} ${rel} PARENT_SCOPE)
endfunction()

# Every program, library and module carries the build version behind the C function
# bvx_module_version() ("major.minor.patch.0"), which the About dialog reads of each plug-in.
file(WRITE ${BVX_GEN_DIR}/module_version.c.in
  "__attribute__((weak, visibility(\"default\"))) const char* bvx_module_version(void) { return \"@PROJECT_VERSION@.0\"; }\n")
configure_file(${BVX_GEN_DIR}/module_version.c.in ${BVX_GEN_DIR}/module_version.c @ONLY)

# Public faces. Each library folder (src/<lib>, src/plugins/<p>; its id "<lib>" or "plugins/<p>")
# holds in include/<id>/ the headers other libraries use, and they reach them as "<id>/X.h"
# through the link (the folder's include/ is a public include folder of its targets). Every other
# header of the folder is private: the library's own targets, and the tests, benchmarks and fuzz
# targets that link it, find it as "<id>/X.h" on the library's private root, a folder of the build
# (faces/<id with + for />) where <id> links to the library folder; nothing else can name it.
# Plug-ins also find their own headers by names relative to their folder. tools/faces moves a
# header into include/ once another library needs it and `tools/faces --check` reports breaches.
set(BVX_FACES_DIR ${CMAKE_BINARY_DIR}/faces)

# bvx_library_of(<out> <dir>): the id of the library folder <dir> lies in, or "" outside src/.
function(bvx_library_of out dir)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src ${dir})
  set(id "")
  if(rel MATCHES "^plugins/([^/]+)")
    set(id plugins/${CMAKE_MATCH_1})
  elseif(rel MATCHES "^([^./][^/]*)" AND NOT rel STREQUAL "plugins")
    set(id ${CMAKE_MATCH_1})
  endif()
  set(${out} ${id} PARENT_SCOPE)
endfunction()

# bvx_private_root(<out> <id>): the library's private root (made on first use).
function(bvx_private_root out id)
  string(REPLACE "/" "+" key ${id})
  set(root ${BVX_FACES_DIR}/${key})
  set(target "")
  if(IS_SYMLINK ${root}/${id})
    file(READ_SYMLINK ${root}/${id} target)
  endif()
  if(NOT target STREQUAL "${CMAKE_SOURCE_DIR}/src/${id}")
    get_filename_component(parent ${root}/${id} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(REMOVE ${root}/${id})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${id} ${root}/${id} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# bvx_private_include_directories(<target> <dirs...>): more private include folders of the
# target's library (for names relative to them), given to its later targets and tests too.
function(bvx_private_include_directories target)
  target_include_directories(${target} PRIVATE ${ARGN})
  get_target_property(id ${target} BVX_LIBRARY)
  if(id)
    set_property(GLOBAL APPEND PROPERTY BVX_PRIVATE_DIRS_${id} ${ARGN})
  endif()
endfunction()

# bvx_faces(<target> [<dir>]): the include folders of a target of the library folder <dir>
# (default: the calling folder): its public include/ (public), its private root and folders
# (private), and its generated export header's folder.
function(bvx_faces target)
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARGC GREATER 1)
    set(dir ${ARGV1})
  endif()
  bvx_library_of(id ${dir})
  if(NOT id)
    return()
  endif()
  set(folder ${CMAKE_SOURCE_DIR}/src/${id})
  get_target_property(type ${target} TYPE)
  set(scope PRIVATE)
  set(pub PUBLIC)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(pub INTERFACE)
  endif()
  if(EXISTS ${folder}/include)
    target_include_directories(${target} ${pub} $<BUILD_INTERFACE:${folder}/include>)
  endif()
  set_target_properties(${target} PROPERTIES BVX_LIBRARY ${id})
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  bvx_private_root(root ${id})
  target_include_directories(${target} PRIVATE ${root})
  if(id MATCHES "^plugins/")
    target_include_directories(${target} PRIVATE ${folder})
  endif()
  get_property(extra GLOBAL PROPERTY BVX_PRIVATE_DIRS_${id})
  if(extra)
    target_include_directories(${target} PRIVATE ${extra})
  endif()
endfunction()

# bvx_linked_private_roots(<target> <links...>): the private roots of every library the target
# links, directly or through others (for tests, benchmarks and fuzz targets).
function(bvx_linked_private_roots target)
  set(todo ${ARGN})
  set(seen)
  set(roots)
  while(todo)
    list(POP_FRONT todo dep)
    if(dep MATCHES "^\\$<LINK_LIBRARY:[^,]*,(.*)>$")
      set(dep ${CMAKE_MATCH_1})
    elseif(dep MATCHES "^\\$<LINK_ONLY:(.*)>$")
      set(dep ${CMAKE_MATCH_1})
    endif()
    if(NOT TARGET ${dep} OR dep IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${dep})
    get_target_property(imported ${dep} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(id ${dep} BVX_LIBRARY)
    if(id)
      bvx_private_root(root ${id})
      list(APPEND roots ${root})
    endif()
    get_target_property(links ${dep} INTERFACE_LINK_LIBRARIES)
    if(links)
      list(APPEND todo ${links})
    endif()
    get_target_property(type ${dep} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${dep} LINK_LIBRARIES)
      if(links)
        list(APPEND todo ${links})
      endif()
    endif()
  endwhile()
  if(roots)
    list(REMOVE_DUPLICATES roots)
    target_include_directories(${target} PRIVATE ${roots})
  endif()
endfunction()

# bvx_private_headers_of(<target> <ids...>): the private roots of the named libraries, for a test
# that shares another library's test fixtures without linking it.
function(bvx_private_headers_of target)
  foreach(id ${ARGN})
    bvx_private_root(root ${id})
    target_include_directories(${target} PRIVATE ${root})
  endforeach()
endfunction()

function(bvx_common_target_settings target)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  bvx_faces(${target})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY" OR type STREQUAL "EXECUTABLE")
    target_sources(${target} PRIVATE ${BVX_GEN_DIR}/module_version.c)
  endif()
endfunction()

# bvx_header_library(<name> [LINKS <targets...>])
# A library folder of headers only: an interface target that publishes its include/ folder.
function(bvx_header_library name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  add_library(${name} INTERFACE)
  bvx_faces(${name})
  target_link_libraries(${name} INTERFACE ${ARG_LINKS})
endfunction()

# bvx_library(<name> [LINKS <targets...>] [PRIVATE_LINKS <targets...>])
# Shared library lib<name>.so from every .cpp in src/<name>/ (tests/ excluded), with the
# export header "<name>/<name>_export.h" defining <NAME>_API (generated into gen/<name>/include,
# a public include folder of the library).
function(bvx_library name)
  cmake_parse_arguments(ARG "" "" "LINKS;PRIVATE_LINKS" ${ARGN})
  bvx_collect_sources(srcs ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT srcs)
    message(STATUS "${name}: no sources yet, not built")
    return()
  endif()
  add_library(${name} SHARED ${srcs})
  bvx_common_target_settings(${name})
  string(TOUPPER ${name} upper)
  generate_export_header(${name}
    BASE_NAME ${upper}
    EXPORT_MACRO_NAME ${upper}_API
    EXPORT_FILE_NAME ${BVX_GEN_DIR}/${name}/include/${name}/${name}_export.h)
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${BVX_GEN_DIR}/${name}/include>)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${BVX_BIN_DIR}
    BUILD_RPATH "$ORIGIN"
    INSTALL_RPATH "$ORIGIN")
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/res/strings.tsv AND COMMAND bvx_string_table)
    bvx_string_table(${name} ${CMAKE_CURRENT_SOURCE_DIR}/res/strings.tsv)
  endif()
  install(TARGETS ${name} LIBRARY DESTINATION bin)
endfunction()

# bvx_require_targets(<who> <items...>)
# Stops the configure step when one of the items is neither a target defined by now, an
# imported name (with "::") nor a file path: a dependency that is missing (or whose folder comes
# later) is a fault of the build, never a reason to leave something out quietly.
function(bvx_require_targets who)
  foreach(dep ${ARGN})
    if(NOT TARGET ${dep} AND NOT dep MATCHES "::" AND NOT IS_ABSOLUTE "${dep}" AND NOT dep MATCHES "^\\$<")
      message(FATAL_ERROR "${who}: ${dep} is not a target here (defined later, or not built)")
    endif()
  endforeach()
endfunction()

# bvx_static_library(<name> [SOURCES <files...>] [LINKS <targets...>] [PRIVATE_LINKS <targets...>])
# A static, position-independent library that goes into modules: the given sources, else every
# .cpp below the calling folder (tests/ excluded). Its folder is one of its library's private
# include folders (names relative to it work inside the library and its tests).
function(bvx_static_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
  bvx_require_targets(${name} ${ARG_LINKS} ${ARG_PRIVATE_LINKS})
  if(ARG_SOURCES)
    set(srcs ${ARG_SOURCES})
  else()
    bvx_collect_sources(srcs ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  add_library(${name} STATIC ${srcs})
  bvx_common_target_settings(${name})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
endfunction()

# bvx_plugin(<name> KIND <importer|exporter|gui|gui-spare|canvas|importagent|automation|etc>
#            [LINKS <targets...>] [PRIVATE_LINKS <targets...>] [ENTRY <file>] [OVER <library>]
#            [NODELETE])
# The one recipe of every plug-in and back end:
#   <name>_core  static library of every .cpp below the calling folder except tests/ and the
#                entry file (picked up anew when files are added); the tests, benchmarks and
#                fuzz targets link it. LINKS are its public links.
#   <name>       the module <name>.so (no lib prefix) in bin/plugins/<kind>/: the entry file
#                (ENTRY, default Entry.cpp: the C entry points, and what only the module uses,
#                such as a plug-in class local to that file) over the whole of <name>_core,
#                with res/strings.tsv and res/images.txt when the folder has them.
# OVER <library>: no library of its own; the module is the entry file over that shared body (one
# body of code serving several modules). NODELETE: the module stays mapped once loaded
# (documents and buffers made there outlive the host's binding of it). A folder with only its
# entry file makes no library; the module then links LINKS itself.
function(bvx_plugin name)
  cmake_parse_arguments(ARG "NODELETE" "KIND;ENTRY;OVER" "LINKS;PRIVATE_LINKS" ${ARGN})
  if(NOT ARG_KIND)
    message(FATAL_ERROR "bvx_plugin(${name}): KIND is missing")
  endif()
  if(NOT ARG_ENTRY)
    set(ARG_ENTRY Entry.cpp)
  endif()
  get_filename_component(entry ${ARG_ENTRY} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT EXISTS ${entry})
    message(FATAL_ERROR "bvx_plugin(${name}): the entry file ${entry} does not exist")
  endif()
  bvx_require_targets(${name} ${ARG_LINKS} ${ARG_PRIVATE_LINKS} ${ARG_OVER})

  add_library(${name} MODULE ${entry})
  bvx_common_target_settings(${name})
  if(ARG_OVER)
    target_link_libraries(${name} PRIVATE ${ARG_OVER} ${ARG_LINKS} ${ARG_PRIVATE_LINKS})
  else()
    bvx_collect_sources(srcs ${CMAKE_CURRENT_SOURCE_DIR})
    list(REMOVE_ITEM srcs ${entry})
    if(srcs)
      bvx_static_library(${name}_core SOURCES ${srcs} LINKS ${ARG_LINKS} PRIVATE_LINKS ${ARG_PRIVATE_LINKS})
      # Whole: the module holds all of its code, as when it was compiled from the sources.
      target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_core>")
    else()
      target_link_libraries(${name} PRIVATE ${ARG_LINKS} ${ARG_PRIVATE_LINKS})
    endif()
  endif()
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${BVX_BIN_DIR}/plugins/${ARG_KIND}
    BUILD_RPATH "$ORIGIN/../.."
    INSTALL_RPATH "$ORIGIN/../..")
  if(ARG_NODELETE)
    target_link_options(${name} PRIVATE -Wl,-z,nodelete)
  endif()
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/res/strings.tsv AND COMMAND bvx_string_table)
    bvx_string_table(${name} ${CMAKE_CURRENT_SOURCE_DIR}/res/strings.tsv)
  endif()
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/res/images.txt AND COMMAND bvx_resource_images)
    bvx_resource_images(${name} ${CMAKE_CURRENT_SOURCE_DIR}/res/images.txt)
  endif()
  install(TARGETS ${name} LIBRARY DESTINATION bin/plugins/${ARG_KIND})
endfunction()

# bvx_tool_kind(<out> ADVANCED|BASIC)
# The plug-in kind (folder below bin/plugins) of one tool of an advanced/basic pair: "gui" for
# the tool BRIMVEX_BASIC_TOOLS chooses, "gui-spare" for the other, which the program never loads.
function(bvx_tool_kind out which)
  if((which STREQUAL "BASIC" AND BRIMVEX_BASIC_TOOLS) OR (which STREQUAL "ADVANCED" AND NOT BRIMVEX_BASIC_TOOLS))
    set(${out} gui PARENT_SCOPE)
  else()
    set(${out} gui-spare PARENT_SCOPE)
  endif()
endfunction()

# bvx_tests(<name> [LINKS <targets...>] [DEPENDS <targets...>] [LABELS <labels...>] [DIR <folder>]
#           [SCREEN <tool>])
# One GoogleTest executable test_<name> from the .cpp files of <folder> (default tests/ beside
# the calling CMakeLists); DEPENDS names what the tests load at run time without linking it. A gui
# program runs on the screen of tools/<tool> (default with-screen). Each test case runs in its own
# process with a fresh private HOME/XDG/TMPDIR (see src/testsupport/gtest_main.cpp), so cases never share state on disk.
function(bvx_tests name)
  if(NOT BRIMVEX_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "DIR;SCREEN" "LINKS;LABELS;DEPENDS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  endif()
  if(NOT ARG_SCREEN)
    set(ARG_SCREEN with-screen)
  endif()
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  # A test program whose library is not defined (yet) is a fault of the build, never a reason to
  # leave its tests out quietly.
  bvx_require_targets(test_${name} ${ARG_LINKS})
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE ${ARG_LINKS} bvxtestmain GTest::gtest GTest::gmock)
  # Modules the tests load at run time (plug-ins, readers, samples) are built before them.
  if(ARG_DEPENDS)
    add_dependencies(test_${name} ${ARG_DEPENDS})
  endif()
  # The tests see their own library's headers, the private ones of what they link and the
  # test-support headers (some of them need no link).
  bvx_faces(test_${name} ${ARG_DIR})
  bvx_linked_private_roots(test_${name} ${ARG_LINKS})
  bvx_private_root(support testsupport)
  target_include_directories(test_${name} PRIVATE ${support})
  set_target_properties(test_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${BVX_TEST_DIR})
  target_compile_definitions(test_${name} PRIVATE
    BVX_TEST_DATA_DIR="${ARG_DIR}/data"
    BVX_BIN_DIR="${BVX_BIN_DIR}"
    BVX_TEST_BIN_DIR="${BVX_TEST_DIR}")
  # Window tests read pixels back from the screen: each test runs on a private X server of its
  # own (tools/with-screen), so one test's window never covers another's and they run side by side.
  if("gui" IN_LIST ARG_LABELS)
    set_target_properties(test_${name} PROPERTIES CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tools/${ARG_SCREEN})
    if(TARGET bvxtestdeadline)
      target_link_libraries(test_${name} PRIVATE bvxtestdeadline)
    endif()
  endif()
  gtest_discover_tests(test_${name}
    WORKING_DIRECTORY ${BVX_TEST_DIR}
    PROPERTIES LABELS "${ARG_LABELS}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# bvx_benchmark(<name> [LINKS <targets...>])
# Google Benchmark executable bench_<name> from bench/<name>/*.cpp; ctest runs it once, briefly,
# under the label "bench" so that the benchmarks keep building and running.
function(bvx_benchmark name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(bench_${name} ${srcs})
  target_link_libraries(bench_${name} PRIVATE ${ARG_LINKS} benchmark::benchmark_main)
  bvx_linked_private_roots(bench_${name} ${ARG_LINKS})
  set_target_properties(bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  if(BRIMVEX_TESTS)
    add_test(NAME bench_${name} COMMAND bench_${name} --benchmark_min_time=0.01)
    set_tests_properties(bench_${name} PROPERTIES LABELS "bench;slow")
  endif()
endfunction()

include(BvxStrings)
include(BvxResources)

# bvx_search_first(<program> <library>...): names the libraries first among the program's own,
# in the order given, so that they come first in the process-wide search of the dynamic loader.
# A program's start is mostly that loader's: each symbol a library binds (C++ libraries bind even
# their own) is looked for in the loaded libraries in the order the program names them, and a
# library named first ends most searches early. A <library> is a target of this tree, a file name
# of a system library ("libfoo.so.1", left out where the system has no such file) or a name for
# -l; each is named whether the program uses it directly or not.
function(bvx_search_first program)
  set(first)
  foreach(l ${ARGN})
    if(TARGET ${l})
      list(APPEND first $<TARGET_FILE:${l}>)
    elseif(l MATCHES "\\.so")
      string(MAKE_C_IDENTIFIER "BVX_LIB_${l}" var)
      find_library(${var} NAMES ${l})
      if(${var})
        list(APPEND first ${${var}})
      endif()
    else()
      list(APPEND first -l${l})
    endif()
  endforeach()
  # (Named ahead of the objects: the link line's own order puts a library after all it depends on.)
  target_link_options(${program} PRIVATE LINKER:--push-state,--no-as-needed ${first} LINKER:--pop-state)
endfunction()
