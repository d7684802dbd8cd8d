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

// One colour component from gamma to linear space and back (the sRGB curve
// below 1; a plain power of 2.2 above it).
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);
