#pragma once

enum ColorSpace
{
    kUninitializedColorSpace = -1, // no player settings
    kGammaColorSpace = 0,
    kLinearColorSpace = 1,
};

// The colour space the project renders in, as the player settings hold it;
// kUninitializedColorSpace while they do not exist.
ColorSpace GetActiveColorSpace();
// Called by the player settings when they are loaded (their value) and
// destroyed (kUninitializedColorSpace).
void SetActiveColorSpace(ColorSpace colorSpace);
