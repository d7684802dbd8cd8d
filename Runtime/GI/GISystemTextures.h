#pragma once

// The textures of the realtime GI systems and of their debug views, made in
// one place: a new Texture2D, named "Fenra GI (<width>x<height>)" and the
// kind's suffix, of the kind's format, HDR encoding and colour space,
// clamped, its zero pixels uploaded once, point-filtered where it holds
// per-texel data. The caller owns the texture. Main thread.

class Texture2D;

enum GISystemTextureKind
{
    kGITextureCharting = 0,
    kGITextureAlbedo = 1,
    kGITextureEmissive = 2,
    kGITextureIrradiance = 3,
    kGITextureDirectionality = 4,
    kGITextureBaked = 5,
    kGITextureBakedDirectional = 6,
    kGITextureInputWorkspace = 7,
    kGITextureBakedAlbedo = 9,
    kGITextureBakedEmissive = 10,
    kGITextureBakedCharting = 11,
    kGITextureBakedTexelValidity = 12,
};

// Null when the texture cannot be made (the caller retries later).
Texture2D* BuildSystemTexture(int width, int height, int kind);
