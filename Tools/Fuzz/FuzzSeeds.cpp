// Writes the seed corpora of the fuzz targets with the engine's own writers:
// a few valid serialized files (with and without type trees, with external
// references), archives of each block layout holding them, the stored
// vertex data of a one-stream and a two-stream layout, crunch containers of
// each native block format, and compressed blocks for the decoders.
//
//     FuzzSeeds <corpus folder>
// fills <corpus folder>/SerializedFile, ArchiveHeader, VertexData, DecrunchTexture and TextureDecoder.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Crunch/CrunchKit.h"
#include "Runtime/Files/Archive/ArchiveStorageWriter.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/SerializedFileWriter.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Tools/Fuzz/FuzzSupport.h"

namespace
{
// Classes whose default objects make up the serialized-file seeds.
constexpr const char* kSeedClasses[] = {"GameObject",   "Transform",  "RectTransform", "TimeManager",
                                        "InputManager", "TagManager", "BuildSettings", "PreloadData"};

template<typename Bytes>
bool WriteSeed(const std::filesystem::path& path, const Bytes& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

struct SerializedSeed
{
    const char* name;
    SerializedFileWriter::TypeTreeMode mode;
    bool externals;
};
constexpr SerializedSeed kSerializedSeeds[] = {
    {"types.serialized", SerializedFileWriter::kWriteTypeTrees, false},
    {"plain.serialized", SerializedFileWriter::kWithoutTypeTrees, false},
    {"externals.serialized", SerializedFileWriter::kWriteTypeTrees, true},
};

struct ArchiveSeed
{
    const char* name;
    ArchiveWriterSettings settings;
};
const ArchiveSeed kArchiveSeeds[] = {
    {"stored.archive", {.blockCompression = kCompressionNone, .blockInfoCompression = kCompressionNone}},
    {"lz4.archive", {.blockCompression = kCompressionLz4, .blockSize = 4096}},
    {"lzma-at-end.archive", {.blockCompression = kCompressionLzma, .blockInfoAtEnd = true}},
    {"streamed.archive", {.blockCompression = kCompressionLzma, .streamedBlocks = true}},
};

// The stream form of vertex data with position, normal, colour and texture coordinates.
bool WriteVertexDataSeed(const std::filesystem::path& path, const VertexStreamsLayout& streams)
{
    VertexData data;
    data.Resize(3, 0x0F, 0, streams, kDefaultVertexChannelFormats);
    for (uint64_t i = 0; i < data.GetDataSize(); ++i)
        data.GetData()[i] = uint8_t(i * 13);
    dynamic_array<uint8_t> bytes(kMemSerialization);
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer write;
    write.GetCachedWriter().InitWrite(sink);
    data.Transfer(write);
    return write.GetCachedWriter().CompleteWriting() && WriteSeed(path, bytes);
}

// Crunch containers (the decrunch fuzzer's first two bytes select the
// caller's arguments: 1 takes them from the record) and decoder inputs
// (format index, sides, pitch and row padding, then blocks).
bool WriteTextureSeeds(const std::filesystem::path& root)
{
    const std::filesystem::path crunchFolder = root / "DecrunchTexture";
    const std::filesystem::path decoderFolder = root / "TextureDecoder";
    std::filesystem::create_directories(crunchFolder);
    std::filesystem::create_directories(decoderFolder);
    bool ok = true;
    struct CrunchSeed
    {
        const char* name;
        uint32_t format, bytesPerBlock, side, levels, faces;
    };
    const CrunchSeed crunchSeeds[] = {
        {"dxt1.crn", 0, 8, 16, 5, 1}, {"etc-cube.crn", 10, 8, 8, 4, 6}, {"etc2a.crn", 12, 16, 32, 2, 1}};
    for (const CrunchSeed& seed : crunchSeeds)
    {
        CrunchTextureInfo info;
        info.width = info.height = seed.side;
        info.levels = seed.levels;
        info.faces = seed.faces;
        info.bytesPerBlock = seed.bytesPerBlock;
        info.userData0 = 1;
        info.format = seed.format;
        std::vector<uint8_t> native(size_t(seed.side) * seed.side * seed.faces * seed.bytesPerBlock);
        for (size_t i = 0; i < native.size(); ++i)
            native[i] = uint8_t(i * 131 + i / 7);
        std::vector<uint8_t> bytes = {1, 0};
        const std::vector<uint8_t> container = CrunchPackTexture(info, native.data(), native.size());
        bytes.insert(bytes.end(), container.begin(), container.end());
        ok = !container.empty() && WriteSeed(crunchFolder / seed.name, bytes) && ok;
    }
    for (uint8_t formatIndex = 0; formatIndex < 30; ++formatIndex)
    {
        std::vector<uint8_t> bytes = {formatIndex, 15, 15, 0, 0, 3};
        for (int i = 0; i < 16 * 16; ++i)
            bytes.push_back(uint8_t(i * 37 + formatIndex));
        ok = WriteSeed(decoderFolder / ("format" + std::to_string(formatIndex)), bytes) && ok;
    }
    return ok;
}
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: FuzzSeeds <corpus folder>\n");
        return 2;
    }
    InitializeQuietRuntime();
    RegisterAllClasses();
    GetClassTypeRegistry().AssignRuntimeTypeIndices();

    std::vector<Object*> objects;
    for (const char* className : kSeedClasses)
    {
        const ClassTypeRecord* record = GetClassTypeRegistry().FindByName(className);
        Object* object = record != nullptr ? Object::ProduceObject(*record, record, 0, kMemBaseObject, kCreateObjectDefault)
                                           : nullptr;
        if (object == nullptr)
        {
            std::fprintf(stderr, "FuzzSeeds: no object of class %s\n", className);
            return 1;
        }
        object->ResetToDefaults();
        objects.push_back(object);
    }
    std::vector<WritableObject> writables;
    for (Object* object : objects)
        writables.emplace_back(*object);

    const std::filesystem::path root = argv[1];
    const std::filesystem::path serializedFolder = root / "SerializedFile";
    const std::filesystem::path archiveFolder = root / "ArchiveHeader";
    std::filesystem::create_directories(serializedFolder);
    std::filesystem::create_directories(archiveFolder);

    bool ok = true;
    ArchiveStorageWriter archive;
    for (const SerializedSeed& seed : kSerializedSeeds)
    {
        SerializedFileWriter writer(seed.mode);
        for (size_t i = 0; i < writables.size(); ++i)
            writer.AddObject(static_cast<int64_t>(i + 1), writables[i]);
        if (seed.externals)
        {
            writer.AddExternalReference("library/default resources");
            writer.AddExternalReference("sharedassets0.assets");
        }
        dynamic_array<uint8_t> bytes(kMemSerialization);
        ok = writer.Write(bytes) && WriteSeed(serializedFolder / seed.name, bytes) && ok;
        archive.AddFile((std::string("data/") + seed.name).c_str(), bytes.data(), bytes.size());
    }
    for (const ArchiveSeed& seed : kArchiveSeeds)
    {
        dynamic_array<uint8_t> bytes(kMemFile);
        ok = archive.Write(seed.settings, bytes) && WriteSeed(archiveFolder / seed.name, bytes) && ok;
    }

    const std::filesystem::path vertexDataFolder = root / "VertexData";
    std::filesystem::create_directories(vertexDataFolder);
    ok = WriteVertexDataSeed(vertexDataFolder / "one-stream", kVertexStreamsDefault) && ok;
    ok = WriteVertexDataSeed(vertexDataFolder / "two-streams", kVertexStreamsSplit) && ok;
    ok = WriteTextureSeeds(root) && ok;

    for (Object* object : objects)
        DestroyObjectImmediate(object, true);
    CleanupRuntime();
    if (!ok)
        std::fprintf(stderr, "FuzzSeeds: a seed could not be written\n");
    return ok ? 0 : 1;
}
