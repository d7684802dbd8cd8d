#pragma once

// The realtime GI tests' scene: a box room of side 4 without a ceiling, seen
// from above by an orthographic camera: a white floor, a red wall at x = -2,
// white walls elsewhere, every surface in realtime lightmap 0, and a
// realtime point light above the floor's centre (no ambient light). The
// data builder precomputes its one solver system into the GI data folder of
// "Assets/Scenes/Start.fenra".

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class GameTestScene;
class Light;

// A frame's RGBA rows from the top, read at floor points (x, z) seen from above.
struct RoomFrame
{
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;

    const uint8_t* At(float x, float z) const;
    // Red minus green of the floor around a point.
    float RedOverGreen(float x, float z) const;
};

// The last of three frames the scene shows.
RoomFrame CaptureRoomFrame(GameTestScene& game);

// Light probes at the corners of a box inside the room, red wall side first (x = -1.5, then 1.5).
constexpr int kRoomProbeCount = 8;

enum class RoomSky
{
    kBlack,
    // A procedural skybox: blue above, green below.
    kSkybox,
};

// The room closed by a white ceiling at y = 4 (facing down), and the lamp's height.
struct RoomLayout
{
    bool ceiling = false;
    float lampHeight = 1.5f;
};

// The room's scene document (Tests/Support/GameTestScene.h), with the light probes when asked.
std::string RedWallRoom(bool withProbes = false, RoomSky sky = RoomSky::kBlack, RoomLayout layout = {});

// The room's lamp, the scene's first light.
Light* FindLamp();

// The GI data files the build wrote for the room's scene into the data folder.
std::vector<std::filesystem::path> GIDataFiles(const std::string& dataFolder);
