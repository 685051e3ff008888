# The static web folder a host unpacks, as cmake --install of the web build lays it out
# (scripts/package tars it as balloonpop-web-VERSION.tar.gz): the page as the build fills it in
# (not the benchmark page), the program and the assets as plain files. The screenshots are there
# for the software centre's entry, which names them at the game's web page.
foreach(file ${PAGE_FILES})
  get_filename_component(name ${file} NAME)
  string(REPLACE "page.js" ${BALLOONPOP_PAGE_SCRIPT} name ${name})
  if(NOT name STREQUAL "bench.html")
    install(FILES ${CMAKE_BINARY_DIR}/${name} DESTINATION .)
    # With their compressed copies, for a host that sends those (a copy no smaller is not made).
    install(FILES ${CMAKE_BINARY_DIR}/${name}.br ${CMAKE_BINARY_DIR}/${name}.gz DESTINATION . OPTIONAL)
  endif()
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/icon.png ${CMAKE_BINARY_DIR}/${BALLOONPOP_PROGRAM}.js
              ${CMAKE_BINARY_DIR}/${BALLOONPOP_PROGRAM}.wasm ${CMAKE_BINARY_DIR}/${BALLOONPOP_PROGRAM}.data
        DESTINATION .)
foreach(suffix js wasm data)
  install(FILES ${CMAKE_BINARY_DIR}/${BALLOONPOP_PROGRAM}.${suffix}.br ${CMAKE_BINARY_DIR}/${BALLOONPOP_PROGRAM}.${suffix}.gz
          DESTINATION . OPTIONAL)
endforeach()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION assets PATTERN README.md EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/docs/main-menu.png ${CMAKE_SOURCE_DIR}/docs/level.png
              ${CMAKE_SOURCE_DIR}/docs/daily-reward.png ${CMAKE_SOURCE_DIR}/docs/parental-gate.png
        DESTINATION screenshots)
