#pragma once

// A crawler that walks along whatever 2D collider lies under it: each frame it
// casts toward the surface, sticks to the hit point at half its height and
// turns to the surface normal. It draws its own edge collider as a line.

#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
class RailLine : public FenraEngine::ScriptBehaviour
{
public:
    using Vector2 = FenraEngine::Vector2;

    float speed;
    Vector2 size;
    bool moveSmoothly;
    bool smoothRotation;
    bool followSurface;
    float rotationSpeed;
    bool useCircleCast;
    FenraEngine::LineRenderer* lineRenderer;
    FenraEngine::EdgeCollider2D* edgeCollider;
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
