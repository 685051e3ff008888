# One static library per folder. A folder's sources see its own headers and those of the folders it
# is declared above, nothing else: each library's include path is a folder of links to exactly
# those, so an include of a higher folder's header does not compile. Folders are declared bottom
# up and may only name folders declared before them, so the graph has no circle.
#
#   bp_library(FOLDER [BELOW folder...] [BACKEND subfolder] [PUBLIC_DEPS target...]
#              [PRIVATE_DEPS target...])
#
# The library holds the folder's own sources and those of the one BACKEND subfolder the build
# picks (engine/net/curl or engine/net/fetch); a main.cpp is a program's, never a library's.
# The library is bp_<folder with / as _> (engine/core: bp_engine_core). Every library's
# visible folders are written to ${CMAKE_BINARY_DIR}/layers.txt for scripts/check-layers.

set(BP_LAYERS_FILE ${CMAKE_BINARY_DIR}/layers.txt)
file(WRITE ${BP_LAYERS_FILE} "")

function(bp_library_name out folder)
  string(REPLACE "/" "_" name "bp_${folder}")
  set(${out} ${name} PARENT_SCOPE)
endfunction()

function(bp_library folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "BACKEND" "BELOW;PUBLIC_DEPS;PRIVATE_DEPS")
  bp_library_name(name ${folder})
  set(visible ${folder})
  set(below_targets "")
  foreach(lower ${arg_BELOW})
    bp_library_name(lower_name ${lower})
    if(NOT TARGET ${lower_name})
      message(FATAL_ERROR "${folder} sits above ${lower}, which must be declared before it")
    endif()
    list(APPEND below_targets ${lower_name})
    get_property(lower_visible GLOBAL PROPERTY BP_VISIBLE_${lower_name})
    list(APPEND visible ${lower_visible})
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set_property(GLOBAL PROPERTY BP_VISIBLE_${name} ${visible})
  file(APPEND ${BP_LAYERS_FILE} "${folder}: ${visible}\n")

  # The view holds a link to this folder only; the lower folders come with their libraries.
  set(view ${CMAKE_BINARY_DIR}/layers/${name})
  get_filename_component(parent ${view}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)

  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${folder}/main.cpp)
  if(arg_BACKEND)
    file(GLOB backend_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/${arg_BACKEND}/*.cpp)
    if(NOT backend_sources)
      message(FATAL_ERROR "${folder} has no backend ${arg_BACKEND}")
    endif()
    list(APPEND sources ${backend_sources})
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${view})
  target_link_libraries(${name} PUBLIC bp_warnings ${below_targets} ${arg_PUBLIC_DEPS} PRIVATE ${arg_PRIVATE_DEPS})
endfunction()

# The engine's services, bottom up. The core holds the object model and the world; the services
# above it plug into the world, and engine/main, at the top, makes them for a world that asks.
bp_library(engine/thread)
bp_library(engine/diag PRIVATE_DEPS nlohmann_json::nlohmann_json)
# Each front end's backends: the desktop's libcurl and xdg-open, or the web page's fetch and tab.
if(EMSCRIPTEN)
  set(bp_system_backend browser)
  set(bp_net_backend fetch)
  set(bp_net_transport "")
  set(bp_assets_dir /assets)
else()
  set(bp_system_backend xdg)
  set(bp_net_backend curl)
  set(bp_net_transport bp_curl_headers)
  set(bp_assets_dir ${CMAKE_SOURCE_DIR}/assets)
endif()
bp_library(engine/system BELOW engine/diag BACKEND ${bp_system_backend})
bp_library(engine/storage BELOW engine/diag engine/thread PRIVATE_DEPS SQLite::SQLite3 nlohmann_json::nlohmann_json)
bp_library(engine/assets BELOW engine/diag engine/thread PRIVATE_DEPS PNG::PNG nlohmann_json::nlohmann_json)
bp_library(engine/net BELOW engine/diag engine/thread BACKEND ${bp_net_backend} PRIVATE_DEPS ${bp_net_transport}
           OpenSSL::Crypto PkgConfig::NETDEPS nlohmann_json::nlohmann_json)
bp_library(engine/core BELOW engine/thread engine/diag engine/system engine/storage engine/assets engine/net
           PRIVATE_DEPS nlohmann_json::nlohmann_json)
bp_library(engine/ui BELOW engine/core engine/assets)
bp_library(engine/physics BELOW engine/core PRIVATE_DEPS box2d::box2d)
bp_library(engine/audio BELOW engine/core engine/assets)
bp_library(engine/ads BELOW engine/core PRIVATE_DEPS nlohmann_json::nlohmann_json)
bp_library(engine/animation BELOW engine/core engine/assets engine/ui)
bp_library(engine/main BELOW engine/ui engine/physics engine/audio engine/ads engine/animation)

# The game, bottom up: diagnostics, sound, promotion and the ads layer know no other game folder;
# the level (balloons, fingers, timer) calls the menus through an interface of its own folder that
# the menus implement, and the ads layer calls the app's overlay the same way.
bp_library(diag BELOW engine/main)
bp_library(sound BELOW engine/main)
bp_library(promotion BELOW engine/main PRIVATE_DEPS nlohmann_json::nlohmann_json)
bp_library(ads BELOW engine/main)
bp_library(level BELOW ads sound)
bp_library(menus BELOW level promotion PRIVATE_DEPS nlohmann_json::nlohmann_json)
bp_library(scenes BELOW menus diag)
# The runner every front end shares, and the headless front end: it knows no SDL. The window, its
# drawing and its sound are platform/sdl, which the tests and benchmarks link and the desktop program
# (platform/desktop) loads as a module only when it opens a window or writes a screenshot, so a
# headless run maps none of SDL's many libraries.
bp_library(platform/headless BELOW scenes)
target_compile_definitions(bp_platform_headless PUBLIC BALLOONPOP_ASSETS="${bp_assets_dir}")
if(NOT EMSCRIPTEN)
  bp_library(platform/desktop BELOW platform/headless PRIVATE_DEPS ${CMAKE_DL_LIBS})
endif()
bp_library(platform/sdl BELOW platform/headless PUBLIC_DEPS PkgConfig::SDL2)
if(NOT EMSCRIPTEN)
  set_target_properties(bp_platform_sdl PROPERTIES POSITION_INDEPENDENT_CODE ON)
endif()

# Every build checks the includes against the layers above; an include that climbs with ".." or
# reaches a folder not below its own fails the build, naming the line.
add_custom_target(
  check-layers ALL
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-layers ${BP_LAYERS_FILE}
  COMMENT "Checking that no folder includes one above it"
  VERBATIM)
