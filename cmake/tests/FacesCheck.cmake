# The public faces of Bvx.cmake, checked on the fixture project faces/:
#   - a library reaches a public header of a library it links ("alpha/Public.h");
#   - a private header of a linked library ("alpha/Private.h") does not compile;
#   - a public header of a library it does not link ("gamma/Gamma.h") does not compile;
#   - a library reaches its own private headers, and a test program those of what it links.
# cmake -DBVX_CMAKE_DIR=<cmake/> -DWORK=<scratch folder> -DGENERATOR=<generator> -P FacesCheck.cmake
set(fixture ${CMAKE_CURRENT_LIST_DIR}/faces)
file(REMOVE_RECURSE ${WORK})

function(build_case case targets out_result out_output)
  set(build ${WORK}/${case})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${fixture} -B ${build} -G ${GENERATOR} -DBVX_CMAKE_DIR=${BVX_CMAKE_DIR}
            -DBETA_CASE=${case}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the fixture did not configure (${case}):\n${output}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target ${targets}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 300)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

build_case(public "alpha;beta;gamma;probe" result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a public header of a linked library, a library's own private header or a "
                      "test's view of what it links did not build:\n${output}")
endif()

foreach(case private unlinked)
  if(case STREQUAL "private")
    set(header "alpha/Private.h")
  else()
    set(header "gamma/Gamma.h")
  endif()
  build_case(${case} beta result output)
  if(result EQUAL 0)
    message(FATAL_ERROR "beta compiled although it includes ${header} (${case}):\n${output}")
  endif()
  string(REPLACE "." "\\." pattern "${header}")
  if(NOT output MATCHES "${pattern}: No such file or directory")
    message(FATAL_ERROR "beta failed for another reason than the unreachable ${header}:\n${output}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
