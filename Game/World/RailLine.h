#pragma once

// A crawler that walks along whatever 2D collider lies under it: each frame it
// casts toward the surface, sticks to the hit point at half its height and
// turns to the surface normal. It draws its own edge collider as a line.

#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
class RailLine : public FenraEngine::ScriptBehaviour
{
public:
    using Vector2 = FenraEngine::Vector2;

#define GAME_RAIL_LINE_FIELDS(FIELD)                           \
    FIELD(float, speed, 1.0f)                                  \
    FIELD(Vector2, size, Vector2(1.0f, 1.0f))                  \
    FIELD(bool, moveSmoothly, true)                            \
    FIELD(bool, smoothRotation, true)                          \
    FIELD(bool, followSurface, true)                           \
    FIELD(float, rotationSpeed, 1.0f)                          \
    FIELD(bool, useCircleCast, false)                          \
    FIELD(FenraEngine::LineRenderer*, lineRenderer, nullptr)   \
    FIELD(FenraEngine::EdgeCollider2D*, edgeCollider, nullptr)
    GAME_CONTENT_FIELDS(RailLine, GAME_RAIL_LINE_FIELDS)
    Vector2 surfaceNormal;
    // The normal turned a quarter clockwise.
    Vector2 moveDirection;

    // An error without the renderer or the collider.
    void DrawCollider();
    void Start();
    void Update();

    void Construct();

private:
    void Crawl();
};
}
