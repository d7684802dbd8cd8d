#pragma once

// What the textures and the splash screen ask of the sprite assets, which live
// in the 2D layer above them. Installed once when the sprite class starts;
// null before, when no sprite can exist.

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

struct SpriteAssetCalls
{
    const ClassTypeRecord* spriteClass;
    // Every loaded sprite rebuilds its render data when next drawn.
    void (*markAllSpritesDirty)();
    // The image of an object of spriteClass.
    SpriteImage (*imageOfSprite)(const Object& sprite);
};

const SpriteAssetCalls* GetSpriteAssetCalls();
void SetSpriteAssetCalls(const SpriteAssetCalls* calls);
