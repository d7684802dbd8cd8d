#pragma once

// The drawable form of a sprite: the texture it samples, where in that
// texture it lies, and its mesh (positions, texture coordinates, 16-bit
// indices, one sub-mesh). The mesh lives in a reference-counted payload that
// copies share until one of them writes; the device buffers made from it
// live in a reference-counted set that render nodes keep while they draw.

#include <cstdint>

#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialization/PPtr.h"

// The device buffers of a sprite mesh. When the last holder lets go (the
// sprite, or a render node after the sprite died), the buffers are deleted
// through the deferred release queue: a destructor never touches the device.
struct SpriteMeshBuffers final : MeshBuffers
{
    using MeshBuffers::MeshBuffers;
    ~SpriteMeshBuffers() override;
};

// settingsRaw: bit 0 packed, bit 1 rectangle packing, bits 2-5 the packing rotation.
inline constexpr uint32_t kSpritePackedBit = 1u << 0;
inline constexpr uint32_t kSpritePackingModeMask = 0x3u;
inline constexpr int kSpritePackingRotationShift = 2;
inline constexpr uint32_t kSpritePackingRotationMask = 0xFu;

class SpriteRenderData
{
public:
    SpriteRenderData();
    // Copies share the payload and the buffer set.
    SpriteRenderData(const SpriteRenderData& other);
    SpriteRenderData& operator=(const SpriteRenderData& other);
    ~SpriteRenderData();

    // The payload with one more reference; end with Release.
    SharedMeshData* AcquireSharedMeshData() const;
    // The payload made private first, then acquired.
    SharedMeshData* AcquireWritableSharedMeshData();
    // The buffer set with one more reference (what a render node keeps); end with Release.
    SpriteMeshBuffers* AcquireMeshBuffers() const;
    void UnshareSharedMeshData();
    void UnshareMeshBuffers();

    // Regenerates the texture coordinates when stale (or forced) and the texture resolves.
    void UpdateUVs(bool force, const Vector2f& spritePivot, const Rectf& spriteRect);
    // Rebuilds the device buffers when stale; does nothing without a device.
    void UploadMeshBuffers();
    // Private, empty buffers; both flags stale.
    void ResetDeviceBuffers();
    void MarkDirty() { uvDirty = buffersDirty = 1; }

    uint32_t GetPackingRotation() const
    {
        return (settingsRaw >> kSpritePackingRotationShift) & kSpritePackingRotationMask;
    }
    const SpriteMeshBuffers* GetMeshBuffers() const { return m_MeshBuffers; }
    // Whether the last read found sub-meshes or indices outside the stored
    // data and so kept the geometry held before.
    bool WasLastReadRefused() const { return m_LastReadRefused; }

    static const char* GetTypeString() { return "SpriteRenderData"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    PPtr<Texture2D> texture;
    PPtr<Texture2D> alphaTexture;
    Rectf textureRect{};
    Vector2f textureRectOffset{0.0f, 0.0f};
    Vector2f atlasRectOffset{-1.0f, -1.0f};
    // Texel mapping of positions: u = x * uvTransform.x + uvTransform.y, v = y * uvTransform.z + uvTransform.w.
    Vector4f uvTransform{1.0f, 0.0f, 1.0f, 0.0f};
    float downscaleMultiplier = 1.0f;
    uint32_t settingsRaw = 0;
    uint8_t uvDirty = 1;
    uint8_t buffersDirty = 1;

private:
    template<typename TransferFunction>
    void TransferMesh(TransferFunction& transfer, SharedMeshData& data);
    template<typename TransferFunction>
    void TransferSettings(TransferFunction& transfer);
    void ReadLegacyMesh(ConvertingReadTransfer& transfer, SharedMeshData& data);

    SharedMeshData* m_MeshData;
    SpriteMeshBuffers* m_MeshBuffers;
    bool m_LastReadRefused = false;
};
