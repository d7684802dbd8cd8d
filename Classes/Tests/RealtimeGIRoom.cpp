/*
 * Writes the scene text of a box room with one red wall and measures what the running player draws
 * of it. RedWallRoom adds shaders, materials and the mesh before the objects that use them,
 * because a reference needs the identifier AddObject returned. Once a test has built and started
 * that scene, CaptureRoomFrame runs a few frames and hands back an image, in which RoomFrame finds
 * floor points by the same view size the scene's camera has. FindLamp needs the scene loaded,
 * while GIDataFiles needs only the built data folder.
 */
#include "Classes/Tests/RealtimeGIRoom.h"

#include <cmath>
#include <system_error>

#include "Classes/FrameCapture.h"
#include "Runtime/GI/Enlighten/Light.h"
#include "Runtime/Objects/BaseObject.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/PNGFile.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// Half the height of the camera's view in world units. It must equal the "orthographic size" in
// RedWallRoom's camera, or At reads the wrong floor points.
constexpr float kRoomViewSize = 2.5f;

// Adds a material whose only saved property is an opaque _Color and returns the reference text to
// splice into a renderer. The name goes into the JSON unescaped, so it must hold no quotes or
// backslashes.
std::string MaterialReference(SceneDocument& scene, int64_t shader, const char* name, float r, float g, float b)
{
    const int64_t material = scene.AddObject(
        std::string(R"({"class": "Material", "fields": {"m_Name": ")") + name + R"(", "m_Shader": )" +
        SceneDocument::Reference(shader) + R"(, "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": {"r": )" +
        std::to_string(r) + R"(, "g": )" + std::to_string(g) + R"(, "b": )" + std::to_string(b) + R"(, "a": 1}}]}}})");
    return SceneDocument::Reference(material);
}

// x runs fastest, then y, then z: probe 0 is (-1.5, 0.5, -1.5) and probe 1 is (1.5, 0.5, -1.5),
// twins beside the red and the white wall that tests compare by index. The 2 * 2 * 2 positions
// must stay equal to kRoomProbeCount.
std::string RoomProbes()
{
    std::string positions;
    for (float z : {-1.5f, 1.5f})
        for (float y : {0.5f, 1.5f})
            for (float x : {-1.5f, 1.5f})
                positions += std::string(positions.empty() ? "" : ", ") + R"({"x": )" + std::to_string(x) +
                             R"(, "y": )" + std::to_string(y) + R"(, "z": )" + std::to_string(z) + "}";
    return R"({"class": "LightProbes", "generate": "cells", "fields": {"m_Name": "Probes", "m_Positions": [)" +
           positions + "]}}";
}
}  // namespace

// In a 500 by 500 frame a unit is 500 / 5 = 100 pixels, so (-1.5, 0) falls on column 100, row 250.
// The point must lie inside the view, as the index is not clamped.
const uint8_t* RoomFrame::At(float x, float z) const
{
    const float pixelsPerUnit = float(height) / (2.0f * kRoomViewSize);
    const int px = int(std::floor(float(width) * 0.5f + x * pixelsPerUnit));
    // z is subtracted because rows count downwards while the camera shows +z at the top.
    const int py = int(std::floor(float(height) * 0.5f - z * pixelsPerUnit));
    return &rgba[(size_t(py) * size_t(width) + size_t(px)) * 4];
}

// Averages a difference, not a quotient, over three points along z: differences of 40, 30 and 50
// give 40. Grey gives 0 at any brightness, so white direct light cancels out.
float RoomFrame::RedOverGreen(float x, float z) const
{
    float sum = 0.0f;
    for (float dz : {-0.3f, 0.0f, 0.3f})
    {
        const uint8_t* pixel = At(x, z + dz);
        sum += float(pixel[0]) - float(pixel[1]);
    }
    return sum / 3.0f;
}

RoomFrame CaptureRoomFrame(GameTestScene& game)
{
    TemporaryFolder frames;
    StartFrameCapture(frames.Path());
    game.RunFrames(3);
    StopFrameCapture();
    RoomFrame frame;
    // Tries the third frame, then the earlier ones, and stops at the first that fills rgba. If
    // none can be read the frame stays empty, which callers check before reading pixels.
    for (int written = 3; written > 0 && frame.rgba.empty(); --written)
        ReadPNGFile(frames.Path() + "/frame-000" + std::to_string(written) + ".png", frame.rgba, frame.width,
                    frame.height);
    return frame;
}

std::string RedWallRoom(bool withProbes, RoomSky sky, RoomLayout layout)
{
    SceneDocument scene;
    if (sky == RoomSky::kSkybox)
    {
        const int64_t skyShader = scene.AddObject(R"({"class": "Shader", "shader": "Shaders/SkyboxProcedural.json"})");
        const int64_t skybox = scene.AddObject(R"({"class": "Material", "fields": {"m_Name": "Sky", "m_Shader": )" +
                                               SceneDocument::Reference(skyShader) + R"(, "m_SavedProperties": {"m_Colors": [
            {"first": "_SkyTint", "second": {"r": 0, "g": 0, "b": 1, "a": 1}},
            {"first": "_HorizonColor", "second": {"r": 1, "g": 1, "b": 1, "a": 1}},
            {"first": "_GroundColor", "second": {"r": 0, "g": 1, "b": 0, "a": 1}}]}}})");
        scene.AddObject(R"({"class": "RenderSettings", "fields": {"m_AmbientMode": 0, "m_AmbientIntensity": 1,
                            "m_SkyboxMaterial": )" + SceneDocument::Reference(skybox) + "}}");
    }
    else
    {
        // A black ambient colour leaves the lamp as the only light, so red on the floor can only
        // come from the red wall.
        scene.AddObject(R"({"class": "RenderSettings", "fields": {"m_AmbientMode": 3,
                            "m_AmbientSkyColor": {"r": 0, "g": 0, "b": 0, "a": 1}}})");
    }
    const int64_t shader = scene.AddObject(R"({"class": "Shader", "shader": "Shaders/Lit.json"})");
    // One white material for the floor and three walls: dynamic batching keeps apart surfaces at different
    // places of the realtime lightmap.
    const std::string whiteMaterial = MaterialReference(scene, shader, "White", 0.8f, 0.8f, 0.8f);
    const auto white = [&] { return whiteMaterial; };
    const std::string red = MaterialReference(scene, shader, "Red", 1, 0, 0);
    const int64_t mesh = scene.AddObject(R"({"class": "Mesh", "generate": "Quad.fbx", "lightmapUVs": true})");
    // The probes object is added only when asked for; otherwise the empty string leaves
    // m_LightProbes out of the settings.
    const std::string probes = withProbes ? R"(, "m_LightProbes": )" + SceneDocument::Reference(scene.AddObject(RoomProbes()))
                                          : std::string();
    // An atlas of 32 texels with patches of 2 gives 32 / 2 = 16 patches a side, the width the
    // texture export test expects of the albedo.
    scene.AddObject(R"({"class": "LightmapSettings", "realtimeGI": {"atlasSize": 32, "patchTexels": 2},
                        "fields": {"m_LightmapsMode": 0)" + probes + "}}");
    // The quaternion turns the camera 90 degrees about x, to look straight down from y = 10. The
    // blue background has no red or green and so adds nothing to RedOverGreen.
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1},
                             "orthographic": true, "orthographic size": 2.5, "near clip plane": 0.3, "far clip plane": 100}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 10, "z": 0},
                            "m_LocalRotation": {"x": 0.70710678, "y": 0, "z": 0, "w": 0.70710678}})",
                        true, 5);
    const std::string filter = R"({"class": "MeshFilter", "fields": {"m_Mesh": )" + SceneDocument::Reference(mesh) + "}}";
    // Every surface shares the quad mesh and realtime lightmap 0, which puts the whole room in one
    // solver system.
    const auto surface = [&](const char* name, const std::string& material, const std::string& transform) {
        scene.AddGameObject(name,
                            {filter, R"({"class": "MeshRenderer", "fields": {"m_Materials": [)" + material +
                                         R"(], "m_LightmapIndexDynamic": 0}})"},
                            transform);
    };
    // Scaled by 4, the floor spans -2 to 2 and leaves a margin of 0.5 inside the view's 2.5.
    surface("Floor", white(), R"({"m_LocalRotation": {"x": 0.70710678, "y": 0, "z": 0, "w": 0.70710678},
                               "m_LocalScale": {"x": 4, "y": 4, "z": 1}})");
    // Unrotated, the quad faces -z, as the back wall needs; the turn of -90 degrees about y makes
    // this wall face +x, into the room.
    surface("Red Wall", red, R"({"m_LocalPosition": {"x": -2, "y": 2, "z": 0},
                                 "m_LocalRotation": {"x": 0, "y": -0.70710678, "z": 0, "w": 0.70710678},
                                 "m_LocalScale": {"x": 4, "y": 4, "z": 1}})");
    surface("White Wall", white(), R"({"m_LocalPosition": {"x": 2, "y": 2, "z": 0},
                                     "m_LocalRotation": {"x": 0, "y": 0.70710678, "z": 0, "w": 0.70710678},
                                     "m_LocalScale": {"x": 4, "y": 4, "z": 1}})");
    surface("Back Wall", white(), R"({"m_LocalPosition": {"x": 0, "y": 2, "z": 2},
                                    "m_LocalScale": {"x": 4, "y": 4, "z": 1}})");
    surface("Front Wall", white(), R"({"m_LocalPosition": {"x": 0, "y": 2, "z": -2},
                                     "m_LocalRotation": {"x": 0, "y": 1, "z": 0, "w": 0},
                                     "m_LocalScale": {"x": 4, "y": 4, "z": 1}})");
    // Without the ceiling the room has five renderers, the number the texture inspector's stepping
    // test expects.
    if (layout.ceiling)
        surface("Ceiling", white(), R"({"m_LocalPosition": {"x": 0, "y": 4, "z": 0},
                                      "m_LocalRotation": {"x": -0.70710678, "y": 0, "z": 0, "w": 0.70710678},
                                      "m_LocalScale": {"x": 4, "y": 4, "z": 1}})");
    // A lamp height of 5 puts the lamp above the ceiling at 4, yet the floor stays within its
    // range of 8, so only the ceiling can keep the light out.
    scene.AddGameObject("Lamp",
                        {R"({"class": "Light", "fields": {"m_Enabled": 1, "m_Type": 2, "m_Range": 8, "m_Intensity": 1,
                             "m_Lightmapping": 4, "m_Color": {"r": 1, "g": 1, "b": 1, "a": 1}}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": )" + std::to_string(layout.lampHeight) + R"(, "z": 0}})");
    return scene.Text();
}

// Returns null when no light is loaded. The scene owns the light, so the pointer must not be kept
// past the game's stop.
Light* FindLamp()
{
    dynamic_array<Object*> lights(kMemTempAlloc);
    Object::FindObjectsOfClass(Light::s_ClassTypeRecord, lights, false);
    return lights.empty() ? nullptr : static_cast<Light*>(lights[0]);
}

std::vector<std::filesystem::path> GIDataFiles(const std::string& dataFolder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // Construction and increment both report through error, so a missing folder gives an empty
    // list and no exception. The order of the files is unspecified; tests pick them by extension
    // or name.
    for (std::filesystem::recursive_directory_iterator it(dataFolder + "/Assets/Scenes/GI/Start", error), end;
         !error && it != end; it.increment(error))
        if (it->is_regular_file())
            files.push_back(it->path());
    return files;
}
