# The browser build (emcmake cmake … -DTANKFUL_WEB_PREFIX=DIR): libraries come from the prefix that
# tools/web/build-libs.sh fills from Debian's source packages, never from the host or from
# emscripten's ports. Content and fonts are packed into the page's file system; the store lives in
# IndexedDB (see tools/web/pre.js). No -pthread: the page runs on any static host.
set(TANKFUL_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build-web/prefix" CACHE PATH "Browser libraries")
if(NOT EXISTS "${TANKFUL_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in ${TANKFUL_WEB_PREFIX}: run bash tools/setup.sh web")
endif()
set(TANKFUL_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the static site is written")
set(TANKFUL_WEB_SVG2PNG "" CACHE FILEPATH "The host's svg2png (tools/svg2png.cpp), which draws the icons")
set(TANKFUL_TESTS OFF CACHE BOOL "" FORCE)
set(TANKFUL_BENCH OFF CACHE BOOL "" FORCE)
set(TANKFUL_CONTENT_AT /content)
set(tankful_web_lib ${TANKFUL_WEB_PREFIX}/lib)

# try/catch is part of the game's error handling.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
add_compile_definitions(TANKFUL_SINGLE_THREAD=1)
# The software painter's per-pixel loops in WebAssembly SIMD, written once as SSE2 (emscripten's
# headers turn it into SIMD128); the browsers the game supports all run it.
set_source_files_properties(${CMAKE_SOURCE_DIR}/platform/sdl/PixelKernels.cpp ${CMAKE_SOURCE_DIR}/platform/sdl/SurfaceOps.cpp
  PROPERTIES COMPILE_OPTIONS "-msimd128;-msse2" SKIP_PRECOMPILE_HEADERS ON)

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

# Writes the static site: index.html, tankful.js, tankful.wasm, tankful.data (and tankful-sands.data
# with its loader, fetched later), the manifest and its
# icons, the service worker (sw.js) and each file's pre-compressed twins.
function(tankful_web_site target)
  set(web ${CMAKE_SOURCE_DIR}/tools/web)
  set(site ${TANKFUL_WEB_SITE})
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${site})
  # The fonts go to the page's own /fonts, where engine::FontFolders looks in the browser.
  set(fonts /usr/share/fonts/truetype)
  set(packed
    ${CMAKE_SOURCE_DIR}/content@/content
    ${fonts}/comfortaa/Comfortaa-Regular.ttf@/fonts/truetype/comfortaa/Comfortaa-Regular.ttf
    ${fonts}/comfortaa/Comfortaa-Bold.ttf@/fonts/truetype/comfortaa/Comfortaa-Bold.ttf
    ${fonts}/quicksand/Quicksand-Medium.ttf@/fonts/truetype/quicksand/Quicksand-Medium.ttf
    ${fonts}/quicksand/Quicksand-Bold.ttf@/fonts/truetype/quicksand/Quicksand-Bold.ttf)
  set(opts
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=0
    -sEXPORTED_FUNCTIONS=_main,_tankful_saved_state,_tankful_locate,_tankful_objects,_tankful_back,_tankful_language,_malloc,_free
    -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,UTF8ToString,stringToUTF8,lengthBytesUTF8,addRunDependency,removeRunDependency
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/library-funcs.json"
    "SHELL:--pre-js ${web}/pre.js")
  foreach(p ${packed})
    list(APPEND opts "SHELL:--preload-file ${p}")
  endforeach()
  # The sands (a third of the content, and only the tank screen shows them) come in a package of
  # their own, which the page fetches once the first frame is shown (index.html).
  set(later ${CMAKE_SOURCE_DIR}/content/art/sand)
  list(APPEND opts "SHELL:--exclude-file ${later}")
  file(GLOB later_files CONFIGURE_DEPENDS ${later}/*)
  add_custom_command(OUTPUT ${site}/tankful-sands.data ${site}/tankful-sands.js
    COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
    COMMAND python3 ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py ${site}/tankful-sands.data
            --preload ${later}@/content/art/sand --js-output=${site}/tankful-sands.js
    DEPENDS ${later_files} VERBATIM)
  add_custom_target(${target}_later DEPENDS ${site}/tankful-sands.data ${site}/tankful-sands.js)
  add_dependencies(${target} ${target}_later)
  target_link_options(${target} PRIVATE ${opts})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web}/pre.js ${web}/library-funcs.json)
  file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${content_files})
  # The icons: the packaged game's icon, composed from the game's art and drawn at the sizes
  # phones and browsers ask for by the host's build of the game's SVG loader.
  if(NOT TANKFUL_WEB_SVG2PNG OR NOT EXISTS "${TANKFUL_WEB_SVG2PNG}")
    message(FATAL_ERROR "The browser build draws its icons with a host svg2png: run bash tools/setup.sh web")
  endif()
  set(icons ${CMAKE_BINARY_DIR}/icons)
  file(GLOB_RECURSE art CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/art/*.svg)
  set(pack ${CMAKE_SOURCE_DIR}/packaging)
  add_custom_command(OUTPUT ${icons}/icon.svg ${icons}/maskable.svg
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icons} ${site}
    COMMAND ${CMAKE_COMMAND} -DART=${CMAKE_SOURCE_DIR}/content -DTEMPLATE=${pack}/icon.svg.in
            -DOUT=${icons}/icon.svg -P ${pack}/ComposeIcon.cmake
    COMMAND ${CMAKE_COMMAND} -DIN=${icons}/icon.svg -DOUT=${icons}/maskable.svg -P ${web}/MaskableIcon.cmake
    DEPENDS ${pack}/icon.svg.in ${pack}/ComposeIcon.cmake ${web}/MaskableIcon.cmake ${art} VERBATIM)
  set(icon_files)
  foreach(size 32 180 192 512)
    add_custom_command(OUTPUT ${site}/icon-${size}.png
      COMMAND ${TANKFUL_WEB_SVG2PNG} ${icons}/icon.svg ${site}/icon-${size}.png ${size} ${size}
      DEPENDS ${icons}/icon.svg ${TANKFUL_WEB_SVG2PNG} VERBATIM)
    list(APPEND icon_files ${site}/icon-${size}.png)
  endforeach()
  add_custom_command(OUTPUT ${site}/icon-maskable-512.png
    COMMAND ${TANKFUL_WEB_SVG2PNG} ${icons}/maskable.svg ${site}/icon-maskable-512.png 512 512
    DEPENDS ${icons}/maskable.svg ${TANKFUL_WEB_SVG2PNG} VERBATIM)
  list(APPEND icon_files ${site}/icon-maskable-512.png)
  add_custom_target(${target}_icons DEPENDS ${icon_files})
  add_dependencies(${target} ${target}_icons)

  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web}/index.html ${web}/manifest.webmanifest
    ${web}/sw.js ${web}/finish-site.sh)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${web}/index.html ${web}/manifest.webmanifest ${site}/
    COMMAND bash ${web}/finish-site.sh ${site} ${web}/sw.js VERBATIM)
endfunction()
