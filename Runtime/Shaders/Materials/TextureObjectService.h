#pragma once

// What materials and property sheets ask of texture objects, whose class sits
// above them with the textures' code: the textures' code (TextureObjects,
// Runtime/Graphics/Texture.cpp) installs this service in the service registry
// when the runtime starts (with its texture registry); while it is absent no
// texture object can exist.

#include "Runtime/Core/Services/ServiceRegistry.h"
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

class TextureObjectService
{
public:
    static constexpr const char* kServiceName = "TextureObjectService";
    static constexpr bool kMayBeAbsent = true;

    virtual ~TextureObjectService() = default;

    // The texture of the instance id; null without an object or for another class.
    virtual Texture* Find(int /*instanceID*/) { return nullptr; }
    virtual int InstanceID(const Texture& /*texture*/) { return 0; }
    // The texture's values with its data size (else its GPU size); false when
    // it cannot be a shader input.
    virtual bool Values(const Texture& /*texture*/, bool /*dataSize*/, TextureObjectValues& /*values*/)
    {
        return false;
    }
};
