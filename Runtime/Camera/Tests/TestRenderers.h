#pragma once

// A renderer that is no component: its layer, materials and instance id are
// plain fields, and it counts the visibility changes it was told of. And an
// intermediate renderer that reports its destruction.

#include <vector>

#include "Runtime/Graphics/Mesh/BaseRenderer.h"
#include "Runtime/Graphics/Mesh/IntermediateRenderers.h"
#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Graphics/Mesh/RendererTypes.h"

class TestRenderer : public BaseRenderer
{
public:
    explicit TestRenderer(int type = 0, int32_t id = 0) : BaseRenderer(type), instanceID(id) {}

    int GetLayer() const override { return layer; }
    int GetMaterialCount() const override { return static_cast<int>(materials.size()); }
    int32_t GetMaterial(int index) const override { return materials[index]; }
    int32_t GetRendererInstanceID() const override { return instanceID; }
    void BecameVisible() override
    {
        BaseRenderer::BecameVisible();
        ++becameVisible;
    }
    void BecameInvisible() override
    {
        BaseRenderer::BecameInvisible();
        ++becameInvisible;
    }

    RendererTransformInfo& Transform() { return m_TransformInfo; }
    void SetLightProbeUsage(int usage)
    {
        m_Flags.SetLightProbeUsage(usage);
    }

    int layer = 0;
    std::vector<int32_t> materials;
    int32_t instanceID;
    int becameVisible = 0;
    int becameInvisible = 0;
};

// Sets its flag when destroyed.
struct FlaggedRenderer : TestRenderer
{
    explicit FlaggedRenderer(bool& destroyedFlag) : TestRenderer(kRendererIntermediate), destroyed(destroyedFlag) {}
    ~FlaggedRenderer() override { destroyed = true; }
    bool& destroyed;
};

// Queues a flagged intermediate renderer for the camera's next render.
inline void AddIntermediateRenderer(int32_t cameraInstanceID, bool& destroyed)
{
    RendererList& list = GetCameraIntermediateRenderers(cameraInstanceID);
    SceneNode node = MakeEmptySceneNode();
    node.renderer = new FlaggedRenderer(destroyed);
    list.nodes.push_back(node);
    list.bounds.push_back(AABB(Vector3f::zero, Vector3f(1, 1, 1)));
}
