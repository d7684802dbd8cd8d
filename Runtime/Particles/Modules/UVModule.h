#pragma once

// Texture sheet animation: each particle shows one frame of an animation,
// either a tile of a grid laid over the material's texture or one of a list
// of sprites. The frame moves along frameOverTime over the particle's life,
// offset by startFrame and repeated cycles times.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"
#include "Runtime/Serialization/PPtr.h"

class Object;
class ParticleArrays;
class Renderer;

enum UVModuleMode : int32_t
{
    kUVModuleGrid = 0,
    kUVModuleSprites = 1,
};

enum UVAnimationType : int32_t
{
    kUVAnimationWholeSheet = 0,
    kUVAnimationSingleRow = 1,
};

struct SpriteData
{
    PPtr<Object> sprite;

    static const char* GetTypeString() { return "SpriteData"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(sprite, "sprite");
    }
};

// One usable sprite as a frame: its rectangle in texture coordinates, its
// pivot's offset from the centre and its size beside the first sprite's width.
struct SpriteFrameData
{
    float uMin, vMin, uMax, vMax;
    float pivotOffsetX, pivotOffsetY;
    float sizeRatioX, sizeRatioY;
};

class UVModule : public ParticleSystemModule
{
public:
    static constexpr float kFrameLimit = 0.9999f;

    UVModule();
    void Reset();
    // The row shown by a fixed single row lies on the sheet.
    void CheckConsistency();
    // Rebuilds the sprite frames and puts the sprites' texture into the
    // renderer's own properties; releases them once no sprite is shown.
    void UpdateSpriteData(Renderer& renderer);
    // Each particle's place in the animation as a fraction of all frames,
    // written for the particle count rounded up to four.
    void Update(const ParticleArrays& particles, float* frames) const;

    // Holds a frame curve's two scalars to [0, 0.9999].
    static void ClampFrameCurve(MinMaxCurve& curve);
    // The frames of this preparation: tiles of the grid or usable sprites.
    uint32_t GetFrameCount() const;

    int32_t mode = kUVModuleGrid;
    MinMaxCurve frameOverTime;
    MinMaxCurve startFrame;
    int32_t tilesX = 1;
    int32_t tilesY = 1;
    int32_t animationType = kUVAnimationWholeSheet;
    int32_t rowIndex = 0;
    float cycles = 1.0f;
    int32_t uvChannelMask = -1;
    float flipU = 0.0f;
    float flipV = 0.0f;
    bool randomRow = true;
    bool rendererPropertiesSet = false;
    dynamic_array<SpriteData> sprites;
    dynamic_array<SpriteFrameData> spriteFrames;

    static const char* GetTypeString() { return "UVModule"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(mode, "mode");
        transfer.Transfer(frameOverTime, "frameOverTime");
        transfer.Transfer(startFrame, "startFrame");
        transfer.Transfer(tilesX, "tilesX");
        transfer.Transfer(tilesY, "tilesY");
        transfer.Transfer(animationType, "animationType");
        transfer.Transfer(rowIndex, "rowIndex");
        transfer.Transfer(cycles, "cycles");
        transfer.Transfer(uvChannelMask, "uvChannelMask");
        transfer.Transfer(flipU, "flipU");
        transfer.Transfer(flipV, "flipV");
        transfer.Transfer(randomRow, "randomRow");
        transfer.Align();
        transfer.Transfer(sprites, "sprites");
        transfer.Align();
        Clamp();
    }

private:
    void Clamp();
};
