#pragma once

// Background scenery: a wide section that the biome list places, made of
// pieces switched on only while they overlap the camera's view horizontally.

#include "Game/Util/ContentFields.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class SceneryPiece : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_SCENERY_PIECE_FIELDS(FIELD)             \
    FIELD(float, width, 1000.0f)                     \
    FIELD(FenraEngine::Camera*, viewCamera, nullptr)
    GAME_CONTENT_FIELDS(SceneryPiece, GAME_SCENERY_PIECE_FIELDS)
    FenraEngine::Vector3 leftEdge;
    FenraEngine::Vector3 rightEdge;

    void Construct();
    // viewCamera when alive, else the scene's main camera.
    FenraEngine::Camera* GetCamera();
    // The edges half the width left and right of the position along world right.
    void ResetEdges();
    bool IsVisible();
};

class ScenerySection : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_SCENERY_SECTION_FIELDS(FIELD)               \
    FIELD(float, width, 5000.0f)                         \
    FIELD(orrery::List<SceneryPiece*>*, pieces, nullptr)
    GAME_CONTENT_FIELDS(ScenerySection, GAME_SCENERY_SECTION_FIELDS)

    void Construct();
    void ResetPieces();
    void Start();
    void Update();
};
}
