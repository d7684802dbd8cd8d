#pragma once

// A renderer that is no component: its layer, materials and instance id are
// plain fields, and it counts the visibility changes it was told of.

#include <vector>

#include "Runtime/Camera/BaseRenderer.h"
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
