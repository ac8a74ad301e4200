# Helpers shared by every folder of the project.

# The Open CASCADE toolkits the project links against, grouped by use.
set(DRAVON_OCCT_MODELING
  TKernel TKMath TKG2d TKG3d TKGeomBase TKBRep TKGeomAlgo TKTopAlgo TKPrim
  TKBO TKBool TKShHealing TKFillet TKOffset TKMesh)
set(DRAVON_OCCT_VISUAL TKService TKV3d TKOpenGl)
set(DRAVON_OCCT_EXCHANGE TKXSBase TKSTEP TKSTEPBase TKSTEPAttr TKSTEP209)

function(dravon_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# dravon_library(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...] [PCH ...])
function(dravon_library name)
  cmake_parse_arguments(L "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS;PCH" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_PUBLIC_LIBS} PRIVATE ${L_PRIVATE_LIBS})
  if(L_PCH)
    target_precompile_headers(${name} PRIVATE ${L_PCH})
  endif()
  dravon_warnings(${name})
endfunction()

# dravon_test(<name> LABEL <folder> [GUI] SOURCES ... LIBS ... [TIMEOUT s])
# GUI tests run on the xcb platform (under xvfb-run in CI); the others offscreen.
function(dravon_test name)
  cmake_parse_arguments(T "GUI" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_GUI)
    set(main dravon_test_main_gui)
  else()
    set(main dravon_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${main} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  dravon_warnings(${name})
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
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
  set_tests_properties(${name} PROPERTIES
    LABELS "${labels}"
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=${platform};DRAVON_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures")
endfunction()
