#pragma once

// Inputs for the codec tests and benchmarks: compressible sample bytes, and
// liblzma's encoder writing the properties header followed by raw LZMA data.

#include <cstdint>
#include <lzma.h>
#include <vector>

// Words of a small vocabulary in an order from a fixed generator: text-like
// data with matches near and far.
inline std::vector<uint8_t> MakeSampleBytes(size_t size)
{
    static const char* const kWords[] = {"board ", "slope ", "wing ", "suit ", "jump ", "flip ",
                                         "ridge ", "snow ",  "drift ", "air ", "trick ", "grind "};
    std::vector<uint8_t> bytes;
    bytes.reserve(size + 8);
    uint32_t state = 12345;
    while (bytes.size() < size)
    {
        state = state * 1103515245u + 12345u;
        const char* word = kWords[(state >> 16) % 12];
        for (const char* c = word; *c != '\0'; ++c)
            bytes.push_back(static_cast<uint8_t>(*c));
        if ((state >> 8) % 7 == 0)
            bytes.push_back(static_cast<uint8_t>(state >> 24));
    }
    bytes.resize(size);
    return bytes;
}

// Properties header and raw LZMA data, with or without the end mark; empty on failure.
inline std::vector<uint8_t> EncodeLzma(const std::vector<uint8_t>& data, bool withEndMark, uint32_t preset = 6)
{
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, preset))
        return {};
    options.ext_flags = withEndMark ? LZMA_LZMA1EXT_ALLOW_EOPM : 0;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

    std::vector<uint8_t> encoded(5 + data.size() + data.size() / 2 + 1024);
    lzma_filter headerFilter = {LZMA_FILTER_LZMA1, &options};
    if (lzma_properties_encode(&headerFilter, encoded.data()) != LZMA_OK)
        return {};

    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK)
        return {};
    stream.next_in = data.data();
    stream.avail_in = data.size();
    stream.next_out = encoded.data() + 5;
    stream.avail_out = encoded.size() - 5;
    lzma_ret result = lzma_code(&stream, LZMA_FINISH);
    size_t written = encoded.size() - 5 - stream.avail_out;
    lzma_end(&stream);
    if (result != LZMA_STREAM_END)
        return {};
    encoded.resize(5 + written);
    return encoded;
}
