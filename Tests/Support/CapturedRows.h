#pragma once

// A screen capture's pixels kept top-down, whichever way up the capture hands its rows over.

#include <cstdint>
#include <cstring>
#include <vector>

inline void AssignTopDownRows(std::vector<uint8_t>& frame, const uint8_t* rgba, int width, int height, bool bottomUp)
{
    const size_t rowBytes = size_t(width) * 4;
    frame.resize(rowBytes * size_t(height));
    for (int row = 0; row < height; ++row)
        std::memcpy(frame.data() + size_t(row) * rowBytes, rgba + size_t(bottomUp ? height - 1 - row : row) * rowBytes,
                    rowBytes);
}
