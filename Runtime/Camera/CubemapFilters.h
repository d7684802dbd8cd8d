#pragma once

// GPU operations on cube render textures for the reflection probes: blending
// two cubemaps into a cube render texture (with one texture twice and factor
// 1, a copy of every mip), and convolving a captured cube's mip chain into
// progressively blurrier mips, ping-ponging with a partner texture, in the
// time slices the probes schedule. Main thread.

#include <cstdint>

class RenderTexture;
class Texture;

// An end mip meaning "up to the chain's last mip", and the convolution's
// answer for a missing texture or shader.
inline constexpr uint32_t kCubemapAllMips = 0xFFFFFFFFu;
inline constexpr uint32_t kCubemapConvolveFailed = 0xFFFFFFFFu;

// Every mip of destination as a mix of a and b (factor clamped to 0..1);
// false when the blend shader is missing or an argument is null.
bool CubemapBlend(Texture* a, Texture* b, RenderTexture* destination, float factor);

// Blurs mips [startMip, endMip] of the masked faces (bits 0 to 5) of a into
// b and back. Finishing, once the last mip is within endMip, writes the
// roughness mips into a. Answers 1 when this call completed face 5's work,
// 0 otherwise, kCubemapConvolveFailed when a texture or shader is missing
// or b is smaller than a.
uint32_t CubemapConvolve(RenderTexture* a, RenderTexture* b, uint32_t faceMask, uint32_t startMip, uint32_t endMip,
                         bool finish);

// The reflection probes' CubemapFilterService over these filters (the camera class's start-up).
void InstallCubemapFilterService();
void UninstallCubemapFilterService();
// Forgets the cached materials (engine clean-up destroys them with the other objects).
void ReleaseCubemapFilterMaterials();
