/*
 * Finds, opens and decodes GI data files, turning a hash and a kind into a path and the file's
 * bytes into a solver or engine object. The public readers differ in extension and decoding
 * lambda, and share ReadGIDataFile, which opens the file, wraps it in a FenraGeoStream and runs
 * the lambda. While the lambda runs, a thread-local name marks the file, and LogGeoMessage adds it
 * to messages raised on that thread. Objects returned through the out parameter belong to the
 * caller.
 */
#include "Runtime/GI/Enlighten/GIDataFiles.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/GI/MetaPass.h"
#include "Runtime/Utilities/HexString.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr const char* kArchivePrefix = "archive:/";

// The GI data file this thread is reading, named in the solver's messages.
thread_local const char* t_FileBeingRead = nullptr;

// Opens the file, reads its object with read and closes it; false (logged unless quiet) when it fails.
template<typename Object, typename ReadObject>
bool ReadGIDataFile(Object*& out, const core::string& folder, const Hash128& hash, const core::string& extension,
                    bool quiet, ReadObject read)
{
    const core::string relative = GetGIDataFileRelativePath(hash, extension.c_str());
    File file;
    // When the file can't be opened, out keeps whatever value the caller gave it.
    if (!OpenGIDataFile(file, folder, relative, quiet))
        return false;
    FenraGeoStream stream(file);
    // This points into the local string, so it must be cleared before the function returns, or a
    // later message would read freed memory.
    t_FileBeingRead = relative.c_str();
    out = read(stream);
    t_FileBeingRead = nullptr;
    file.Close();
    if (out == nullptr && !quiet)
    {
        ErrorString(FormatString("Failed reading from: '%s'.\n", relative.c_str()));
        return false;
    }
    return true;
}

core::string SolverExtension(const char* kind, int solverType)
{
    // Solver types -1 and 5 share a name, so both give "iws.neo" for the kind "iws" and open the
    // same file.
    return core::string(kind) + "." + GetSolverTypeName(solverType);
}
}  // namespace

// FenraGeoStream -------------------------------------------------------------------------------------

size_t FenraGeoStream::Read(void* destination, size_t size, size_t count)
{
    // Tests the product before forming it: size 8 with count 2^61 would wrap to 0 and pass for an
    // empty read. The result is either the full count or 0, never a partial count, and once m_Good
    // is false nothing in the class sets it back.
    if (size != 0 && uint64_t(count) > UINT64_MAX / uint64_t(size))
    {
        m_Good = false;
        return 0;
    }
    const uint64_t length = uint64_t(size) * uint64_t(count);
    if (length == 0)
        return 0;
    // The first pass tries the page already held and loads another if that misses; the second
    // tries the fresh page. A range that still doesn't fit falls through to the direct read.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        // Written so that no sum wraps: a position may be anywhere a file's offsets sent it.
        if (m_Position >= m_BufferStart && length <= m_BufferLength &&
            m_Position - m_BufferStart <= m_BufferLength - length)
        {
            std::memcpy(destination, m_Buffer + (m_Position - m_BufferStart), size_t(length));
            m_Position += length;
            return count;
        }
        // Pages start at multiples of 4096. At position 5000 the page starts at 4096 and 3192
        // bytes remain in it, so a read of 3000 loads the page while one of 3500 goes direct. A
        // small read that straddles two pages, such as 8 bytes at 4092, goes direct too.
        const uint64_t page = m_Position - m_Position % kPageSize;
        if (attempt == 1 || length > kPageSize - (m_Position - page))
            break;
        const uint64_t got = m_File->ReadAt(page, m_Buffer, kPageSize);
        if (got == 0)
        {
            m_BufferLength = 0;
            m_Good = false;
            return 0;
        }
        m_BufferStart = page;
        // Near the end of the file this may be less than a page. With 904 bytes held from 4096, a
        // read of 100 at 4950 fails the range test on the second pass and is left to the direct
        // loop.
        m_BufferLength = got;
    }
    // Past one page: straight from the file.
    uint64_t done = 0;
    // ReadAt may return less than was asked, so the loop goes on until the length is met or
    // nothing more comes. A failure here leaves m_Position past the bytes already copied, unlike a
    // failed page load, which doesn't move it.
    while (done < length)
    {
        const uint64_t piece = std::min(length - done, kLargestPiece);
        const uint64_t got = m_File->ReadAt(m_Position, static_cast<uint8_t*>(destination) + done, piece);
        if (got == 0)
        {
            m_Good = false;
            return 0;
        }
        done += got;
        m_Position += got;
    }
    m_End = true;
    return count;
}

bool FenraGeoStream::SetPosition(uint64_t position)
{
    // Accepts any position, even past the end, and leaves the page alone; the next Read or Write
    // decides whether the page still serves.
    m_Position = position;
    return true;
}

bool FenraGeoStream::FlushWriteBuffer()
{
    // An empty page counts as success, so Write can call this before anything has been gathered.
    // On failure the bytes stay in the page.
    if (m_BufferLength == 0)
        return true;
    // The file is written in order: the page goes where the file stands.
    if (m_File->GetPosition() != m_BufferStart || !m_File->Write(m_Buffer, m_BufferLength))
        return false;
    m_BufferLength = 0;
    return true;
}

size_t FenraGeoStream::Write(const void* source, size_t size, size_t count)
{
    const uint64_t length = uint64_t(size) * uint64_t(count);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        // The position may lie inside the gathered bytes or exactly at their end, but not beyond,
        // since that would leave a gap of undefined bytes in the page.
        if (m_Position >= m_BufferStart && m_Position - m_BufferStart <= m_BufferLength &&
            length <= kPageSize - (m_Position - m_BufferStart))
        {
            std::memcpy(m_Buffer + (m_Position - m_BufferStart), source, size_t(length));
            // Overwriting earlier bytes must not shorten the page: with 100 bytes gathered, 4
            // bytes written at offset 10 keep the length at 100, while 4 at offset 98 make it 102.
            m_BufferLength = std::max(m_BufferLength, m_Position + length - m_BufferStart);
            m_Position += length;
            return count;
        }
        if (attempt == 1)
            break;
        if (!FlushWriteBuffer())
        {
            m_Good = false;
            return 0;
        }
        // The emptied page starts at the current position, not at a multiple of 4096 as in Read,
        // so the second pass accepts any length up to a full page.
        m_BufferStart = m_Position;
    }
    // Larger than a page: straight to the file.
    const auto* bytes = static_cast<const uint8_t*>(source);
    uint64_t done = 0;
    while (done < length)
    {
        // Pieces are at most 0x20000000 bytes (512 MiB), so 1.5 GiB goes out in three. The page
        // was flushed above, which keeps the file's bytes in order.
        const uint64_t piece = std::min(length - done, kLargestPiece);
        // The file's own position must match the stream's; after a SetPosition that jumped
        // elsewhere this fails instead of writing at the wrong offset.
        if (m_File->GetPosition() != m_Position || !m_File->Write(bytes + done, piece))
        {
            m_Good = false;
            return 0;
        }
        done += piece;
        m_Position += piece;
    }
    return count;
}

// Paths ----------------------------------------------------------------------------------------------

const char* GetSolverTypeName(int solverType)
{
    switch (solverType)
    {
        case -1:
        case 5: return "neo";
        case 0: return "ref";
        case 1: return "sse";
        default: return "nil";
    }
}

core::string GetGIDataFileRelativePath(const Hash128& hash, const char* extension)
{
    const core::string hex = Hash128ToHexString(hash);
    // The first two hex digits name the subfolder, which spreads the files over at most 256
    // folders.
    return hex.substr(0, 2) + "/" + hex + "." + extension;
}

core::string MakeGIDataFilePath(const core::string& folder, const core::string& relativePath)
{
    const core::string joined = AppendPathName(folder, relativePath);
    return IsAbsoluteFilePath(folder) ? joined : PathToAbsolutePath(joined);
}

bool OpenGIDataFile(File& file, const core::string& folder, const core::string& relativePath, bool quiet)
{
    core::string path = MakeGIDataFilePath(folder, relativePath);
    bool opened = file.Open(path, kFilePermissionRead);
    if (!opened && std::strncmp(folder.c_str(), kArchivePrefix, std::strlen(kArchivePrefix)) == 0)
    {
        // Drops the last two components of the folder and adds "Lightmaps": "archive:/a/b/c"
        // becomes "archive:/a/Lightmaps". As path is reassigned, the error below names the last
        // place tried.
        const core::string fallback =
            AppendPathName(DeleteLastPathNameComponent(DeleteLastPathNameComponent(folder)), "Lightmaps");
        path = MakeGIDataFilePath(fallback, relativePath);
        opened = file.Open(path, kFilePermissionRead);
    }
    if (!opened && !quiet)
        ErrorString(FormatString("Failed opening GI file at relative path: '%s'. Absolute path: '%s'.\n",
                                 relativePath.c_str(), path.c_str()));
    return opened;
}

// Readers --------------------------------------------------------------------------------------------

bool ReadInputWorkspaceFile(gisolver::InputWorkspace*& out, const core::string& folder, const Hash128& hash,
                            int solverType, bool quiet)
{
    // The -1 is passed to the kit as it is; the solver type only chooses the file name here.
    return ReadGIDataFile(out, folder, hash, SolverExtension("iws", solverType), quiet,
                          [](FenraGeoStream& stream) { return gisolver::ReadInputWorkspace(stream, -1); });
}

bool ReadRadSystemCoreFile(gisolver::RadSystemCore*& out, const core::string& folder, const Hash128& hash,
                           int solverType, bool quiet)
{
    return ReadGIDataFile(out, folder, hash, SolverExtension("rsc", solverType), quiet,
                          [](FenraGeoStream& stream) { return gisolver::ReadRadSystemCore(stream, gisolver::kSection4); });
}

bool ReadRadProbeSetCoreFile(gisolver::RadProbeSetCore*& out, const core::string& folder, const Hash128& hash,
                             int solverType, bool quiet)
{
    return ReadGIDataFile(out, folder, hash, SolverExtension("rpc", solverType), quiet,
                          [](FenraGeoStream& stream) { return gisolver::ReadRadProbeSetCore(stream, -1); });
}

bool ReadVisibilityDataFile(void*& out, const core::string& folder, const Hash128& hash, bool quiet)
{
    return ReadGIDataFile(out, folder, hash, "vis", quiet,
                          [](FenraGeoStream& stream) { return gisolver::ReadVisibilityData(stream); });
}

bool ReadClusterAlbedoFile(gisolver::ClusterAlbedoWorkspaceMaterialData*& out, const core::string& folder,
                           const Hash128& hash, bool quiet)
{
    return ReadGIDataFile(out, folder, hash, "caw", quiet, [](FenraGeoStream& stream) {
        return gisolver::ReadClusterAlbedoWorkspaceMaterialData(stream);
    });
}

bool ReadRGBXTextureFile(gisolver::GeoRGBXTexture*& out, const core::string& folder, const Hash128& hash, bool quiet)
{
    return ReadGIDataFile(out, folder, hash, "rgb", quiet, [](FenraGeoStream& stream) {
        gisolver::GeoRGBXTexture* texture = gisolver::GeoRGBXTexture::Create();
        // A texture whose Load failed is released here, because the caller is handed null and
        // could not free it.
        if (texture != nullptr && !texture->Load(stream, -1))
        {
            texture->Release();
            texture = nullptr;
        }
        return texture;
    });
}

bool ReadChartMapFile(GIChartMap*& out, const core::string& folder, const Hash128& hash, bool quiet)
{
    return ReadGIDataFile(out, folder, hash, "ecm", quiet, [](FenraGeoStream& stream) {
        GIChartMap* map = FENRA_NEW(GIChartMap, kMemGI)();
        // ReadChartMap may leave the map partly filled when it fails, so the whole object is
        // destroyed rather than returned.
        if (!ReadChartMap(stream, *map))
        {
            DestroyChartMap(map);
            map = nullptr;
        }
        return map;
    });
}

bool ReadProbeSetPositionsFile(ProbeSetPositions*& out, const core::string& folder, const Hash128& hash, bool quiet)
{
    return ReadGIDataFile(out, folder, hash, "pos", quiet, [](FenraGeoStream& stream) {
        ProbeSetPositions* positions = FENRA_NEW(ProbeSetPositions, kMemGI)();
        // As with chart maps, a failed read destroys the object, and null reports the failure to
        // ReadGIDataFile.
        if (!ReadProbeSetPositions(stream, *positions))
        {
            DestroyProbeSetPositions(positions);
            positions = nullptr;
        }
        return positions;
    });
}

bool ReadChartMap(gisolver::IGeoInputStream& stream, GIChartMap& map)
{
    // The sizes come from the file, so they are checked before anything is allocated. The product
    // is taken in 64 bits, where 65536 x 65536 can't overflow, and capped at 2^26 IDs, or 256 MiB
    // at 4 bytes each: 8192 x 8192 just passes, 8192 x 8193 fails.
    int32_t width = 0, height = 0;
    if (stream.Read(&width, 4, 1) != 1 || stream.Read(&height, 4, 1) != 1 || width < 0 || height < 0 ||
        int64_t(width) * int64_t(height) > (int64_t(1) << 26))
        return false;
    map.width = width;
    map.height = height;
    map.chartIDs.resize_uninitialized(size_t(width) * size_t(height));
    // The array was sized without being initialised, so its contents mean nothing if this read
    // fails. An empty map succeeds without a read.
    return map.chartIDs.empty() || stream.Read(map.chartIDs.data(), 4, map.chartIDs.size()) == map.chartIDs.size();
}

bool ReadProbeSetPositions(gisolver::IGeoInputStream& stream, ProbeSetPositions& positions)
{
    uint32_t count = 0;
    // At most 2^24 records of 16 bytes, 256 MiB, so a damaged count can't ask for an unbounded
    // allocation.
    if (stream.Read(&count, 4, 1) != 1 || count > (1u << 24))
        return false;
    positions.records.reserve(count);
    positions.records.resize_uninitialized(count);
    return count == 0 || stream.Read(positions.records.data(), sizeof(ProbeSetPositions::Record), count) == count;
}

void DestroyChartMap(GIChartMap* map)
{
    // Must use the same memory label, kMemGI, that the map was created with; null is accepted.
    if (map != nullptr)
        FENRA_DELETE(map, kMemGI);
}

void DestroyProbeSetPositions(ProbeSetPositions* positions)
{
    if (positions != nullptr)
        FENRA_DELETE(positions, kMemGI);
}

void LogGeoMessage(int, const char* message)
{
    // The name is thread-local, so a message raised on another thread during a read is logged
    // without a file.
    if (t_FileBeingRead != nullptr)
        ErrorString(FormatString("%s (reading the GI file '%s')", message, t_FileBeingRead));
    else
        ErrorString(message);
}
