#pragma once

// The pixels an image input of a procedural material reads, decoded from its
// texture on the main thread when the procedural worker asks for them.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"

class ImageReference;
class Texture;

// RGBA, 8 bits a channel, rows from the top.
struct ProceduralInputImage
{
    int width = 0;
    int height = 0;
    dynamic_array<uint8_t> pixels{kMemSubstance};
};

// A normal map stored with x in alpha and y in green, unpacked in place for
// each of count RGBA pixels: red takes x, blue the z that makes the normal
// unit length, alpha becomes opaque.
void UnpackNormalMapImage(uint8_t* pixels, size_t count);
void UnpackNormalMapImage(const ImageReference& image);

// The texture's pixels (a normal map unpacked); false, with the image filled
// opaque red and the reason logged naming the material, when they cannot be
// read. A missing texture gives one red pixel without a message.
bool DecodeTextureForImageInput(Texture* texture, const char* materialName, ProceduralInputImage& image);
