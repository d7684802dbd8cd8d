#pragma once

// What the textures and the splash screen ask of the sprite assets, which live
// in the 2D layer above them (SpriteAssets, Runtime/2D/SpriteFrame/Sprite.cpp).
// Installed in the service registry when the sprite class starts; absent
// before, when no sprite can exist.

#include "Runtime/Core/Services/ServiceRegistry.h"
#include "Runtime/Math/Rect.h"

class Object;
class Texture2D;
struct ClassTypeRecord;

// A sprite as an image: its rectangle, its texture and its rectangle in that
// texture, in pixels of the texture's data.
struct SpriteImage
{
    Rectf rect;
    const Texture2D* texture = nullptr;
    Rectf textureRect;
};

class SpriteAssetService
{
public:
    static constexpr const char* kServiceName = "SpriteAssetService";
    static constexpr bool kMayBeAbsent = true;

    virtual ~SpriteAssetService() = default;

    // The sprite class; null while no sprite can exist.
    virtual const ClassTypeRecord* SpriteClass() { return nullptr; }
    // Every loaded sprite rebuilds its render data when next drawn.
    virtual void MarkAllSpritesDirty() {}
    // The image of an object of the sprite class.
    virtual SpriteImage ImageOfSprite(const Object& /*sprite*/) { return SpriteImage(); }
};
