/*
 * Collects values as little-endian bytes and hands the finished record out as one malloc block.
 */
#include "Game/Plugins/Linux/PluginBuffers.h"

#include <cstdlib>
#include <cstring>

namespace
{
template<class T>
void AppendLittleEndian(std::vector<uint8_t>& bytes, T value)
{
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    // The value 1 as int32_t becomes 01 00 00 00 on either kind of host.
    if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__)
        for (size_t i = sizeof(T); i > 0; --i)
            bytes.push_back(raw[i - 1]);
    else
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
}
}

void PluginBufferWriter::Int16(int16_t value)
{
    AppendLittleEndian(m_Bytes, value);
}

void PluginBufferWriter::Int32(int32_t value)
{
    AppendLittleEndian(m_Bytes, value);
}

void PluginBufferWriter::Float(float value)
{
    AppendLittleEndian(m_Bytes, value);
}

void PluginBufferWriter::Bytes(const std::string& bytes)
{
    m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end());
}

int32_t PluginBufferWriter::Return(uint8_t** out) const
{
    // On 0 *out is left untouched, so the caller must check the count before reading it.
    if (m_Bytes.empty() || out == nullptr)
        return 0;
    // The copy belongs to the caller and outlives the writer; it must be released with free.
    auto* buffer = static_cast<uint8_t*>(std::malloc(m_Bytes.size()));
    if (buffer == nullptr)
        return 0;
    std::memcpy(buffer, m_Bytes.data(), m_Bytes.size());
    *out = buffer;
    return static_cast<int32_t>(m_Bytes.size());
}
