#pragma once

// Copies between textures on the device without a draw (whole textures, one
// element with all mips or one mip level, a rectangle of one level), with the
// CPU copy of textures that keep their pixels (Texture2D and descendants,
// Texture2DArray, Texture3D) updated to match. Each returns true when the
// device copy was issued; every refusal is one logged error and changes nothing.

#include <cstdint>

#include "Runtime/GfxDevice/TextureFormat.h"

class Texture;

// The CPU pixels of one element: bytes from data on, in format.
struct CopyableTextureData
{
    uint8_t* data = nullptr;
    uint64_t bytes = 0;
    TextureFormat format = kTexFormatNone;
};
CopyableTextureData GetCopyableTextureData(Texture& texture, int element);

bool CopyTexture(Texture* source, Texture* destination);
bool CopyTextureElement(Texture* source, int sourceElement, Texture* destination, int destinationElement);
bool CopyTextureElementMip(Texture* source, int sourceElement, int sourceMip, Texture* destination,
                           int destinationElement, int destinationMip);
bool CopyTextureRegion(Texture* source, int sourceElement, int sourceMip, int sourceX, int sourceY, int width,
                       int height, Texture* destination, int destinationElement, int destinationMip, int destinationX,
                       int destinationY);
