#pragma once

// The GI data files of a scene: one file per precomputed object, named after
// the 128-bit hash of its data inside the scene's GI data folder
// ("3f/3fa2....iws.neo"), opened through the engine's file system and read
// by the solver kit through FenraGeoStream, a paged stream over the open
// file. One reader per kind; each logs what fails and closes its file on
// every path. Main thread.

#include <cstdint>

#include "Platform/GISolver/GeoData.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Utilities/Hash128.h"

class File;
struct GIChartMap;

// A stream over one open file: reads come from one buffered 4096-byte page
// where they fit, larger ones straight from the file; writes gather in the
// page until it must be flushed. It neither flushes nor closes at its end.
class FenraGeoStream : public gisolver::IGeoStream
{
public:
    explicit FenraGeoStream(File& file) : m_File(&file) {}
    ~FenraGeoStream() override {}

    size_t Read(void* destination, size_t size, size_t count) override;
    uint64_t GetPosition() const override { return m_Position; }
    bool SetPosition(uint64_t position) override;
    bool IsEof() const override { return m_End; }
    bool IsOk() const override { return m_Good; }
    size_t Write(const void* source, size_t size, size_t count) override;

    static constexpr uint64_t kPageSize = 4096;
    static constexpr uint64_t kLargestPiece = 0x20000000;

private:
    bool FlushWriteBuffer();

    File* m_File;
    bool m_Good = true;
    bool m_End = false;
    uint64_t m_Position = 0;
    uint64_t m_BufferStart = 0;
    uint64_t m_BufferLength = 0;
    uint8_t m_Buffer[kPageSize];
};

// 16-byte probe positions (label DynamicArray).
struct ProbeSetPositions
{
    struct Record
    {
        float values[4];
    };
    dynamic_array<Record> records{kMemDynamicArray};
};

// "neo" for -1 and 5, "ref" for 0, "sse" for 1, "nil" otherwise.
const char* GetSolverTypeName(int solverType);
// "xx/<hash hex>.<extension>".
core::string GetGIDataFileRelativePath(const Hash128& hash, const char* extension);
// The folder and the relative path joined with one "/", made absolute by the file system when it is not.
core::string MakeGIDataFilePath(const core::string& folder, const core::string& relativePath);
// Opens the file for reading, for an "archive:/" folder also in its "Lightmaps" fallback; logged unless quiet.
bool OpenGIDataFile(File& file, const core::string& folder, const core::string& relativePath, bool quiet);

bool ReadInputWorkspaceFile(gisolver::InputWorkspace*& out, const core::string& folder, const Hash128& hash,
                            int solverType, bool quiet);
bool ReadRadSystemCoreFile(gisolver::RadSystemCore*& out, const core::string& folder, const Hash128& hash,
                           int solverType, bool quiet);
bool ReadRadProbeSetCoreFile(gisolver::RadProbeSetCore*& out, const core::string& folder, const Hash128& hash,
                             int solverType, bool quiet);
bool ReadVisibilityDataFile(void*& out, const core::string& folder, const Hash128& hash, bool quiet);
bool ReadClusterAlbedoFile(gisolver::ClusterAlbedoWorkspaceMaterialData*& out, const core::string& folder,
                           const Hash128& hash, bool quiet);
bool ReadRGBXTextureFile(gisolver::GeoRGBXTexture*& out, const core::string& folder, const Hash128& hash, bool quiet);
bool ReadChartMapFile(GIChartMap*& out, const core::string& folder, const Hash128& hash, bool quiet);
bool ReadProbeSetPositionsFile(ProbeSetPositions*& out, const core::string& folder, const Hash128& hash, bool quiet);

// The chart map and probe positions as their files hold them (the data builder writes them too).
bool ReadChartMap(gisolver::IGeoInputStream& stream, GIChartMap& map);
bool ReadProbeSetPositions(gisolver::IGeoInputStream& stream, ProbeSetPositions& positions);
void DestroyChartMap(GIChartMap* map);
void DestroyProbeSetPositions(ProbeSetPositions* positions);

// Routes the kit's reports to the central log (installed with the realtime GI manager).
void LogGeoMessage(int type, const char* message);
