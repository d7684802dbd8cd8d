#pragma once

// A course object whose mesh fills the outline of its polygon collider.
// Linkable objects join neighbours within reach into one stretch (its root
// stands for the whole), hide once scrolled out of view, and score the
// player's time over them: the board calls Enter with the player's x every
// frame it is over the object and Exit when it leaves.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/ManagedGenerics.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
class ScoreEvent;
class StatCounter;

class PolygonMeshObject : public FenraEngine::ScriptBehaviour
{
public:
    using Vector3 = FenraEngine::Vector3;

    struct Statics
    {
        orrery::List<PolygonMeshObject*>* registered;
    };
    static Statics& GetStatics() { return StaticsOf<Statics>(orrery::ClassOf<PolygonMeshObject>()); }
    // The analytics kind of these objects.
    static constexpr int32_t kDesignKind = 1;

#define GAME_POLYGON_MESH_OBJECT_FIELDS(FIELD)                            \
    FIELD(bool, linkable, false)                                          \
    FIELD(bool, autoHide, true)                                           \
    FIELD(float, linkDistance, 15.0f)                                     \
    FIELD(ScoreEvent*, scoreEvent, nullptr)                               \
    FIELD(float, stepDistance, 2.0f)                                      \
    FIELD(StatCounter*, finishStat, nullptr)                              \
    FIELD(StatCounter*, distanceStat, nullptr)                            \
    /* The surface's colour, taken by the rider's wall-ride particles. */ \
    FIELD(FenraEngine::Color, color, {})
    GAME_CONTENT_FIELDS(PolygonMeshObject, GAME_POLYGON_MESH_OBJECT_FIELDS)

    bool entered;
    Vector3 rightEdge;
    Vector3 leftEdge;
    float width;
    bool linked;
    PolygonMeshObject* root;
    FenraEngine::GameObject* cachedObject;
    FenraEngine::PolygonCollider2D* polygonCollider;
    FenraEngine::MeshFilter* meshFilter;
    FenraEngine::Renderer* meshRenderer;
    FenraEngine::Transform* cachedTransform;
    FenraEngine::Mesh* mesh;
    bool finished;
    bool marked;
    bool enabledOnce;
    float nextScoreX;
    ScoreEvent* scoreEntry;

    // Every linkable object that has woken, made on first use; entries are never removed.
    static orrery::List<PolygonMeshObject*>* Registered();
    void Awake();
    void OnEnable();
    void Update();
    void OnValidate();
    void Enter(float playerX);
    void Exit();
    // True the first time after each enable.
    bool MarkOnce();
    float GetPosition();
    PolygonMeshObject* GetRoot() { return linked ? root : this; }
    void BuildMesh();
    void Construct();
};
}
