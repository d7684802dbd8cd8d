# The layer check on small trees written here, one per case.
#   cmake -D SOURCE_DIR=<repository> -D WORK_DIR=<scratch folder> -P FenraCheckLayersTest.cmake

set(check "${SOURCE_DIR}/CMake/FenraCheckLayers.cmake")
set(failures "")

set(base_layers
  "core: Runtime/Core Runtime/Math\nobjects: Runtime/Objects Runtime/Serialization\n"
  "device: Runtime/GfxDevice\ncameras: Runtime/Camera Runtime/GI\n"
  "tools: Tools Tests/Support\n"
  "group Runtime/Objects Runtime/Serialization\ntest-support Tests/Support\n")
string(CONCAT base_layers ${base_layers})

# layer_case(<name> <PASS|FAIL> <expected output regex> LAYERS <text> FILES <path> <text> ...)
function(layer_case name expect pattern)
  cmake_parse_arguments(ARG "" "LAYERS" "FILES" ${ARGN})
  set(tree "${WORK_DIR}/${name}")
  file(REMOVE_RECURSE "${tree}")
  file(WRITE "${tree}/CMake/Layers.txt" "${ARG_LAYERS}")
  set(files ${ARG_FILES})
  while(files)
    list(POP_FRONT files path text)
    file(WRITE "${tree}/${path}" "${text}")
  endwhile()
  execute_process(COMMAND ${CMAKE_COMMAND} -D SOURCE_DIR=${tree} -P ${check}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expect STREQUAL "PASS" AND NOT result EQUAL 0)
    string(APPEND failures "${name}: expected to pass, failed:\n${output}\n")
  elseif(expect STREQUAL "FAIL" AND result EQUAL 0)
    string(APPEND failures "${name}: expected to fail, passed:\n${output}\n")
  elseif(NOT output MATCHES "${pattern}")
    string(APPEND failures "${name}: output does not match \"${pattern}\":\n${output}\n")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

layer_case(DeviceIncludingCameraClimbs FAIL
  "Runtime/GfxDevice/GfxDevice.cpp:3: includes Runtime/Camera/Camera.h, climbing from layer \"device\" \\(Runtime/GfxDevice\\) to layer \"cameras\" \\(Runtime/Camera\\)"
  LAYERS "${base_layers}"
  FILES Runtime/GfxDevice/GfxDevice.cpp "#include \"Runtime/GfxDevice/GfxDevice.h\"\n\n#include \"Runtime/Camera/Camera.h\"\n"
        Runtime/GfxDevice/GfxDevice.h "#pragma once\n#include \"Runtime/Math/Vector.h\"\n"
        Runtime/Math/Vector.h "#pragma once\n"
        Runtime/Camera/Camera.h "#pragma once\n#include \"Runtime/GfxDevice/GfxDevice.h\"\n")

layer_case(IncludesOfOwnLayerAndBelowPass PASS "files keep to their layers"
  LAYERS "${base_layers}"
  FILES Runtime/Camera/Camera.h "#pragma once\n#include \"Runtime/GI/Light.h\"\n#include \"Runtime/GfxDevice/GfxDevice.h\"\n#include <vector>\n#include \"gtest/gtest.h\"\n"
        Runtime/GI/Light.h "#pragma once\n#include \"Runtime/Core/Types.h\"\n"
        Runtime/GfxDevice/GfxDevice.h "#pragma once\n"
        Runtime/Core/Types.h "#pragma once\n")

# A relative include is followed too; a subfolder keeps its folder's layer.
layer_case(RelativeIncludeFromASubfolderClimbs FAIL
  "Runtime/Objects/Transform/Transform.cpp:1: includes Runtime/GfxDevice/GfxDevice.h, climbing from layer \"objects\" \\(Runtime/Objects\\) to layer \"device\""
  LAYERS "${base_layers}"
  FILES Runtime/Objects/Transform/Transform.cpp "#include \"../../GfxDevice/GfxDevice.h\"\n"
        Runtime/GfxDevice/GfxDevice.h "#pragma once\n")

# A test-support folder may be a subfolder of a listed one.
layer_case(TestsMayIncludeTheirLayerAndTheTestSupport PASS "files keep to their layers"
  LAYERS "${base_layers}test-support Tools/DataBuilder\n"
  FILES Runtime/Core/Tests/LogTests.cpp "#include \"Tests/Support/LogCapture.h\"\n#include \"Runtime/Core/Log.h\"\n#include \"Tools/DataBuilder/DataBuilder.h\"\n"
        Tools/DataBuilder/DataBuilder.h "#pragma once\n"
        Runtime/Core/Log.h "#pragma once\n"
        Tests/Support/LogCapture.h "#pragma once\n#include \"Runtime/Camera/Camera.h\"\n"
        Runtime/Camera/Camera.h "#pragma once\n")

layer_case(TestsClimbingOutOfTheirLayerFail FAIL
  "Runtime/Core/Benchmarks/LogBenchmarks.cpp:1: includes Runtime/Objects/Object.h, climbing from layer \"core\""
  LAYERS "${base_layers}"
  FILES Runtime/Core/Benchmarks/LogBenchmarks.cpp "#include \"Runtime/Objects/Object.h\"\n"
        Runtime/Objects/Object.h "#pragma once\n")

# A module's interface header is open to every layer; the module's other headers are not.
layer_case(ModuleInterfacesAreOpenToEveryLayer FAIL
  "Runtime/Objects/Load.cpp:2: includes Runtime/GI/LightProbes.h, climbing"
  LAYERS "${base_layers}interface Runtime/GI/IEnlighten.h\n"
  FILES Runtime/Objects/Load.cpp "#include \"Runtime/GI/IEnlighten.h\"\n#include \"Runtime/GI/LightProbes.h\"\n"
        Runtime/GI/IEnlighten.h "#pragma once\n"
        Runtime/GI/LightProbes.h "#pragma once\n")

layer_case(ListedExceptionPasses PASS "files keep to their layers"
  LAYERS "${base_layers}allow Runtime/GfxDevice/Stereo.cpp Runtime/Camera/Stereo.h the device embeds the camera's stereo state\n"
  FILES Runtime/GfxDevice/Stereo.cpp "#include \"Runtime/Camera/Stereo.h\"\n"
        Runtime/Camera/Stereo.h "#pragma once\n")

layer_case(ExceptionWithoutAReasonFails FAIL "the exception Runtime/GfxDevice/Stereo.cpp -> Runtime/Camera/Stereo.h gives no reason"
  LAYERS "${base_layers}allow Runtime/GfxDevice/Stereo.cpp Runtime/Camera/Stereo.h\n"
  FILES Runtime/GfxDevice/Stereo.cpp "#include \"Runtime/Camera/Stereo.h\"\n"
        Runtime/Camera/Stereo.h "#pragma once\n")

layer_case(StaleExceptionFails FAIL "the exception Runtime/GfxDevice/Old.cpp -> Runtime/Camera/Stereo.h matches no include any more"
  LAYERS "${base_layers}allow Runtime/GfxDevice/Old.cpp Runtime/Camera/Stereo.h moved away since\n"
  FILES Runtime/GfxDevice/New.cpp "#include \"Runtime/GfxDevice/New.h\"\n"
        Runtime/GfxDevice/New.h "#pragma once\n")

layer_case(FoldersOfOneLayerIncludingEachOtherFail FAIL
  "Runtime/Camera and Runtime/GI include each other \\(Runtime/Camera/Camera.cpp:1 and Runtime/GI/Light.cpp:2\\)"
  LAYERS "${base_layers}"
  FILES Runtime/Camera/Camera.cpp "#include \"Runtime/GI/Light.h\"\n"
        Runtime/GI/Light.h "#pragma once\n"
        Runtime/GI/Light.cpp "#include \"Runtime/GI/Light.h\"\n#include \"Runtime/Camera/Camera.h\"\n"
        Runtime/Camera/Camera.h "#pragma once\n")

layer_case(FoldersOfOneGroupMayIncludeEachOther PASS "files keep to their layers"
  LAYERS "${base_layers}"
  FILES Runtime/Objects/Object.cpp "#include \"Runtime/Serialization/Transfer.h\"\n"
        Runtime/Serialization/Transfer.h "#pragma once\n#include \"Runtime/Objects/Object.h\"\n"
        Runtime/Objects/Object.h "#pragma once\n")

# Tests are left out of the folder graph: a test may reach its layer's neighbours.
layer_case(TestsAreLeftOutOfTheFolderGraph PASS "files keep to their layers"
  LAYERS "${base_layers}"
  FILES Runtime/Camera/Camera.h "#pragma once\n"
        Runtime/Camera/Tests/CameraTests.cpp "#include \"Runtime/GI/Light.h\"\n"
        Runtime/GI/Light.h "#pragma once\n#include \"Runtime/Camera/Camera.h\"\n")

layer_case(FolderWithoutALayerFails FAIL "Runtime/Audio/Mixer.cpp: its folder has no layer"
  LAYERS "${base_layers}"
  FILES Runtime/Audio/Mixer.cpp "#include \"Runtime/Core/Types.h\"\n"
        Runtime/Core/Types.h "#pragma once\n")

layer_case(FolderInTwoLayersFails FAIL "Runtime/GI is in two layers"
  LAYERS "${base_layers}modules: Runtime/GI\n"
  FILES Runtime/Core/Types.h "#pragma once\n")

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
