#pragma once

// What materials and property sheets ask of texture objects, whose class sits
// above them with the textures' code: the textures' code installs the calls
// when the runtime starts (with its texture registry); while they are null
// no texture object can exist.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Texture;

// What a property sheet stores for a texture object.
struct TextureObjectValues
{
    TextureID textureID = 0;
    int dimension = 0;
    TextureID secondaryID = 0;
    bool hasSecondarySurface = false;
    bool multisampled = false;
    int width = 0;
    int height = 0;
    float texelSizeX = 0.0f;
    float texelSizeY = 0.0f;
    int storedColorSpace = 0;
    // How the texel data is used (the first argument of GetTextureDecodeValues).
    int usageMode = 0;
};

struct TextureObjectCalls
{
    // The texture of the instance id; null without an object or for another class.
    Texture* (*find)(int instanceID);
    int (*instanceID)(const Texture& texture);
    // The texture's values with its data size (else its GPU size); false when
    // it cannot be a shader input.
    bool (*values)(const Texture& texture, bool dataSize, TextureObjectValues& values);
};

const TextureObjectCalls* GetTextureObjectCalls();
void SetTextureObjectCalls(const TextureObjectCalls* calls);
