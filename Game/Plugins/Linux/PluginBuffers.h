#pragma once

// The native side of the plug-ins' variable-length results: the bytes are
// copied into a buffer allocated with malloc, which the managed caller frees
// with free after copying it; an empty result allocates nothing and leaves
// the out-pointer as it was. Values are written little-endian.

#include <cstdint>
#include <string>
#include <vector>

class PluginBufferWriter
{
public:
    void Int16(int16_t value);
    void Int32(int32_t value);
    void Float(float value);
    void Bytes(const std::string& bytes);
    // The buffer's length; 0 when nothing was written.
    int32_t Return(uint8_t** out) const;

private:
    std::vector<uint8_t> m_Bytes;
};
