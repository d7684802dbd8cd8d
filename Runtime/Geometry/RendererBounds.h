#pragma once

// The bounds of a game object's renderer, in world space and in the game
// object's own space. The renderer classes install the query; until then
// every game object has no renderer bounds.

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

class Component;
class GameObject;
struct ClassTypeRecord;

struct RendererBoundsQuery
{
    // The renderer base class; a game object's first component of it (or of
    // a class derived from it) is its renderer.
    const ClassTypeRecord* rendererClass;
    // The renderer's world-space bounds, its transform information refreshed first.
    void (*getWorldAABB)(Component& renderer, AABB& worldBounds);
    // From the renderer's refreshed transform information: its world matrix and local bounds.
    void (*getTransformInfo)(Component& renderer, Matrix4x4f& worldMatrix, AABB& localBounds);
};

// Set once at class start by the renderer classes; null removes it.
void SetRendererBoundsQuery(const RendererBoundsQuery* query);
const RendererBoundsQuery* GetRendererBoundsQuery();

// The renderer's world bounds; false, with an all-zero box, without a
// renderer or when its extent is exactly zero.
bool GetRendererWorldBounds(const GameObject& gameObject, AABB& bounds);
AABB GetRendererWorldBounds(const GameObject& gameObject);

// The renderer's local bounds carried into the game object's own space (its
// Transform's world-to-local matrix times the renderer's world matrix);
// false, with an all-zero box, without a renderer or Transform or when the
// local extent is exactly zero.
bool GetRendererLocalBounds(const GameObject& gameObject, AABB& bounds);
