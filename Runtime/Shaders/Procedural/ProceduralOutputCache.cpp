/*
 * Keeps generated texture outputs on disk, so that a material whose inputs are unchanged can load
 * them instead of generating them again. LoadOutputsFromCache runs first and fills the outputs it
 * can read, noting their package UIDs in a set. SaveOutputsToCache later takes the same set and
 * writes just the outputs that did not come from disk. Both find the folder through the material's
 * hash and keep an item info list of the files in it, and both delete the folder when that list
 * ends up empty. The record's flags decide whether either of them does anything.
 */
#include "Runtime/Shaders/Procedural/ProceduralOutputCache.h"

#include <algorithm>
#include <cstring>

#include "Platform/Host/PlatformFolders.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/CachingManager.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Graphics/Image/ImageSizes.h"
#include "Runtime/Utilities/Compression.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/SubstanceLinking.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Stores the low byte first by shifting, so the file does not depend on the machine's byte order.
// 512 in two bytes becomes 0x00, 0x02; bits above the requested bytes are dropped.
void PutLittleEndian(uint8_t* at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

// The inverse of PutLittleEndian. Each byte is widened to unsigned before the shift, because a top
// byte of 0x80 or more would otherwise reach the sign bit of an int.
uint32_t GetLittleEndian(const uint8_t* at, int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= uint32_t(at[i]) << (8 * i);
    return value;
}

// Only a cache that is open has room to give; without one the files are written uncounted.
bool MakeRoomInCache(int64_t bytes)
{
    Cache* cache = GetCachingManager().GetCurrentCache();
    return cache == nullptr || cache->FreeSpace(bytes);
}
}

core::string GetProceduralCacheFolderName(const Hash128& hash)
{
    core::string name;
    for (uint8_t byte : hash.bytes)
        name += IntToString(byte);
    return name;
}

core::string GetProceduralCacheFilePath(const core::string& folder, uint32_t packageUID)
{
    return folder + FormatString("/%u.cache", packageUID);
}

bool WriteProceduralCacheFile(const core::string& path, int32_t engineFormat, int32_t uploadState,
                              const ProceduralGeneratedOutput& output)
{
    // Reporting success for a kept file lets the caller go on listing it in the item info.
    if (IsExistingFile(path) && (uploadState == 3 || uploadState == 4))
        return true;
    const ProceduralOutputDescriptor& descriptor = output.descriptor;
    // The resolved count is used for the size computation alone; the header keeps the descriptor's
    // own value, so a 0 is stored as 0. For 256 by 256 a 0 resolves to 9 levels.
    const int mipCount = descriptor.mipCount != 0 ? descriptor.mipCount
                                                  : CalculateMipMapCount3D(descriptor.width, descriptor.height, 1);
    const uint64_t uncompressedSize = CalculateImageMipMapSize(descriptor.width, descriptor.height,
                                                               TextureFormat(engineFormat), mipCount);
    // The size comes from the dimensions and format, and the pixel buffer may be longer, in which
    // case just its first part is stored. The INT32_MAX limit is needed because the LZ4 bound
    // below takes a signed 32-bit length.
    if (uncompressedSize == 0 || uncompressedSize > output.pixels.size() || uncompressedSize > INT32_MAX)
    {
        ErrorString("Error while writing compressed cache data");
        return false;
    }
    File file;
    if (!file.Open(path, kFilePermissionWrite))
        return false;

    // The file is open for writing from here on, so each early exit closes it first. What is left
    // on disk after a failure is deleted by SaveOutputsToCache.
    const Lz4Compressor compressor;
    const int32_t worstCase = compressor.GetMaxCompressedSize(int32_t(uncompressedSize));
    dynamic_array<uint8_t> block(kMemTempAlloc);
    if (worstCase <= 0)
    {
        ErrorString(FormatString("Could not allocate %d bytes for cache data compression", worstCase).c_str());
        file.Close();
        return false;
    }
    block.resize_uninitialized(size_t(worstCase));
    // Goes into Compress as the capacity of the block and comes back as the number of bytes used,
    // which is what the header and the second write need.
    uint64_t compressedSize = block.size();
    if (!compressor.Compress(output.pixels.data(), uncompressedSize, block.data(), compressedSize))
    {
        ErrorString("LZ4 compression failure during cache data compression");
        file.Close();
        return false;
    }
    // Room is requested after compression because the real size is known only then. A block of
    // 1000 bytes asks for 1020, header included.
    if (!MakeRoomInCache(int64_t(compressedSize) + kProceduralCacheHeaderSize))
    {
        file.Close();
        return false;
    }

    // Zeroed first, so the padding byte at offset 11 has a fixed value.
    uint8_t header[kProceduralCacheHeaderSize] = {};
    PutLittleEndian(header, kProceduralCacheMagic, 4);
    PutLittleEndian(header + 4, descriptor.width, 2);
    PutLittleEndian(header + 6, descriptor.height, 2);
    header[8] = descriptor.kitFormat;
    header[9] = descriptor.kept;
    header[10] = descriptor.mipCount;
    PutLittleEndian(header + 12, uint32_t(compressedSize), 4);
    PutLittleEndian(header + 16, uint32_t(uncompressedSize), 4);
    const bool written = compressedSize != 0 && file.Write(header, sizeof(header)) &&
                         file.Write(block.data(), compressedSize);
    // Closed whether or not the writes succeeded, and a failed close counts as a failed write.
    const bool closed = file.Close();
    if (!written || !closed)
    {
        ErrorString("Error while writing compressed cache data");
        return false;
    }
    PlatformHost::SetExcludedFromBackup(path.c_str(), true);
    return true;
}

// Works in local buffers and assigns the output only after the block has decompressed to the
// promised size, so every failure leaves the caller's output as it was.
bool ReadProceduralCacheFile(const core::string& path, ProceduralGeneratedOutput& output)
{
    File file;
    if (!file.Open(path, kFilePermissionRead))
        return false;
    uint8_t header[kProceduralCacheHeaderSize];
    const bool headerRead = file.ReadAt(0, header, sizeof(header)) == sizeof(header);
    // The sizes fall back to 0 after a short read, so the uninitialized header bytes are never
    // interpreted.
    const uint32_t compressedSize = headerRead ? GetLittleEndian(header + 12, 4) : 0;
    const uint32_t uncompressedSize = headerRead ? GetLittleEndian(header + 16, 4) : 0;
    // An LZ4 block expands at most 255 times: a larger claim is damage, refused before allocating.
    if (!headerRead || GetLittleEndian(header, 4) != kProceduralCacheMagic || compressedSize == 0 ||
        uncompressedSize == 0 || uint64_t(uncompressedSize) > uint64_t(compressedSize) * 255 ||
        GetFileLength(path) != uint64_t(compressedSize) + kProceduralCacheHeaderSize)
    {
        file.Close();
        return false;
    }
    dynamic_array<uint8_t> block(kMemTempAlloc);
    dynamic_array<uint8_t, 16> pixels(kMemSubstance);
    block.resize_uninitialized(compressedSize);
    pixels.resize_uninitialized(uncompressedSize);
    if (file.ReadAt(kProceduralCacheHeaderSize, block.data(), compressedSize) != compressedSize)
    {
        file.Close();
        return false;
    }
    file.Close();
    uint64_t consumed = compressedSize;
    // Passed in as the capacity and returned as the count produced. A block that expands to fewer
    // bytes than the header promises is rejected, since the tail of the pixels would be
    // uninitialized.
    uint64_t produced = uncompressedSize;
    const Lz4Decompressor decompressor;
    if (!decompressor.Decompress(block.data(), consumed, pixels.data(), produced) || produced != uncompressedSize)
        return false;
    output.pixels = std::move(pixels);
    output.descriptor.width = uint16_t(GetLittleEndian(header + 4, 2));
    output.descriptor.height = uint16_t(GetLittleEndian(header + 6, 2));
    output.descriptor.kitFormat = header[8];
    output.descriptor.kept = header[9];
    output.descriptor.mipCount = header[10];
    return true;
}

// The cache of a material's outputs ----------------------------------------------------------------

namespace
{
bool IsCacheBehavior(const SubstanceRequestData& record)
{
    return record.m_LoadingBehavior == kProceduralLoadingCache ||
           record.m_LoadingBehavior == kProceduralLoadingDoNothingAndCache;
}

// The package UID is the upper half of the 64-bit texture UID: 0x0000002A00000007 gives 42, and so
// the file "42.cache".
uint32_t PackageUID(const ProceduralOutputRecord& output)
{
    return uint32_t(output.textureUID >> 32);
}

// Removes the first match and does nothing when the path is not listed, so callers need not check
// beforehand.
void RemoveListed(dynamic_array<core::string>& list, const core::string& path)
{
    const auto found = std::find(list.begin(), list.end(), path);
    if (found != list.end())
        list.erase(found);
}
}

// Uses the current cache when there is one and the general caching folder otherwise. Callers must
// handle an empty result, which both functions below treat as having no cache.
core::string GetProceduralCacheFolder(const SubstanceRequestData& record)
{
    const core::string name = GetProceduralCacheFolderName(record.m_Hash);
    if (Cache* cache = GetCachingManager().GetCurrentCache())
        return cache->GetItemPath(name, true);
    return GetCachingFolder(name, true);
}

// True means that every output with a texture ID was read. On false, some outputs may still have
// been filled in and entered in the cached set, so the caller has to look at that set to see which
// ones remain to be generated.
bool LoadOutputsFromCache(SubstanceRequestData& record, SubstanceGeneratedOutputs& outputs, SubstanceUIDSet& cached)
{
    if (!IsCacheBehavior(record) || (record.m_Flags & kProceduralInputsChangedSinceCache) != 0)
        return false;
    const core::string folder = GetProceduralCacheFolder(record);
    dynamic_array<core::string> list(kMemSubstance);
    if (folder.empty() || !ReadItemInfo(folder, nullptr, &list) || list.empty())
        return false;
    bool all = true;
    for (const ProceduralOutputRecord& output : record.outputs)
    {
        // An output without a texture has nowhere to put its pixels, so it is skipped without
        // making the result incomplete.
        if (output.textureID == 0)
            continue;
        const core::string path = GetProceduralCacheFilePath(folder, PackageUID(output));
        ProceduralGeneratedOutput read;
        if (ReadProceduralCacheFile(path, read))
        {
            cached.insert(PackageUID(output));
            outputs[output.textureID] = std::move(read);
            continue;
        }
        // An unreadable file has to go: WriteProceduralCacheFile keeps an existing file for a
        // baked or generated texture, so a damaged one would otherwise never be replaced.
        DeleteFileOrDirectory(path, false);
        RemoveListed(list, path);
        all = false;
    }
    if (list.empty())
    {
        DeleteFileOrDirectory(folder, true);
        return false;
    }
    // One time value serves both the item info and the cache entry, so the two agree on when the
    // folder was last used.
    const int64_t now = GetCacheTimeNow();
    WriteItemInfo(folder, list, now);
    if (Cache* cache = GetCachingManager().GetCurrentCache())
        cache->UpdateEntryTime(folder, now);
    return all;
}

void SaveOutputsToCache(SubstanceRequestData& record, const SubstanceGeneratedOutputs& outputs,
                        const SubstanceUIDSet& cached)
{
    // Nothing is saved when the outputs are already cached, or when the inputs have changed since,
    // as the files would then not belong to the state the hash names.
    if (!IsCacheBehavior(record) ||
        (record.m_Flags & (kProceduralOutputsCached | kProceduralInputsChangedSinceCache)) != 0)
        return;
    const core::string folder = GetProceduralCacheFolder(record);
    if (folder.empty())
        return;
    dynamic_array<core::string> list(kMemSubstance);
    // Starts from the files already listed, so those loaded earlier stay in the list and in the
    // size counted below. A failed read is no error here, as a new folder has no list yet.
    ReadItemInfo(folder, nullptr, &list);
    for (const auto& [textureID, output] : outputs)
    {
        const ProceduralOutputRecord* found = nullptr;
        for (const ProceduralOutputRecord& each : record.outputs)
        {
            if (each.textureID == textureID)
                found = &each;
        }
        // Skips outputs that have no record and those that were just read from this folder.
        if (found == nullptr || cached.count(PackageUID(*found)) != 0)
            continue;
        const core::string path = GetProceduralCacheFilePath(folder, PackageUID(*found));
        if (!WriteProceduralCacheFile(path, found->engineFormat, found->uploadState, output))
        {
            // Removes whatever a failed write left behind and unlists it, so the item info names
            // no partial file.
            DeleteFileOrDirectory(path, false);
            RemoveListed(list, path);
        }
        else if (std::find(list.begin(), list.end(), path) == list.end())
        {
            list.push_back(path);
        }
    }
    if (list.empty())
    {
        DeleteFileOrDirectory(folder, true);
        return;
    }
    // The folder is the cache's item: its size is the files' lengths.
    if (Cache* cache = GetCachingManager().GetCurrentCache())
    {
        int64_t bytes = 0;
        for (const core::string& path : list)
            bytes += int64_t(GetFileLength(path));
        cache->AddEntry(folder, bytes);
    }
    WriteItemInfo(folder, list, GetCacheTimeNow());
    // Makes later saves return at once while the flag stays set. It is reached when at least one
    // file is listed, even if another output could not be written.
    record.m_Flags |= kProceduralOutputsCached;
}
