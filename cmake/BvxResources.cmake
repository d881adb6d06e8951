# Resource modules: a module of texts and pictures, found per language by the program.
#
#   bvx_resource_module(<name> [LINKS <targets...>])
#
# <name>_api is an interface target with the folder's public headers (include/), for the program
# and plug-ins that load the module.
# Builds <name>.so from the .cpp files of the calling folder (tests/ excluded) with the string
# table of res/strings.tsv (all six languages in every copy), and puts one copy per language
# folder: bin/Lang/en/ (the fall-back) and bin/Lang/<code>/ for each code of bin/lang.txt.
# res/images.txt lists the pictures, made at build time from res/icons/*.svg with rsvg-convert
# into bin/share/<name>/<id>.png, one line each:
#   <id> <size> <icon> [<icon> ...]
# several icons make a strip of <size> x <size> icons side by side (each icon drawn on a 32 x 32
# grid); a single icon may give its size as <width>x<height>. '#' starts a comment line.
#
# In script mode (cmake -P) this file renders one picture: -DBVX_RSVG= -DBVX_OUT= -DBVX_SIZE=
# -DBVX_ICONS=<svg>,<svg>,... -DBVX_STRIP_SVG=<the strip's composed SVG, for several icons>

if(CMAKE_SCRIPT_MODE_FILE)
  string(REPLACE "," ";" icons "${BVX_ICONS}")
  list(LENGTH icons count)
  if(BVX_SIZE MATCHES "^([0-9]+)x([0-9]+)$")
    set(width ${CMAKE_MATCH_1})
    set(height ${CMAKE_MATCH_2})
  else()
    set(width ${BVX_SIZE})
    set(height ${BVX_SIZE})
  endif()
  if(count EQUAL 1)
    set(source ${icons})
  else()
    math(EXPR gridWidth "32 * ${count}")
    set(strip "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"${gridWidth}\" height=\"32\" viewBox=\"0 0 ${gridWidth} 32\">\n")
    set(x 0)
    foreach(icon ${icons})
      file(READ ${icon} text)
      string(REGEX REPLACE "^.*<svg[^>]*>" "" text "${text}")
      string(REGEX REPLACE "</svg>.*$" "" text "${text}")
      string(APPEND strip "<g transform=\"translate(${x} 0)\">${text}</g>\n")
      math(EXPR x "${x} + 32")
    endforeach()
    string(APPEND strip "</svg>\n")
    set(source ${BVX_STRIP_SVG})
    file(WRITE ${source} "${strip}")
    math(EXPR width "${width} * ${count}")
  endif()
  execute_process(COMMAND ${BVX_RSVG} -w ${width} -h ${height} -o ${BVX_OUT} ${source}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    file(REMOVE ${BVX_OUT})
    message(FATAL_ERROR "rsvg-convert failed for ${BVX_OUT}")
  endif()
  return()
endif()

set(BVX_RESOURCES_SCRIPT ${CMAKE_CURRENT_LIST_FILE})
# Language folders listed in lang.txt; any other system language gets Lang/en/.
set(BVX_LANG_CODES de_DE fr_FR ja_JP ko_KR zh_CN)

function(bvx_lang_list)
  get_property(done GLOBAL PROPERTY BVX_LANG_LIST_WRITTEN)
  if(done)
    return()
  endif()
  set_property(GLOBAL PROPERTY BVX_LANG_LIST_WRITTEN TRUE)
  string(REPLACE ";" "\n" lines "${BVX_LANG_CODES}")
  file(WRITE ${BVX_GEN_DIR}/lang.txt "${lines}\n")
  file(COPY ${BVX_GEN_DIR}/lang.txt DESTINATION ${BVX_BIN_DIR})
  install(FILES ${BVX_GEN_DIR}/lang.txt DESTINATION bin)
endfunction()

# Pictures of res/images.txt for module name.
function(bvx_resource_images name list)
  find_program(BVX_RSVG_CONVERT rsvg-convert REQUIRED)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
  get_filename_component(iconDir ${list} DIRECTORY)
  set(iconDir ${iconDir}/icons)
  set(outDir ${BVX_BIN_DIR}/share/${name})
  set(workDir ${BVX_GEN_DIR}/images/${name})
  file(STRINGS ${list} lines)
  set(pngs)
  foreach(line ${lines})
    if(line MATCHES "^[ \t]*(#|$)")
      continue()
    endif()
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(POP_FRONT fields id size)
    if(NOT id MATCHES "^[0-9]+$" OR NOT size MATCHES "^[0-9]+(x[0-9]+)?$" OR NOT fields)
      message(FATAL_ERROR "${list}: bad line \"${line}\"")
    endif()
    set(svgs)
    foreach(icon ${fields})
      if(NOT EXISTS ${iconDir}/${icon}.svg)
        message(FATAL_ERROR "${list}: picture ${id} names ${icon}, but ${iconDir}/${icon}.svg is missing")
      endif()
      list(APPEND svgs ${iconDir}/${icon}.svg)
    endforeach()
    list(LENGTH svgs count)
    if(count GREATER 1 AND size MATCHES "x")
      message(FATAL_ERROR "${list}: strip ${id} needs a square icon size")
    endif()
    string(REPLACE ";" "," svgArg "${svgs}")
    set(png ${outDir}/${id}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${outDir} ${workDir}
      COMMAND ${CMAKE_COMMAND} -DBVX_RSVG=${BVX_RSVG_CONVERT} -DBVX_OUT=${png} -DBVX_SIZE=${size}
              -DBVX_ICONS=${svgArg} -DBVX_STRIP_SVG=${workDir}/${id}.svg -P ${BVX_RESOURCES_SCRIPT}
      DEPENDS ${svgs} ${BVX_RESOURCES_SCRIPT}
      COMMENT "Picture ${id} of ${name}"
      VERBATIM)
    list(APPEND pngs ${png})
  endforeach()
  add_custom_target(${name}_images DEPENDS ${pngs})
  add_dependencies(${name} ${name}_images)
  install(FILES ${pngs} DESTINATION bin/share/${name})
endfunction()

function(bvx_resource_module name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  bvx_collect_sources(srcs ${CMAKE_CURRENT_SOURCE_DIR})
  set(tsv ${CMAKE_CURRENT_SOURCE_DIR}/res/strings.tsv)
  if(NOT srcs AND NOT EXISTS ${tsv})
    message(STATUS "${name}: no sources yet, not built")
    return()
  endif()
  add_library(${name} MODULE ${srcs})
  bvx_common_target_settings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  # The module's public headers (ids and tables its users compile in), for what loads it.
  bvx_header_library(${name}_api)
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${BVX_BIN_DIR}/Lang/en
    # The copies in the other language folders are installed as built: build with the final
    # search path (no padding for a rewrite at install time).
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN/../..")
  if(EXISTS ${tsv})
    bvx_string_table(${name} ${tsv})
  endif()
  install(TARGETS ${name} LIBRARY DESTINATION bin/Lang/en)
  foreach(code ${BVX_LANG_CODES})
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${BVX_BIN_DIR}/Lang/${code}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${name}> ${BVX_BIN_DIR}/Lang/${code}/
      VERBATIM)
    install(FILES $<TARGET_FILE:${name}> DESTINATION bin/Lang/${code})
  endforeach()
  bvx_lang_list()
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/res/images.txt)
    bvx_resource_images(${name} ${CMAKE_CURRENT_SOURCE_DIR}/res/images.txt)
  endif()
endfunction()
