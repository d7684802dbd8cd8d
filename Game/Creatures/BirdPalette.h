#pragma once

// Colour variants of the birds: vertex colours of a bird's meshes are keys
// that a palette turns into final colours; the palette also colours the
// bird's wing line.

#include "Game/Util/ContentFields.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/ScriptableObject.h"

namespace Game
{
struct BirdPaletteEntry
{
#define GAME_BIRD_PALETTE_ENTRY_FIELDS(FIELD) \
    FIELD(FenraEngine::Color32, key, {})      \
    FIELD(FenraEngine::Color32, color, {})
    GAME_CONTENT_VALUE_FIELDS(BirdPaletteEntry, GAME_BIRD_PALETTE_ENTRY_FIELDS)
};

class BirdPalette : public FenraEngine::ScriptableObject
{
public:
#define GAME_BIRD_PALETTE_FIELDS(FIELD)                      \
    /* Of every vertex whose colour matches no entry. */     \
    FIELD(FenraEngine::Color32, defaultColor, {})            \
    FIELD(FenraEngine::Gradient*, trailGradient, nullptr)    \
    FIELD(orrery::List<BirdPaletteEntry>*, entries, nullptr)
    GAME_CONTENT_FIELDS(BirdPalette, GAME_BIRD_PALETTE_FIELDS)
    void Construct() { FenraEngine::ScriptableObject::Construct(); SetContentDefaults(); }

    // The colour of the entry whose key has the largest r + g + b (the first
    // on ties, entry 0 when every sum is 0); black without entries.
    FenraEngine::Color GetBrightestColor();
    // The first entry whose key lies within tolerance of the colour in r, g
    // and b (ends included, alpha ignored) gives its colour; else defaultColor.
    FenraEngine::Color32 MapColor(FenraEngine::Color32 vertexColor, int32_t tolerance);
};
}
