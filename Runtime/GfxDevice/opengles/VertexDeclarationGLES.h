#pragma once

// The OpenGL ES device's vertex declarations, and the per-draw set-up that
// points the program's vertex attributes at the vertex streams.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

class GfxDevice;
class GLESApi;

struct VertexDeclarationGLES : VertexDeclaration
{
    explicit VertexDeclarationGLES(const VertexChannelsLayout& channels) : layout(channels) {}
    VertexChannelsLayout layout;
};

class VertexDeclarationCacheGLES final : public VertexDeclarationCache
{
public:
    ~VertexDeclarationCacheGLES() override { ClearAll(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};

// One GL attribute per channel of the mask, in channel order: a channel the
// declaration lacks still takes its location. A stream index equal to the
// stream count reads the device's default vertex buffer (when defaultVertexCount
// is not 0). Locations from 1 up that got no channel are disabled.
void SetupVertexAttributes(GLESApi& api, GfxDevice& device, uint32_t channelMask,
                           const VertexDeclarationGLES& declaration, const VertexStreamSource* streams, int baseVertex,
                           int streamCount, int defaultVertexCount);
