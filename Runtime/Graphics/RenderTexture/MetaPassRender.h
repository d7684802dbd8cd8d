#pragma once

// A material's meta pass (its albedo or emission as global illumination sees
// it) rendered into an image. The lighting layer installs how the pass is
// drawn and how the read-back pixels are post-processed; until it does,
// nothing is drawn and the image takes the cleared target.

#include <cstdint>

class ImageReference;

// Draws the material's meta pass for the mode into the active render target.
using MetaPassDrawFunction = void (*)(int mode, int passFlags, const void* materialContext);
// Adjusts the read-back pixels of a width x height image.
using MetaPassPostProcessFunction = void (*)(uint8_t* pixels, int width, int height);

// Either may be null.
void SetMetaPassHooks(MetaPassDrawFunction draw, MetaPassPostProcessFunction postProcess);

// Mode 0 renders albedo (cleared to transparent black, sRGB writes), other
// modes emission (cleared to opaque black, linear, half floats). False, with the device
// untouched, when no temporary render texture of the image's size can be
// had; otherwise the result of reading the pixels back.
bool RenderMetaPassToImage(int mode, const void* materialContext, int passFlags, ImageReference& image,
                           bool postProcess);
