# The plug-in recipe of Bvx.cmake, checked on the fixture project recipe/:
#   - the folder's code is built once, as plug_core, without the entry file;
#   - the module bin/plugins/gui/plug.so is the entry file over all of plug_core (a function
#     the entry never calls is in it);
#   - a link that is not a target stops the configure step with the name of the link.
# cmake -DBVX_CMAKE_DIR=<cmake/> -DWORK=<scratch folder> -DGENERATOR=<generator> -P RecipeCheck.cmake
set(fixture ${CMAKE_CURRENT_LIST_DIR}/recipe)
file(REMOVE_RECURSE ${WORK})

function(configure build links out_result out_output)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${fixture} -B ${build} -G ${GENERATOR} -DBVX_CMAKE_DIR=${BVX_CMAKE_DIR}
            "-DPLUG_LINKS=${links}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 120)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

# A plug-in whose links are all targets.
configure(${WORK}/good plugbase result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the plug-in's project did not configure:\n${output}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/good
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 300)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the plug-in's project did not build:\n${output}")
endif()
set(module ${WORK}/good/bin/plugins/gui/plug.so)
if(NOT EXISTS ${module})
  message(FATAL_ERROR "no module at ${module}")
endif()
file(GLOB_RECURSE cores ${WORK}/good/*libplug_core.a)
if(NOT cores)
  message(FATAL_ERROR "the folder's code was not built as the library plug_core")
endif()
list(GET cores 0 core)
execute_process(COMMAND ar t ${core} OUTPUT_VARIABLE members RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT members MATCHES "Body\\.cpp\\.o" OR NOT members MATCHES "Unused\\.cpp\\.o")
  message(FATAL_ERROR "plug_core lacks the folder's code: ${members}")
endif()
if(members MATCHES "Entry\\.cpp\\.o")
  message(FATAL_ERROR "plug_core holds the entry file: ${members}")
endif()
execute_process(COMMAND nm -D --defined-only ${module} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
foreach(name createPlugin plugUnused bvx_module_version)
  if(NOT symbols MATCHES "[ \t]${name}\n")
    message(FATAL_ERROR "the module does not export ${name}:\n${symbols}")
  endif()
endforeach()

# A plug-in that links a target nobody made.
configure(${WORK}/missing "plugbase;nosuchlibrary" result output)
if(result EQUAL 0)
  message(FATAL_ERROR "a plug-in that links a missing library configured:\n${output}")
endif()
if(NOT output MATCHES "plug: nosuchlibrary is not a target here")
  message(FATAL_ERROR "the configure step stopped without naming the missing library:\n${output}")
endif()
file(REMOVE_RECURSE ${WORK})
message(STATUS "plug-in recipe: one library, the module over all of it, a missing link stops the configure step")
