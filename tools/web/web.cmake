# The browser build (emcmake cmake … -DTANKFUL_WEB_PREFIX=DIR): libraries come from the prefix that
# tools/web/build-libs.sh fills from Debian's source packages, never from the host or from
# emscripten's ports. Content and fonts are packed into the page's file system; the store lives in
# IndexedDB (see tools/web/pre.js). No -pthread: the page runs on any static host.
set(TANKFUL_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build-web/prefix" CACHE PATH "Browser libraries")
if(NOT EXISTS "${TANKFUL_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in ${TANKFUL_WEB_PREFIX}: run bash tools/setup.sh web")
endif()
set(TANKFUL_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the static site is written")
set(TANKFUL_TESTS OFF CACHE BOOL "" FORCE)
set(TANKFUL_BENCH OFF CACHE BOOL "" FORCE)
set(TANKFUL_CONTENT_AT /content)
set(tankful_web_lib ${TANKFUL_WEB_PREFIX}/lib)

# try/catch is part of the game's error handling.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
add_compile_definitions(TANKFUL_SINGLE_THREAD=1)

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${TANKFUL_WEB_PREFIX}/include/SDL2;${TANKFUL_WEB_PREFIX}/include"
  INTERFACE_LINK_LIBRARIES
    "${tankful_web_lib}/libSDL2_ttf.a;${tankful_web_lib}/libfreetype.a;${tankful_web_lib}/libSDL2_image.a;${tankful_web_lib}/libSDL2.a")
add_library(SQLite::SQLite3 INTERFACE IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${TANKFUL_WEB_PREFIX}/include"
  INTERFACE_LINK_LIBRARIES "${tankful_web_lib}/libsqlite3.a")
foreach(t nlohmann_json::nlohmann_json glm::glm)
  add_library(${t} INTERFACE IMPORTED)
  set_target_properties(${t} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${TANKFUL_WEB_PREFIX}/include")
endforeach()
add_library(Threads::Threads INTERFACE IMPORTED)

# Writes the static site: index.html, tankful.js, tankful.wasm, tankful.data.
function(tankful_web_site target)
  set(web ${CMAKE_SOURCE_DIR}/tools/web)
  set(site ${TANKFUL_WEB_SITE})
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${site})
  set(fonts /usr/share/fonts/truetype)
  set(packed
    ${CMAKE_SOURCE_DIR}/content@/content
    ${fonts}/comfortaa/Comfortaa-Regular.ttf@${fonts}/comfortaa/Comfortaa-Regular.ttf
    ${fonts}/comfortaa/Comfortaa-Bold.ttf@${fonts}/comfortaa/Comfortaa-Bold.ttf
    ${fonts}/quicksand/Quicksand-Medium.ttf@${fonts}/quicksand/Quicksand-Medium.ttf
    ${fonts}/quicksand/Quicksand-Bold.ttf@${fonts}/quicksand/Quicksand-Bold.ttf)
  set(opts
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=0
    -sEXPORTED_FUNCTIONS=_main,_tankful_saved_state,_tankful_locate,_tankful_objects,_malloc,_free
    -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,UTF8ToString,stringToUTF8,lengthBytesUTF8,addRunDependency,removeRunDependency
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/library-funcs.json"
    "SHELL:--pre-js ${web}/pre.js")
  foreach(p ${packed})
    list(APPEND opts "SHELL:--preload-file ${p}")
  endforeach()
  target_link_options(${target} PRIVATE ${opts})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web}/pre.js ${web}/library-funcs.json)
  file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${content_files})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${web}/index.html ${site}/index.html)
endfunction()
