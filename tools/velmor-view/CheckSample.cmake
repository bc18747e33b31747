# cmake -DCASE=Sample|Particles|Physics|ArtGallery|OwnRoot|Failure -DTOOL=velmor-view -DCHECK=velmor-png-check
#       -DROOT=<folder with Assets/> -DOUT=<scratch folder> -P CheckSample.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

# Runs the viewer; it must succeed
function(view)
  execute_process(COMMAND ${TOOL} --root ${ROOT} ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "velmor-view ${ARGN} failed (${result}):\n${output}")
  endif()
endfunction()

# Checks a screenshot's size and content with velmor-png-check
function(check png)
  if(NOT EXISTS ${png})
    message(FATAL_ERROR "no screenshot at ${png}")
  endif()
  execute_process(COMMAND ${CHECK} ${png} ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  message(STATUS "${output}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${png} does not show what it should")
  endif()
endfunction()

if(CASE STREQUAL "Sample")
  # Textured sprites, an animated orb, blur and wave: a few hundred colours at least
  view(--world Sample --frames 20 --dt 0.05 --size 320x180 --camera 0,0,20 --screenshot ${OUT}/sample.png)
  check(${OUT}/sample.png --size 320x180 --min-colours 200)

elseif(CASE STREQUAL "Particles")
  # The emitters need the timers and tweens of the core systems; after 1.5 s every emitter is
  # going. The sparks are the dark floor texture tinted: the orange burst, the blue fountain and
  # the purple swirl must all show against the background (13, 16, 27)
  view(--world ParticleSample --frames 30 --dt 0.05 --size 480x270 --camera 0,0,14
       --screenshot ${OUT}/particles.png)
  check(${OUT}/particles.png --size 480x270 --min-colours 100 --pixels 55,35,12,20,100,1000000
        --pixels 25,55,88,15,100,1000000 --pixels 52,27,65,20,100,1000000)

elseif(CASE STREQUAL "Physics")
  # Without the switch no debug lines; with it the outlines, normals (green), centres (blue) and
  # the zone (cyan) appear. The bodies start overlapping, so the first frame differs from a later one
  set(common --world PhysicsSample --dt 0.0166667 --size 480x270 --camera 0,0,20)
  view(${common} --frames 1 --screenshot ${OUT}/first.png)
  view(${common} --frames 90 --screenshot ${OUT}/plain.png)
  view(${common} --frames 90 --physics-debug --screenshot ${OUT}/debug.png)
  check(${OUT}/plain.png --size 480x270 --min-colours 100
        --pixels 0,255,0,10,0,0 --pixels 0,0,255,10,0,0 --pixels 0,255,255,10,0,0)
  check(${OUT}/debug.png --size 480x270 --min-colours 100
        --pixels 0,255,0,10,20,1000000 --pixels 0,0,255,10,20,1000000 --pixels 0,255,255,10,40,1000000)
  file(SHA256 ${OUT}/first.png first)
  file(SHA256 ${OUT}/plain.png later)
  if(first STREQUAL later)
    message(FATAL_ERROR "the bodies did not move in 90 frames")
  endif()

elseif(CASE STREQUAL "ArtGallery")
  # Every picture of the match, one per cell (tools/art/make-gallery.mjs). The world's "gallery"
  # attribute gives each cell's centre in whole units and the colours it must hold: a tinted
  # picture must show its tint (the team colour on its white parts); a picture with colours of its
  # own must at least be drawn, a good share of its cell not the black background. At 12 pixels a
  # unit a 6-unit cell is 72 pixels; only its middle 60 are read, so neighbours never count
  view(--world ArtGallery --frames 3 --dt 0.05 --size 1320x816 --camera 0,0,110 --screenshot ${OUT}/gallery.png)
  file(READ ${ROOT}/Assets/Worlds/ArtGallery.world world)
  string(JSON cells GET "${world}" attributes gallery cells)
  string(JSON count LENGTH "${cells}")
  math(EXPR last "${count} - 1")
  set(checks)
  set(legend)
  foreach(i RANGE ${last})
    string(JSON name GET "${cells}" ${i} name)
    string(JSON x GET "${cells}" ${i} x)
    string(JSON y GET "${cells}" ${i} y)
    math(EXPR left "660 + 12 * (${x}) - 30")
    math(EXPR top "408 - 12 * (${y}) - 30")
    list(APPEND checks --region ${left},${top},60,60)
    string(APPEND legend "  ${left},${top} ${name}\n")
    string(JSON colours GET "${cells}" ${i} colours)
    string(JSON tints LENGTH "${colours}")
    if(tints EQUAL 0)
      # At least 150 of the 3600 pixels drawn, in a few colours
      list(APPEND checks --min-colours 6 --pixels 0,0,0,8,0,3450)
    else()
      math(EXPR lastTint "${tints} - 1")
      foreach(t RANGE ${lastTint})
        string(JSON r GET "${colours}" ${t} 0)
        string(JSON g GET "${colours}" ${t} 1)
        string(JSON b GET "${colours}" ${t} 2)
        list(APPEND checks --pixels ${r},${g},${b},12,6,3600)
      endforeach()
    endif()
  endforeach()
  # Every picture under Assets/Art is in the gallery, directly or through an animation it plays
  set(shown "${world}")
  string(REGEX MATCHALL "Assets/Animations/[^\"]+\\.anim" animations "${world}")
  foreach(animation ${animations})
    file(READ ${ROOT}/${animation} text)
    string(APPEND shown "${text}")
  endforeach()
  file(GLOB_RECURSE pictures RELATIVE ${ROOT} ${ROOT}/Assets/Art/*.png)
  foreach(picture ${pictures})
    string(FIND "${shown}" "\"${picture}\"" at)
    if(at LESS 0)
      message(FATAL_ERROR "${picture} is not in the gallery (tools/art/make-gallery.mjs)")
    endif()
  endforeach()
  execute_process(COMMAND ${CHECK} ${OUT}/gallery.png --size 1320x816 ${checks} RESULT_VARIABLE result
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${output}\nThe gallery does not show every picture; its cells by top-left pixel:\n${legend}")
  endif()

elseif(CASE STREQUAL "OwnRoot")
  # The engine brings its own shaders wherever the root is: a root that holds nothing but a world
  # (its sprites' picture named by its full path) still draws it, in each of the render effects
  set(root ${OUT}/root)
  file(MAKE_DIRECTORY ${root}/Assets/Worlds)
  set(entities)
  # x, effect (0 default, 1 blur, 2 wave), tint
  foreach(sprite "-6;0;1;0;0" "0;1;1;1;1" "6;2;0;0;1")
    list(GET sprite 0 x)
    list(GET sprite 1 effect)
    list(GET sprite 2 r)
    list(GET sprite 3 g)
    list(GET sprite 4 b)
    list(APPEND entities "{ \".components\": [
      { \".type\": \"Transform\", \"position\": { \"x\": ${x}, \"y\": 0, \"z\": 0 }, \"scale\": { \"x\": 2, \"y\": 2, \"z\": 1 } },
      { \".type\": \"Renderable\", \"effect\": ${effect}, \"texture\": \"${ROOT}/Assets/Textures/Sample/spark.png\",
        \"tint\": { \"r\": ${r}, \"g\": ${g}, \"b\": ${b}, \"a\": 1 } } ] }")
  endforeach()
  list(JOIN entities ",\n" entities)
  file(WRITE ${root}/Assets/Worlds/Own.world "{ \"entities\": [\n${entities}\n] }\n")
  set(ROOT ${root})
  view(--world Own --frames 2 --size 320x180 --camera 0,0,20 --screenshot ${OUT}/own.png)
  # Left to right, 16 pixels a unit: the default effect in red, the blur (which draws untinted)
  # white, the wave blue
  check(${OUT}/own.png --size 320x180 --region 0,0,107,180 --pixels 255,0,0,100,20,1000000
        --region 107,0,106,180 --pixels 255,255,255,60,20,1000000 --region 213,0,107,180
        --pixels 0,0,255,100,20,1000000)

elseif(CASE STREQUAL "Failure")
  # A failed check inside the engine ends the viewer with the engine's report, on the console and
  # in "ErrorLog.txt" of the root
  set(root ${OUT}/root)
  file(MAKE_DIRECTORY ${root}/Assets/Worlds)
  file(WRITE ${root}/Assets/Worlds/Broken.world "{ \"entities\": [ ")
  execute_process(COMMAND ${TOOL} --root ${root} --world Broken --size 64x64 RESULT_VARIABLE result
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(message "Error parsing World JSON (Assets/Worlds/Broken.world)")
  if(NOT result EQUAL 1 OR NOT output MATCHES "ASSERTION FAILED" OR NOT output MATCHES "Broken.world")
    message(FATAL_ERROR "expected the engine's report and exit code 1, got ${result}:\n${output}")
  endif()
  file(READ ${root}/ErrorLog.txt log)
  string(FIND "${log}" "${message}" at)
  if(at LESS 0)
    message(FATAL_ERROR "ErrorLog.txt lacks \"${message}\":\n${log}")
  endif()

  # Bad options are the tool's own: usage and exit code 2, before any window opens
  foreach(bad "--frames;abc" "--dt;-1" "--size;12" "--camera;1,2" "--bogus;1" "--world")
    execute_process(COMMAND ${TOOL} --root ${root} --world Broken ${bad} RESULT_VARIABLE result
                    OUTPUT_QUIET ERROR_VARIABLE output)
    if(NOT result EQUAL 2 OR NOT output MATCHES "usage: velmor-view")
      message(FATAL_ERROR "${bad}: expected usage and exit code 2, got ${result}:\n${output}")
    endif()
  endforeach()

else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()
