#pragma once

// Background scenery: a wide section that the biome list places, made of
// pieces switched on only while they overlap the camera's view horizontally.

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class SceneryPiece : public FenraEngine::ScriptBehaviour
{
public:
    float width;
    FenraEngine::Vector3 leftEdge;
    FenraEngine::Vector3 rightEdge;
    FenraEngine::Camera* viewCamera;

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
    float width;
    orrery::List<SceneryPiece*>* pieces;

    void Construct();
    void ResetPieces();
    void Start();
    void Update();
};
}
