# The Android build: Gradle (SDL's Android project, its app/build.gradle's externalNativeBuild)
# runs this tree's CMakeLists.txt itself, which builds SDL2, SDL2_image and SDL2_ttf from the
# project's app/jni/ folders (TANKFUL_ANDROID_JNI) and the game as the shared library "main"
# that SDLActivity loads (see docs/PORTING.md). Never built here: this machine has no Android NDK.
#
# SQLite, libpng, GLM and nlohmann-json come from TANKFUL_ANDROID_PREFIX (include/ and, per ABI,
# lib/${ANDROID_ABI}/libsqlite3.a and libpng16.a), built for the ABI beforehand. Content is packed
# into the package's assets under content/ and read through SDL_RWops; the store lives in the
# app's own folder (SDL_GetPrefPath). No tests, benchmarks or Debian packaging.
set(TANKFUL_ANDROID_PREFIX "" CACHE PATH "Headers and per-ABI static libraries for Android")
if(NOT TANKFUL_ANDROID_PREFIX)
  message(FATAL_ERROR "The Android build needs -DTANKFUL_ANDROID_PREFIX=DIR (see docs/PORTING.md)")
endif()
set(TANKFUL_ANDROID_JNI "" CACHE PATH "SDL's Android project's app/jni, holding SDL, SDL_image and SDL_ttf")
foreach(lib SDL SDL_image SDL_ttf)
  string(REPLACE "SDL" "SDL2" t ${lib})
  if(NOT TARGET ${t})
    if(NOT EXISTS "${TANKFUL_ANDROID_JNI}/${lib}/CMakeLists.txt")
      message(FATAL_ERROR "No ${t}: set -DTANKFUL_ANDROID_JNI to the folder holding ${lib}/ (see docs/PORTING.md)")
    endif()
    add_subdirectory(${TANKFUL_ANDROID_JNI}/${lib} ${CMAKE_BINARY_DIR}/${lib})
  endif()
endforeach()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)  # the static libraries go into libmain.so
set(TANKFUL_TESTS OFF CACHE BOOL "" FORCE)
set(TANKFUL_BENCH OFF CACHE BOOL "" FORCE)
set(TANKFUL_CONTENT_AT content)  # relative: an asset path of the package
set(tankful_android_lib ${TANKFUL_ANDROID_PREFIX}/lib/${ANDROID_ABI})

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES INTERFACE_LINK_LIBRARIES "SDL2_ttf;SDL2_image;SDL2")
add_library(PkgConfig::PNG INTERFACE IMPORTED)
set_target_properties(PkgConfig::PNG PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${TANKFUL_ANDROID_PREFIX}/include"
  INTERFACE_LINK_LIBRARIES "${tankful_android_lib}/libpng16.a;z")
add_library(SQLite::SQLite3 INTERFACE IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${TANKFUL_ANDROID_PREFIX}/include"
  INTERFACE_LINK_LIBRARIES "${tankful_android_lib}/libsqlite3.a")
foreach(t nlohmann_json::nlohmann_json glm::glm)
  add_library(${t} INTERFACE IMPORTED)
  set_target_properties(${t} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${TANKFUL_ANDROID_PREFIX}/include")
endforeach()
add_library(Threads::Threads INTERFACE IMPORTED)  # bionic's libc holds the threads
set_target_properties(Threads::Threads PROPERTIES INTERFACE_LINK_LIBRARIES "log;android")
