# Helpers shared by every folder of the project.

# The Open CASCADE toolkits the project links against, grouped by use.
set(DRAVON_OCCT_MODELING
  TKernel TKMath TKG2d TKG3d TKGeomBase TKBRep TKGeomAlgo TKTopAlgo TKPrim
  TKBO TKBool TKShHealing TKFillet TKOffset TKMesh)
set(DRAVON_OCCT_VISUAL TKService TKV3d TKOpenGl)
set(DRAVON_OCCT_EXCHANGE TKXSBase TKSTEP TKSTEPBase TKSTEPAttr TKSTEP209)
# The imported toolkit targets carry no include directory of their own.
include_directories(SYSTEM ${OpenCASCADE_INCLUDE_DIR})

function(dravon_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# dravon_library(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...] [PCH ...])
function(dravon_library name)
  cmake_parse_arguments(L "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS;PCH" ${ARGN})
  list(FILTER L_SOURCES INCLUDE REGEX "\\.(cpp|qrc)$")
  if(NOT L_SOURCES)
    # A folder whose code has not landed yet: a header-only stand-in.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_PUBLIC_LIBS})
    return()
  endif()
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_PUBLIC_LIBS} PRIVATE ${L_PRIVATE_LIBS})
  if(L_PCH)
    target_precompile_headers(${name} PRIVATE ${L_PCH})
  endif()
  # Eight sources to a compiler run: they share Qt's and the kernel's headers,
  # which each run then parses once. A file whose names or macros collide with
  # its neighbours' leaves the batches (SKIP_UNITY_BUILD_INCLUSION, where its
  # folder's library is made).
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${DRAVON_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 8)
  dravon_warnings(${name})
endfunction()

find_program(DRAVON_XVFB Xvfb)

# dravon_test(<name> LABEL <folder> [GUI] SOURCES ... LIBS ... [TIMEOUT s])
# GUI tests run on the xcb platform, each on an X server of its own
# (scripts/own-display.sh) when Xvfb is there; the others offscreen.
function(dravon_test name)
  cmake_parse_arguments(T "GUI" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # No test source declares a Qt object of its own: without moc a test program
  # spares a generator run and an empty source at each build. One that does
  # gets it back.
  set(qt_objects)
  foreach(source ${T_SOURCES})
    file(STRINGS ${source} found REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
    list(APPEND qt_objects ${found})
  endforeach()
  if(NOT qt_objects)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  endif()
  if(T_GUI)
    set(main dravon_test_main_gui)
  else()
    set(main dravon_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${main} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  dravon_warnings(${name})
  if(T_GUI AND DRAVON_XVFB)
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/scripts/own-display.sh
             $<TARGET_FILE:${name}> --gtest_color=no)
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  endif()
  set(labels ${T_LABEL})
  if(T_GUI)
    list(APPEND labels gui)
    set(platform xcb)
  else()
    set(platform offscreen)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(DRAVON_SANITIZE)
    # The sanitizers slow a program two to three times, and a machine busy
    # several times over slows it as much again: a display test program of
    # sixty cases took over 900 s beside a stress run at load 40 on six cores.
    # The tests' own waits stop within a minute of the program ceasing to work;
    # this only ends a program that hangs outside them.
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * 6")
  endif()
  set(environment "QT_QPA_PLATFORM=${platform};DRAVON_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures")
  if(T_GUI)
    # A display test whose OpenGL driver does not load then shows why in its output.
    # Mesa's loader tries each folder of its search path and by default reports only
    # the last one's error: on Debian "/usr/lib/dri/swrast_dri.so: cannot open shared
    # object file", whatever made the real driver in the first folder fail.
    list(APPEND environment "LIBGL_DEBUG=verbose")
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS "${labels}"
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "${environment}")
endfunction()

# dravon_folder_library(<name> [PUBLIC_LIBS ...] [PRIVATE_LIBS ...]): a library of
# every source file in the current folder (one class or job per file).
function(dravon_folder_library name)
  cmake_parse_arguments(F "" "" "PUBLIC_LIBS;PRIVATE_LIBS;PCH" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  dravon_library(${name} SOURCES ${sources} PUBLIC_LIBS ${F_PUBLIC_LIBS} PRIVATE_LIBS ${F_PRIVATE_LIBS} PCH ${F_PCH})
endfunction()

# dravon_folder_tests(<folder> LIBS ...): one test program per *Test.cpp file in the
# current folder; files named *GuiTest.cpp need a display. Other .cpp files in the
# folder (fakes, fixtures) are linked into every program of the folder.
function(dravon_folder_tests folder)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(helpers ${all})
  if(tests)
    list(REMOVE_ITEM helpers ${tests})
  endif()
  set(helper_lib)
  if(helpers)
    set(helper_lib ${folder}_test_helpers)
    add_library(${helper_lib} STATIC ${helpers})
    target_link_libraries(${helper_lib} PUBLIC ${F_LIBS} GTest::gtest GTest::gmock Qt6::Widgets)
    target_include_directories(${helper_lib} PUBLIC ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR})
  endif()
  foreach(test ${tests})
    get_filename_component(base ${test} NAME_WE)
    if(base MATCHES "GuiTest$")
      dravon_test(${folder}_${base} LABEL ${folder} GUI SOURCES ${test} LIBS ${F_LIBS} ${helper_lib})
    else()
      dravon_test(${folder}_${base} LABEL ${folder} SOURCES ${test} LIBS ${F_LIBS} ${helper_lib})
    endif()
  endforeach()
endfunction()
