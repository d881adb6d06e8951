# Embedded string tables.
#
#   bvx_string_table(<target> <strings.tsv>)
#
# Turns a module's strings.tsv (header "id<TAB>de<TAB>en<TAB>fr<TAB>ja<TAB>ko<TAB>zh", then one
# line per string id, UTF-8, escapes \t \n \r \\) into a source file that defines the exported C
# function "bvx_string_table" in <target>; bvxsys::loadString reads it at run time. The generator
# (tools/strtabgen) is built once for the build host.

set(BVX_STRTABGEN_SOURCE ${CMAKE_SOURCE_DIR}/tools/strtabgen/strtabgen.cpp)
if(NOT TARGET bvx_strtabgen)
  add_executable(bvx_strtabgen ${BVX_STRTABGEN_SOURCE})
  set_target_properties(bvx_strtabgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
endif()

function(bvx_string_table target tsv)
  if(NOT IS_ABSOLUTE ${tsv})
    set(tsv ${CMAKE_CURRENT_SOURCE_DIR}/${tsv})
  endif()
  if(NOT EXISTS ${tsv})
    message(FATAL_ERROR "bvx_string_table(${target}): ${tsv} does not exist")
  endif()
  set(out ${BVX_GEN_DIR}/strings/${target}_strings.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BVX_GEN_DIR}/strings
    COMMAND bvx_strtabgen ${tsv} ${out}
    DEPENDS bvx_strtabgen ${tsv}
    COMMENT "String table of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
