/*
 * Keeps the global textures in one process-wide array, searched linearly by name id. Setting
 * replaces a matching entry or appends one, so an id occurs at most once. The record is created by
 * the first set.
 */
#include "Runtime/Shaders/GlobalShaderProperties.h"

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Initialization/RuntimeStatic.h"

namespace
{
struct GlobalTexture
{
    int nameID;
    TextureID texture;
    int dimension;
};

struct GlobalShaderProperties
{
    dynamic_array<GlobalTexture> textures{kMemShader};

    // The pointer leads into the array, so a later push_back can invalidate it.
    GlobalTexture* Find(int nameID)
    {
        for (GlobalTexture& entry : textures)
        {
            if (entry.nameID == nameID)
                return &entry;
        }
        return nullptr;
    }
};

RuntimeStatic<GlobalShaderProperties> s_GlobalProperties(kMemShader, "Shaders", "GlobalShaderProperties",
                                                         kRuntimeStaticCreateOnFirstUse);
}

void SetGlobalShaderTexture(int nameID, TextureID texture, int dimension)
{
    GlobalShaderProperties& properties = s_GlobalProperties.Get();
    if (GlobalTexture* entry = properties.Find(nameID))
        *entry = {nameID, texture, dimension};
    else
        properties.textures.push_back({nameID, texture, dimension});
}

bool GetGlobalShaderTexture(int nameID, TextureID* texture, int* dimension)
{
    // A lookup before any set finds no record and creates none; on failure both outputs stay
    // untouched.
    GlobalShaderProperties* properties = s_GlobalProperties.GetIfExists();
    const GlobalTexture* entry = properties != nullptr ? properties->Find(nameID) : nullptr;
    if (entry == nullptr)
        return false;
    *texture = entry->texture;
    *dimension = entry->dimension;
    return true;
}
