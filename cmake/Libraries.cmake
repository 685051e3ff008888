# One static library per folder. A folder's sources see its own headers and those of the folders it
# is declared above, nothing else: each library's include path is a folder of links to exactly
# those, so an include of a higher folder's header does not compile. Folders are declared bottom
# up and may only name folders declared before them, so the graph has no circle.
#
#   bp_library(FOLDER [BELOW folder...] [PUBLIC_DEPS target...] [PRIVATE_DEPS target...]
#              [EXCLUDE regex])
#
# The library is bp_<folder with / as _> (platform/core: bp_platform_core). Every library's
# visible folders are written to ${CMAKE_BINARY_DIR}/layers.txt for scripts/check-layers.

set(BP_LAYERS_FILE ${CMAKE_BINARY_DIR}/layers.txt)
file(WRITE ${BP_LAYERS_FILE} "")

function(bp_library_name out folder)
  string(REPLACE "/" "_" name "bp_${folder}")
  set(${out} ${name} PARENT_SCOPE)
endfunction()

function(bp_library folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXCLUDE" "BELOW;PUBLIC_DEPS;PRIVATE_DEPS")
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

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(arg_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${arg_EXCLUDE}")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${view})
  target_link_libraries(${name} PUBLIC bp_warnings ${below_targets} ${arg_PUBLIC_DEPS} PRIVATE ${arg_PRIVATE_DEPS})
endfunction()

# The engine's services, bottom up. The core holds the object model and the world; the services
# above it plug into the world, and platform/engine, at the top, makes them and runs the frame.
bp_library(platform/thread)
bp_library(platform/diag PRIVATE_DEPS nlohmann_json::nlohmann_json)
# Each front end's transports: the desktop's libcurl and xdg-open, or the web page's fetch and tab.
if(EMSCRIPTEN)
  set(bp_system_exclude ".*/SystemLaunch\\.cpp$")
  set(bp_net_exclude ".*/WebRequestsCurl\\.cpp$")
  set(bp_net_transport "")
  set(bp_assets_dir /assets)
else()
  set(bp_system_exclude ".*/SystemLaunchBrowser\\.cpp$")
  set(bp_net_exclude ".*/WebRequestsFetch\\.cpp$")
  set(bp_net_transport CURL::libcurl)
  set(bp_assets_dir ${CMAKE_SOURCE_DIR}/assets)
endif()
bp_library(platform/system BELOW platform/diag EXCLUDE ${bp_system_exclude})
bp_library(platform/storage BELOW platform/diag PRIVATE_DEPS SQLite::SQLite3)
bp_library(platform/assets BELOW platform/diag platform/thread PRIVATE_DEPS PNG::PNG nlohmann_json::nlohmann_json)
bp_library(platform/net BELOW platform/diag platform/thread EXCLUDE ${bp_net_exclude} PRIVATE_DEPS ${bp_net_transport}
           OpenSSL::Crypto PkgConfig::NETDEPS nlohmann_json::nlohmann_json)
bp_library(platform/core BELOW platform/thread platform/diag platform/system platform/storage platform/assets platform/net
           PRIVATE_DEPS nlohmann_json::nlohmann_json)
bp_library(platform/ui BELOW platform/core platform/assets)
bp_library(platform/physics BELOW platform/core PRIVATE_DEPS box2d::box2d)
bp_library(platform/audio BELOW platform/core platform/assets)
bp_library(platform/ads BELOW platform/core PRIVATE_DEPS nlohmann_json::nlohmann_json)
bp_library(platform/animation BELOW platform/core platform/assets platform/ui)
bp_library(platform/engine BELOW platform/ui platform/physics platform/audio platform/ads platform/animation)

# The game, bottom up: promotion and the ads layer know no other game folder; the level calls
# the menus and the fingers, and the ads layer calls the app's overlay, through interfaces of
# their own folders that the higher folders implement.
bp_library(promotion BELOW platform/engine PRIVATE_DEPS nlohmann_json::nlohmann_json)
bp_library(ads BELOW platform/engine)
bp_library(gameplay BELOW ads)
bp_library(app BELOW gameplay promotion PRIVATE_DEPS nlohmann_json::nlohmann_json)
bp_library(touch BELOW app)
bp_library(content BELOW touch)
# The desktop's runner knows no SDL: the window, its drawing and its sound are desktop/sdl, which the
# tests and benchmarks link and the app loads as a module only when it opens a window or writes a
# screenshot, so a headless run maps none of SDL's many libraries.
if(EMSCRIPTEN)
  set(bp_desktop_exclude ".*/desktop/(main|WindowModule)\\.cpp$|.*/desktop/sdl/.*")
  set(bp_desktop_deps "")
else()
  set(bp_desktop_exclude ".*/desktop/main\\.cpp$|.*/desktop/sdl/.*")
  set(bp_desktop_deps ${CMAKE_DL_LIBS})
endif()
bp_library(desktop BELOW content EXCLUDE ${bp_desktop_exclude} PRIVATE_DEPS ${bp_desktop_deps})
target_compile_definitions(bp_desktop PUBLIC BALLOONPOP_ASSETS="${bp_assets_dir}")
bp_library(desktop/sdl BELOW desktop PUBLIC_DEPS PkgConfig::SDL2)
if(NOT EMSCRIPTEN)
  set_target_properties(bp_desktop_sdl PROPERTIES POSITION_INDEPENDENT_CODE ON)
endif()
