# The desktop window front end: SDL2 for the window and input, OpenGL 3.3 core through
# epoxy for drawing, Dear ImGui for the interface. Only the zurlings program links it;
# the engine, the game, the headless runs and the unit tests need no display.

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui stb)

# Debian ships Dear ImGui's SDL and OpenGL back ends as sources only.
set(IMGUI_BACKEND_DIR /usr/share/doc/libimgui-dev/examples/backends)
add_library(zurlings_imgui_backends STATIC
            ${IMGUI_BACKEND_DIR}/imgui_impl_sdl.cpp ${IMGUI_BACKEND_DIR}/imgui_impl_opengl3.cpp)
target_include_directories(zurlings_imgui_backends SYSTEM PUBLIC /usr/include/imgui /usr/include/imgui/backends)
target_link_libraries(zurlings_imgui_backends PUBLIC PkgConfig::IMGUI PkgConfig::SDL2 ${CMAKE_DL_LIBS})

# The renderer: draws the scene through the engine's public interface.
file(GLOB RENDER_SOURCES CONFIGURE_DEPENDS src/render/*.cpp)
add_library(zurlings_render STATIC ${RENDER_SOURCES})
target_link_libraries(zurlings_render PUBLIC zurlings_platform zurlings_imgui_backends PkgConfig::EPOXY PkgConfig::SDL2)
target_compile_options(zurlings_render PRIVATE ${ZURLINGS_WARNINGS})

# The window loop of the game program.
file(GLOB WINDOW_APP_SOURCES CONFIGURE_DEPENDS src/app/window/*.cpp)
add_library(zurlings_window STATIC ${WINDOW_APP_SOURCES})
target_link_libraries(zurlings_window PUBLIC zurlings_app zurlings_render)
target_compile_options(zurlings_window PRIVATE ${ZURLINGS_WARNINGS})
target_link_libraries(zurlings PRIVATE zurlings_window)
target_compile_definitions(zurlings PRIVATE ZURLINGS_HAS_WINDOW)

# Tests that draw: run under a virtual X server (software OpenGL) when one is available.
file(GLOB_RECURSE WINDOW_TEST_SOURCES CONFIGURE_DEPENDS tests/render/*.cpp)
add_executable(zurlings_window_tests ${WINDOW_TEST_SOURCES})
target_include_directories(zurlings_window_tests PRIVATE tests)
target_link_libraries(zurlings_window_tests PRIVATE zurlings_window GTest::gtest GTest::gtest_main)
target_compile_options(zurlings_window_tests PRIVATE ${ZURLINGS_WARNINGS})

find_program(XVFB_RUN xvfb-run)
set(ZURLINGS_XVFB ${XVFB_RUN} -a -s "-screen 0 1280x1024x24")
set(WINDOW_TEST_DIR ${CMAKE_BINARY_DIR}/window-tests)
if(XVFB_RUN)
  add_test(NAME Window.PixelChecks COMMAND ${ZURLINGS_XVFB} $<TARGET_FILE:zurlings_window_tests>)
  add_test(NAME Window.ScreenshotOfABattle
           COMMAND ${ZURLINGS_XVFB} $<TARGET_FILE:zurlings> --data-dir ${WINDOW_TEST_DIR}/battle --bot
                   --screenshot ${WINDOW_TEST_DIR}/battle.png --frames 120)
  set_tests_properties(Window.ScreenshotOfABattle PROPERTIES PASS_REGULAR_EXPRESSION "frame 120 written to")
  # A screenshot of a replay: the recorded run's input drives the frames, to the recording's end.
  add_test(NAME Window.ScreenshotOfAReplay
           COMMAND ${ZURLINGS_XVFB} sh -c
                   "\"$0\" --data-dir \"$1/rec\" --headless --bot --frames 90 --record \"$1/run.txt\" >/dev/null &&
                    \"$0\" --data-dir \"$1/play\" --replay \"$1/run.txt\" --screenshot \"$1/replay.png\""
                   $<TARGET_FILE:zurlings> ${WINDOW_TEST_DIR}/replay)
  set_tests_properties(Window.ScreenshotOfAReplay PROPERTIES PASS_REGULAR_EXPRESSION "frame 90 written to")
  # Five autoplayed levels, pointer input only, from the first purchase through the first boss
  # fight, then the next level's board drawn.
  add_test(NAME Window.ScreenshotAfterPlayingToTheFirstBoss
           COMMAND ${ZURLINGS_XVFB} sh -c
                   "rm -rf \"$1\" && mkdir -p \"$1\" &&
                    \"$0\" --data-dir \"$1\" --autoplay 5 --screenshot \"$1/level6.png\" >\"$1/out.txt\" 2>&1;
                    cat \"$1/out.txt\"; grep -q '^Boss fight' \"$1/out.txt\" && grep -q '^Level 5: ' \"$1/out.txt\" &&
                    grep -q 'written to' \"$1/out.txt\""
                   $<TARGET_FILE:zurlings> ${WINDOW_TEST_DIR}/first-boss)
  # The built-in player plays by itself: even where a display exists it runs headless, no window opens.
  add_test(NAME Window.BuiltInPlayerRunsWithoutAWindow
           COMMAND ${ZURLINGS_XVFB} $<TARGET_FILE:zurlings> --data-dir ${WINDOW_TEST_DIR}/bot --bot --frames 30)
  set_tests_properties(Window.BuiltInPlayerRunsWithoutAWindow PROPERTIES FAIL_REGULAR_EXPRESSION "window: ")
  # The real window loop: 30 real-time frames in a visible window, then the game ends.
  add_test(NAME Window.RealTimeLoop
           COMMAND ${ZURLINGS_XVFB} $<TARGET_FILE:zurlings> --data-dir ${WINDOW_TEST_DIR}/loop --frames 30)
  set_tests_properties(Window.RealTimeLoop PROPERTIES PASS_REGULAR_EXPRESSION "window: [0-9]+[.][0-9]")
  # A display whose OpenGL is older than 3.3 (Mesa told to offer 3.0) is refused in one line.
  add_test(NAME Window.OldOpenGLIsRefused
           COMMAND ${CMAKE_COMMAND} -E env MESA_GL_VERSION_OVERRIDE=3.0 ${ZURLINGS_XVFB}
                   sh -c "\"$0\" --data-dir \"$1\" --screenshot \"$1/x.png\" --frames 1; test $? -eq 5"
                   $<TARGET_FILE:zurlings> ${WINDOW_TEST_DIR}/old-gl)
else()
  message(STATUS "xvfb-run not found: the window tests are not registered")
endif()
# Without a display a screenshot is refused in one line, and a plain run plays headless.
add_test(NAME Window.ScreenshotWithoutDisplayIsRefused
         COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER
                 sh -c "\"$0\" --data-dir \"$1\" --screenshot \"$1/x.png\" --frames 1; test $? -eq 5"
                 $<TARGET_FILE:zurlings> ${WINDOW_TEST_DIR}/refused)
add_test(NAME Window.RunWithoutDisplayPlaysHeadless
         COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER
                 $<TARGET_FILE:zurlings> --data-dir ${WINDOW_TEST_DIR}/fallback --frames 30)
set_tests_properties(Window.RunWithoutDisplayPlaysHeadless PROPERTIES
                     PASS_REGULAR_EXPRESSION "no display to open the window on.*plays headless for 30 frames")

# The frames-per-second benchmark of a full battle (run it under xvfb-run where there is no display).
add_executable(zurlings_fps_bench bench/render/FpsBench.cpp)
target_link_libraries(zurlings_fps_bench PRIVATE zurlings_window)
target_compile_options(zurlings_fps_bench PRIVATE ${ZURLINGS_WARNINGS})
