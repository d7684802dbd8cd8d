/*
 * Switches scenery pieces on and off by comparing their stored edges with the camera's viewport.
 * ScenerySection computes the edges at Start and tests them every frame, so ResetPieces must run
 * again after the section or a piece moves.
 */
#include "Game/World/Scenery.h"

#include "Game/Util/Live.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
using FenraEngine::Object;
using FenraEngine::Vector3;

void SceneryPiece::Construct()
{
    SetContentDefaults();
}

FenraEngine::Camera* SceneryPiece::GetCamera()
{
    if (!Live(viewCamera))
        viewCamera = FenraEngine::Camera::get_main();
    return viewCamera;
}

void SceneryPiece::ResetEdges()
{
    FenraEngine::Transform* own = get_transform();
    const Vector3 position = own->get_position();
    const Vector3 half = own->get_right() * (width / 2.0f);
    leftEdge = position - half;
    rightEdge = position + half;
}

bool SceneryPiece::IsVisible()
{
    FenraEngine::Camera* camera = GetCamera();
    orrery::NullCheck(camera);
    // The viewport spans 0 to 1 in x: edges at -0.5 and 0.2 overlap it, edges at 1.1 and 1.8 do
    // not.
    return camera->WorldToViewportPoint(leftEdge).x < 1.0f && camera->WorldToViewportPoint(rightEdge).x > 0.0f;
}

void ScenerySection::Construct()
{
    SetContentDefaults();
}

void ScenerySection::ResetPieces()
{
    if (pieces != nullptr)
        for (SceneryPiece* piece : *pieces)
            orrery::NullCheck(piece)->ResetEdges();
}

void ScenerySection::Start()
{
    ResetPieces();
}

// The section does the switching because an inactive piece gets no updates and could not turn
// itself back on.
void ScenerySection::Update()
{
    if (pieces != nullptr)
        for (SceneryPiece* piece : *pieces)
            orrery::NullCheck(piece)->get_gameObject()->SetActive(piece->IsVisible());
}
}
