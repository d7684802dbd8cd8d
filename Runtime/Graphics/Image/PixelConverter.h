#pragma once

// Row conversion between CPU image formats: a pair of formats resolves once
// to a direct row kernel, or to two kernels through ARGB32 with a scratch row.

#include <cstdint>

#include "Runtime/GfxDevice/TextureFormat.h"

// Converts count pixels of one row.
using RowConvertFunction = void (*)(void* destination, const void* source, int count);

// The direct kernel of a pair, or null when the pair has none. Integer pairs
// without one go through ARGB32; every pair of float formats, and float
// to and from ARGB32, has one.
RowConvertFunction FindDirectRowConverter(TextureFormat source, TextureFormat destination);

class PixelConverter
{
public:
    // Logs "Remapping between formats %d -> %d is not supported" when the
    // pair has no conversion; IsValid then answers false.
    PixelConverter(TextureFormat source, TextureFormat destination);
    ~PixelConverter();
    PixelConverter(const PixelConverter&) = delete;
    PixelConverter& operator=(const PixelConverter&) = delete;

    bool IsValid() const { return m_Direct != nullptr || m_ToIntermediate != nullptr; }
    void ConvertRow(void* destination, const void* source, int count);

private:
    RowConvertFunction m_Direct = nullptr;
    // Two steps: source to ARGB32 into the scratch row, then to the destination.
    RowConvertFunction m_ToIntermediate = nullptr;
    RowConvertFunction m_FromIntermediate = nullptr;
    uint8_t* m_Scratch = nullptr;
    int m_ScratchPixels = 0;
};

// Whether the pair converts at all, without logging.
bool CanConvertPixels(TextureFormat source, TextureFormat destination);
