/*
 * Keeps compiled SPIR-V in one file per source and stage; a lookup rebuilds the path from those
 * two strings, so there is no index to maintain. Writing puts a header before the words. Reading
 * accepts them only when the header and the SPIR-V magic number agree, and otherwise reports a
 * miss, so the caller can compile again. Both take the folder from one mutex-guarded string and do
 * nothing when it is empty. A failed write is not reported; the entry is simply absent next time.
 */
#include "Platform/MetalKit/SpirvCache.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string_view>

namespace
{
// Changes whenever what the compiler makes of a source changes (its options, the stage macros).
constexpr uint32_t kCacheFormat = 1;
constexpr uint32_t kSpirvMagic = 0x07230203;

std::mutex s_Mutex;
std::string s_Folder;

// Stored as raw bytes, so this layout is the file format: 4 + 4 + 8 + 8 + 8 = 32 bytes without
// padding, in the machine's byte order.
struct FileHeader
{
    char tag[4] = {'F', 'S', 'P', 'V'};
    uint32_t format = kCacheFormat;
    uint64_t sourceBytes = 0;
    uint64_t check = 0;
    uint64_t words = 0;
};

// FNV-1a over the source and the stage: the check held in the file, apart from the name's hash.
uint64_t Check(const std::string& source, const char* stage)
{
    uint64_t hash = 14695981039346656037ull;
    // The parts run together without a separator, so "ab" with "c" hashes like "a" with "bc"; the
    // header's sourceBytes tells those apart.
    for (std::string_view part : {std::string_view(source), std::string_view(stage)})
        for (char c : part)
            hash = (hash ^ uint8_t(c)) * 1099511628211ull;
    return hash;
}

std::filesystem::path PathOf(const std::string& folder, const std::string& source, const char* stage)
{
    // Without the shift, equal strings would cancel to 0. Two sources that still share a name are
    // told apart by the header.
    const size_t hash = std::hash<std::string_view>()(source) ^ (std::hash<std::string_view>()(stage) << 1);
    char name[64];
    std::snprintf(name, sizeof name, "%016zx-%u.spv", hash, kCacheFormat);
    return std::filesystem::path(folder) / name;
}
}

void SetSpirvCacheFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Folder = folder;
}

const std::string& GetSpirvCacheFolder()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    return s_Folder;
}

bool ReadCachedSpirv(const std::string& source, const char* stage, std::vector<uint32_t>& spirv)
{
    const std::string folder = GetSpirvCacheFolder();
    if (folder.empty())
        return false;
    std::ifstream in(PathOf(folder, source, stage), std::ios::binary);
    FileHeader header, expected;
    // The limit, 67,108,864 words or 256 MiB, is tested before the count sizes the vector, so a
    // damaged header cannot ask for a huge allocation.
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header) ||
        std::string_view(header.tag, 4) != std::string_view(expected.tag, 4) || header.format != kCacheFormat ||
        header.sourceBytes != source.size() || header.check != Check(source, stage) || header.words == 0 ||
        header.words > (64u << 20))
        return false;
    std::vector<uint32_t> words(header.words);
    if (!in.read(reinterpret_cast<char*>(words.data()), std::streamsize(words.size() * sizeof(uint32_t))) ||
        words[0] != kSpirvMagic)
        return false;
    // Reached only after all checks, so a miss leaves the caller's vector untouched.
    spirv = std::move(words);
    return true;
}

void WriteCachedSpirv(const std::string& source, const char* stage, const std::vector<uint32_t>& spirv)
{
    const std::string folder = GetSpirvCacheFolder();
    if (folder.empty() || spirv.empty())
        return;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path path = PathOf(folder, source, stage);
    // Another process may write the same file at the same time: each writes its own and renames it in place.
    const std::filesystem::path written = path.string() + "." + std::to_string(getpid()) + ".tmp";
    {
        // The enclosing block closes the stream before the rename.
        std::ofstream out(written, std::ios::binary | std::ios::trunc);
        FileHeader header;
        header.sourceBytes = source.size();
        header.check = Check(source, stage);
        header.words = spirv.size();
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(spirv.data()), std::streamsize(spirv.size() * sizeof(uint32_t)));
        if (!out.flush())
        {
            out.close();
            std::filesystem::remove(written, error);
            return;
        }
    }
    std::filesystem::rename(written, path, error);
    if (error)
        std::filesystem::remove(written, error);
}
