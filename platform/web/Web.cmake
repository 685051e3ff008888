# The browser build, included by the top CMakeLists.txt under emcmake: the same folder libraries as
# the desktop's (cmake/Libraries.cmake), compiled with emcc against the libraries scripts/setup-web
# built from Debian's sources into BALLOONPOP_WEB_DEPS, then the page around them.
set(BALLOONPOP_WEB_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH "Prefix of the libraries built with emcc")
set(BALLOONPOP_FONT "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf" CACHE FILEPATH
                                                                                 "The font the texts are drawn in")
set(deps ${BALLOONPOP_WEB_DEPS})
if(NOT EXISTS ${deps}/lib/libSDL2.a)
  message(FATAL_ERROR "no web libraries in ${deps}; run scripts/setup-web first")
endif()

# The desktop's package targets, by the same names, on the web's libraries.
function(bp_web_package name)
  add_library(${name} INTERFACE IMPORTED)
  list(TRANSFORM ARGN PREPEND ${deps}/lib/)
  target_link_libraries(${name} INTERFACE ${ARGN})
  # SDL2's folder named before emscripten's own SDL 1 headers, which emcc adds to every compile.
  target_include_directories(${name} SYSTEM INTERFACE ${deps}/include ${deps}/include/SDL2)
endfunction()
bp_web_package(nlohmann_json::nlohmann_json)
bp_web_package(SQLite::SQLite3 libsqlite3.a)
bp_web_package(box2d::box2d libbox2d.a)
bp_web_package(PNG::PNG libpng16.a libz.a)
bp_web_package(OpenSSL::Crypto libcrypto.a)
bp_web_package(PkgConfig::NETDEPS libpugixml.a libzip.a libz.a)
bp_web_package(PkgConfig::SDL2 libSDL2_image.a libSDL2_ttf.a libSDL2_mixer.a libSDL2.a libfreetype.a libpng16.a
               libz.a)
bp_web_package(benchmark::benchmark libbenchmark.a)

# libc++ 13 has only <experimental/coroutine>; the shim brings its names into std. Exceptions are
# off in emcc unless asked for; WebAssembly's own cost nothing where nothing throws, while emcc's
# JavaScript ones wrap every call that may throw (a ten-finger frame ran 15 % slower with them).
# Clang 14 takes the coroutines for endless recursion, and EM_ASM's arguments are $0, $1.
add_compile_options(-isystem ${CMAKE_CURRENT_LIST_DIR}/libcxx13 -fwasm-exceptions)
# The prefix stands where /usr/include does on the desktop, for header-only libraries.
include_directories(SYSTEM ${deps}/include)
add_link_options(-fwasm-exceptions -sFETCH=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB)
target_compile_options(bp_warnings INTERFACE -Wno-deprecated-experimental-coroutine -Wno-infinite-recursion
                                             -Wno-dollar-in-identifier-extension)

# emcc's JavaScript tools need Debian's node modules, which a node from elsewhere does not look for.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs:/usr/lib/nodejs)

include(cmake/Libraries.cmake)
bp_library(platform/web BELOW platform/sdl)

add_executable(balloonpop platform/web/main.cpp)
target_link_libraries(balloonpop PRIVATE bp_platform_web)
file(GLOB_RECURSE ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
target_link_options(
  balloonpop
  PRIVATE
  -sINVOKE_RUN=0
  -sEXIT_RUNTIME=0
  -sFORCE_FILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,callMain,ccall
  -sEXPORTED_FUNCTIONS=_main,_WebBack,_WebVisibility,_WebFrameMs,_WebLocate,_WebCrowd,_WebSetting
  # SDL's audio needs these two; in a file, as their "$" would not survive the build's shell.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/library-functions.json
  -lidbfs.js
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${BALLOONPOP_FONT}@/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf")
# The program's files and the page's script carry the version in their names, so a host may keep
# them for ever and a new version's service worker fetches its own; the entry points keep theirs.
set(BALLOONPOP_PROGRAM balloonpop-${PROJECT_VERSION})
set(BALLOONPOP_PAGE_SCRIPT page-${PROJECT_VERSION}.js)
set_target_properties(balloonpop PROPERTIES OUTPUT_NAME ${BALLOONPOP_PROGRAM} SUFFIX ".js" LINK_DEPENDS "${ASSET_FILES}")

# The page around the program, beside it with those names filled in, and the assets as plain files
# too, for the pages the game links to (such as the privacy page).
file(GLOB PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/page/*)
foreach(file ${PAGE_FILES})
  get_filename_component(name ${file} NAME)
  string(REPLACE "page.js" ${BALLOONPOP_PAGE_SCRIPT} name ${name})
  if(name MATCHES "\\.png$")
    configure_file(${file} ${CMAKE_BINARY_DIR}/${name} COPYONLY)
  else()
    configure_file(${file} ${CMAKE_BINARY_DIR}/${name} @ONLY)
  endif()
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/assets/Crosspromotion/BalloonPopIcon.png ${CMAKE_BINARY_DIR}/icon.png COPYONLY)
add_custom_command(
  TARGET balloonpop
  POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets ${CMAKE_BINARY_DIR}/assets
  # The program's files compressed beside them for the server, at each link that changes them.
  COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/compress.py ${CMAKE_BINARY_DIR}/${BALLOONPOP_PROGRAM}.js
          ${CMAKE_BINARY_DIR}/${BALLOONPOP_PROGRAM}.wasm ${CMAKE_BINARY_DIR}/${BALLOONPOP_PROGRAM}.data)
# And the page's own text files, whenever they change.
set(compressed)
foreach(file ${PAGE_FILES})
  get_filename_component(name ${file} NAME)
  string(REPLACE "page.js" ${BALLOONPOP_PAGE_SCRIPT} name ${name})
  if(name MATCHES "\\.(html|js|webmanifest)$")
    add_custom_command(
      OUTPUT ${CMAKE_BINARY_DIR}/${name}.gz ${CMAKE_BINARY_DIR}/${name}.br
      COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/compress.py ${CMAKE_BINARY_DIR}/${name}
      DEPENDS ${CMAKE_BINARY_DIR}/${name} ${CMAKE_CURRENT_LIST_DIR}/compress.py)
    list(APPEND compressed ${CMAKE_BINARY_DIR}/${name}.gz)
  endif()
endforeach()
add_custom_target(web_page_compressed ALL DEPENDS ${compressed})

# The desktop's pop benchmarks, run in the page (bench.html) for figures beside the desktop's.
add_executable(pop_bench bench/pop_bench.cpp bench/support/AllocationCounter.cpp)
target_include_directories(pop_bench PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(pop_bench PRIVATE bp_scenes benchmark::benchmark box2d::box2d)
target_link_options(pop_bench PRIVATE -sEXIT_RUNTIME=1
                    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@${CMAKE_SOURCE_DIR}/assets")
set_target_properties(pop_bench PROPERTIES SUFFIX ".js")

include(cmake/WebBundle.cmake)
