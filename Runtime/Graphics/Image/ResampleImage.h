#pragma once

// Filtered resizing of a whole CPU image into another of the same format,
// through the separable resampler.

class ImageReference;

// Resizes the source into the destination (both of the source's format, one
// of 1, 3, 4, 5, 6, 8, 14, 20 and 23). Each axis uses the cubic B-spline when
// it does not shrink, else Mitchell, or its non-negative form for HDR
// formats. sRGB filters the colour channels in linear space. False, with
// nothing written, for another format or when the resampler refuses.
bool ResampleImage(const ImageReference& source, const ImageReference& destination, bool sRGB);
