# Links target with each named layer that exists.
function(bevaro_link_layers target)
  foreach(layer ${ARGN})
    if(TARGET bevaro_${layer})
      target_link_libraries(${target} PRIVATE bevaro_${layer})
    endif()
  endforeach()
endfunction()

# A layer is one static library built from every .cpp file of its folder and of
# the sub-folders it names (SUBDIRS), so that adding a file needs no edit here.
# A layer without sources yet is an interface library, so the layers above it still configure.
function(bevaro_layer name)
  cmake_parse_arguments(ARG "" "" "SUBDIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(dir ${ARG_SUBDIRS})
    file(GLOB more CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${more})
  endforeach()
  set(target bevaro_${name})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One test binary per layer, from every .cpp of the test folder and of the
# sub-folders it names (SUBDIRS); TEST_PROPERTIES are added to each of its tests.
function(bevaro_layer_tests name)
  cmake_parse_arguments(ARG "" "" "SUBDIRS;DEPS;TEST_PROPERTIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(dir ${ARG_SUBDIRS})
    file(GLOB more CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${more})
  endforeach()
  if(NOT sources)
    return()
  endif()
  set(target ${name}_tests)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE bevaro_${name} ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests")
  target_compile_definitions(${target} PRIVATE BEVARO_TEST_DATA="${BEVARO_TEST_DATA}"
                             BEVARO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                       ${ARG_TEST_PROPERTIES})
endfunction()
