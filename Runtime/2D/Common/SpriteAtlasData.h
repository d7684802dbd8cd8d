#pragma once

// What sprites ask of the atlas manager: which registered atlas claims a
// sprite, and where an atlas placed a sprite's render data. The atlas manager
// installs the lookup when it is made; while none is, sprites keep their own data.

#include <cstdint>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialization/GUIDTransfer.h"
#include "Runtime/Serialization/PPtr.h"

class SpriteAtlas;

template<>
struct TransferTypeName<PPtr<SpriteAtlas>>
{
    static const char* Get() { return "PPtr<SpriteAtlas>"; }
};

// The key of a sprite's render data inside an atlas, stored as a "pair".
struct SpriteRenderDataKey
{
    GUID first{};
    int64_t second = 0;

    bool operator==(const SpriteRenderDataKey& other) const = default;
    static const char* GetTypeString() { return "pair"; }
    static constexpr uint64_t kMinimumStoredSize = 24;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

// An atlas's placement of one sprite: what the sprite's render data takes over.
struct SpriteAtlasData
{
    PPtr<Texture2D> texture;
    PPtr<Texture2D> alphaTexture;
    Rectf textureRect{};
    Vector2f textureRectOffset{0.0f, 0.0f};
    Vector2f atlasRectOffset{-1.0f, -1.0f};
    Vector4f uvTransform{1.0f, 0.0f, 1.0f, 0.0f};
    float downscaleMultiplier = 1.0f;
    uint32_t settingsRaw = 0;

    static const char* GetTypeString() { return "SpriteAtlasData"; }
    static constexpr uint64_t kMinimumStoredSize = 2 * 12 + 16 + 8 + 8 + 16 + 4 + 4;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(texture, "texture");
        transfer.Transfer(alphaTexture, "alphaTexture");
        transfer.Transfer(textureRect, "textureRect");
        transfer.Transfer(textureRectOffset, "textureRectOffset");
        transfer.Transfer(atlasRectOffset, "atlasRectOffset");
        transfer.Transfer(uvTransform, "uvTransform");
        transfer.Transfer(downscaleMultiplier, "downscaleMultiplier");
        transfer.Transfer(settingsRaw, "settingsRaw");
    }
};

class SpriteAtlasLookup
{
public:
    // The instance id of the registered atlas that claims the sprite, or 0.
    virtual int FindAtlasForSprite(int spriteInstanceID) = 0;
    // The atlas's data for the key; null when the atlas is not live or has none.
    virtual const SpriteAtlasData* FindRenderData(int atlasInstanceID, const SpriteRenderDataKey& key) = 0;

protected:
    ~SpriteAtlasLookup() = default;
};

// Null while no atlas manager exists.
SpriteAtlasLookup* GetSpriteAtlasLookup();
void SetSpriteAtlasLookup(SpriteAtlasLookup* lookup);
