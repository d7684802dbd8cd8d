#pragma once

// What sprites ask of the atlas manager: which registered atlas claims a
// sprite, and where an atlas placed a sprite's render data. The manager is
// installed by the atlas module; while none is, sprites keep their own data.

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
};

class SpriteAtlasManager
{
public:
    // The instance id of the registered atlas that claims the sprite, or 0.
    virtual int FindAtlasForSprite(int spriteInstanceID) = 0;
    // The atlas's data for the key; null when the atlas is not live or has none.
    virtual const SpriteAtlasData* FindRenderData(int atlasInstanceID, const SpriteRenderDataKey& key) = 0;

protected:
    ~SpriteAtlasManager() = default;
};

// Null while no atlas module is installed.
SpriteAtlasManager* GetSpriteAtlasManager();
void SetSpriteAtlasManager(SpriteAtlasManager* manager);
