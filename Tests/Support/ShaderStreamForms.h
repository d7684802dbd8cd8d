#pragma once

// The stream form of a Shader object as a data builder writes it, with the
// program data of some platforms: each platform's unpacked data (a blob
// directory, then the blobs) as one LZ4 block of the shared compressed blob.
// The engine's own write stores no program data, so tests and fuzz seeds
// write shaders with blobs through this.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/PPtr.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Shaders/Serialized/SerializedShader.h"
#include "Runtime/Utilities/Compression.h"

struct ShaderPlatformProgramData
{
    uint32_t platform;
    // Unpacked data: a blob count, offset and length pairs, the blobs.
    std::vector<uint8_t> data;
};

// The unpacked data of the blobs: the count, each blob's (offset, length), then the blobs in order.
inline std::vector<uint8_t> MakeShaderProgramData(const std::vector<std::vector<uint8_t>>& blobs)
{
    std::vector<uint8_t> data;
    auto word = [&data](uint32_t value) {
        for (int i = 0; i < 4; ++i)
            data.push_back(uint8_t(value >> (8 * i)));
    };
    word(uint32_t(blobs.size()));
    uint32_t offset = uint32_t(4 + 8 * blobs.size());
    for (const std::vector<uint8_t>& blob : blobs)
    {
        word(offset);
        word(uint32_t(blob.size()));
        offset += uint32_t(blob.size());
    }
    for (const std::vector<uint8_t>& blob : blobs)
        data.insert(data.end(), blob.begin(), blob.end());
    return data;
}

// The five program arrays of a Shader's stored form.
struct ShaderProgramLists
{
    dynamic_array<uint32_t> platforms{kMemTempAlloc};
    dynamic_array<uint32_t> offsets{kMemTempAlloc};
    dynamic_array<uint32_t> compressedLengths{kMemTempAlloc};
    dynamic_array<uint32_t> decompressedLengths{kMemTempAlloc};
    dynamic_array<uint8_t> compressedBlob{kMemTempAlloc};
};

// Each platform's data compressed as one LZ4 block, one after the other.
inline ShaderProgramLists PackShaderPrograms(const std::vector<ShaderPlatformProgramData>& platforms)
{
    ShaderProgramLists lists;
    Lz4Compressor compressor;
    for (const ShaderPlatformProgramData& entry : platforms)
    {
        const size_t at = lists.compressedBlob.size();
        uint64_t room = uint64_t(compressor.GetMaxCompressedSize(int32_t(entry.data.size())));
        lists.compressedBlob.resize_fill(at + room, 0);
        compressor.Compress(entry.data.data(), entry.data.size(), lists.compressedBlob.data() + at, room);
        lists.compressedBlob.resize_uninitialized(at + room);
        lists.platforms.push_back(entry.platform);
        lists.offsets.push_back(uint32_t(at));
        lists.compressedLengths.push_back(uint32_t(room));
        lists.decompressedLengths.push_back(uint32_t(entry.data.size()));
    }
    return lists;
}

// The Shader's stream bytes: name, parsed form, the five program arrays, no dependencies, the baked flag.
inline dynamic_array<uint8_t> WriteShaderStream(const char* name, SerializedShader& parsedForm, ShaderProgramLists& lists,
                                                bool baked = true)
{
    dynamic_array<PPtr<Object>> dependencies(kMemTempAlloc);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer transfer;
    transfer.GetCachedWriter().InitWrite(sink);
    core::string objectName(name, kMemTempAlloc);
    transfer.Transfer(objectName, "m_Name");
    parsedForm.TransferStreamWrite(transfer);
    transfer.Transfer(lists.platforms, "platforms", kAlignBytesFlag);
    transfer.Transfer(lists.offsets, "offsets", kAlignBytesFlag);
    transfer.Transfer(lists.compressedLengths, "compressedLengths", kAlignBytesFlag);
    transfer.Transfer(lists.decompressedLengths, "decompressedLengths", kAlignBytesFlag);
    transfer.Transfer(lists.compressedBlob, "compressedBlob", kAlignBytesFlag);
    transfer.Transfer(dependencies, "m_Dependencies", kAlignBytesFlag);
    transfer.Transfer(baked, "m_ShaderIsBaked", kAlignBytesFlag);
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

inline dynamic_array<uint8_t> WriteShaderStream(const char* name, SerializedShader& parsedForm,
                                                const std::vector<ShaderPlatformProgramData>& platforms)
{
    ShaderProgramLists lists = PackShaderPrograms(platforms);
    return WriteShaderStream(name, parsedForm, lists);
}
