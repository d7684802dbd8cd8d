#pragma once

// The style of a line or trail: width curve and multiplier, colour gradient,
// join and cap vertices, facing, texture layout and lighting data. Lives in a
// copy-on-write block beside the points so that geometry jobs read a snapshot.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "Runtime/Core/Containers/CowBlock.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialization/MathTransfers.h"

class ConvertingReadTransfer;

enum LineFacing : int32_t
{
    kLineFaceCamera = 0,
    kLineTransformXY = 1,
};

enum LineTextureLayout : int32_t
{
    kLineStretchWhole = 0,
    kLineTileByDistance = 1,
    kLineEvenPerSegment = 2,
    kLineRepeatEachSegment = 3,
};

struct LineParameters
{
    static constexpr int kMaxRoundVertices = 90;

    float widthMultiplier;
    AnimationCurve widthCurve;
    Gradient colorGradient;
    int32_t numCornerVertices;
    int32_t numCapVertices;
    int32_t alignment;
    int32_t textureMode;
    bool generateLightingData;

    explicit LineParameters(MemLabelId label);
    void ResetToDefaults();
    // widthMultiplier 0 unless positive (NaN too); join and cap vertices within 0 to 90.
    void CheckConsistency();

    // Script setters of the ends of the style.
    void SetStartWidth(float width);
    void SetEndWidth(float width);
    // Older files' end widths: the multiplier is the wider end when over 1, the curve runs between the ends.
    void SetLegacyWidths(float startWidth, float endWidth);
    // A copy of the curve's keys and wrap modes.
    void SetWidthCurve(const AnimationCurve& curve);
    void SetStartColor(const ColorRGBAf& color);
    void SetEndColor(const ColorRGBAf& color);

    static const char* GetTypeString() { return "LineParameters"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    // Version 1 kept two widths and two packed colours.
    void ReadLegacyEnds(ConvertingReadTransfer& transfer);
};

using LinePositions = CowBlock<dynamic_array<Vector3f>>;
using LineParametersBlock = CowBlock<LineParameters>;

template<typename TransferFunction>
void LineParameters::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(widthMultiplier, "widthMultiplier");
    transfer.Transfer(widthCurve, "widthCurve");
    transfer.Transfer(colorGradient, "colorGradient");
    transfer.Transfer(numCornerVertices, "numCornerVertices");
    transfer.Transfer(numCapVertices, "numCapVertices");
    transfer.Transfer(alignment, "alignment");
    transfer.Transfer(textureMode, "textureMode");
    transfer.Transfer(generateLightingData, "generateLightingData");
    transfer.Align();
    if constexpr (std::is_same_v<TransferFunction, ConvertingReadTransfer>)
    {
        if (transfer.IsVersionAtMost(1))
            ReadLegacyEnds(transfer);
    }
}
