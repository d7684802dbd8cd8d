/*
 * Translates between the mixer kit and the engine in both directions. Kit result codes come in and
 * leave as text, log lines or a set-up error kept on the manager, while constant tables of
 * callbacks go out so that the kit can allocate memory, read files and start an output through
 * engine code. An open file travels through the kit as an opaque handle to a heap-allocated
 * accessor, from FileOpen until FileClose deletes it.
 */
#include "Modules/Audio/Public/MixerGlue.h"

#include <cstring>

#include "Modules/Audio/Public/AudioManager.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr int kMixerErrorCount = 96;
constexpr size_t kKitAlignment = 16;

// Indexed by result code. Codes the kit never answers keep a placeholder.
const char* ErrorTextAt(int32_t result)
{
    // The texts are literals, so callers may keep the pointer; several end in a space, which log
    // lines show too.
    switch (result)
    {
    case 0: return "No errors.";
    case 10: return "No free voice could be allocated for this sound. ";
    case 19: return "Error loading file. ";
    case 20: return "Couldn't perform seek operation.  This is a limitation of the medium (ie netstreams) or the file format. ";
    case 22: return "End of file unexpectedly reached while trying to read essential data (truncated data?). ";
    case 23: return "File not found. ";
    case 25: return "Unsupported file or audio format. ";
    case 33: return "An error occured that wasn't supposed to.  Contact support. ";
    case 37: return "An invalid parameter was passed to this function. ";
    case 43: return "Not enough memory or resources. ";
    case 54: return "Operation could not be performed because specified sound/DSP connection is not ready. ";
    case 60: return "Error initializing output device. ";
    case 80: return "A command issued was not supported by this object.  Possibly a plugin without certain callbacks specified. ";
    default: return "Unused result code. ";
    }
}
}

const char* GetMixerErrorText(int32_t result)
{
    // Both bounds matter because the code is signed: 23 gives "File not found. ", 50 the
    // placeholder, and 96 or -1 "Unknown error."
    return result >= 0 && result < kMixerErrorCount ? ErrorTextAt(result) : "Unknown error.";
}

void CheckFMODResult(int32_t result, const char* sourceFile, int line, const char* callText)
{
    if (result == 0)
        return;
    core::string message = FormatString("%s(%d) : Error executing %s (%s)", sourceFile, line, callText, GetMixerErrorText(result));
    ReportLogMessage(message.c_str(), 0, "", 0, kLogModeError, 0);
}

bool CheckFMODInitStep(AudioManager& manager, int32_t result, const char* messagePrefix)
{
    if (result == 0)
        return true;
    // The manager gets the bare text and the code; the prefix goes only into the log line.
    manager.SetLastSetupError(GetMixerErrorText(result), result);
    core::string message = core::string(messagePrefix) + GetMixerErrorText(result);
    ReportLogMessage(message.c_str(), 0, "", 0, kLogModeError, 0);
    return false;
}

MemLabelId GetMixerMemoryLabel(uint32_t memoryType)
{
    // Compares whole values, not bits: 0x00010004 is masked to 4 and gets the sample label, while
    // 3 matches no case and falls to the general one.
    switch (memoryType & 0xffffu)
    {
    case 1:
    case 2: return kMemFMODStream;
    case 4: return kMemFMODSample;
    case 8: return kMemFMODExtraDSP;
    default: return kMemFMOD;
    }
}

namespace
{
void* MixerAllocate(unsigned int size, uint32_t memoryType)
{
    return FENRA_MALLOC_ALIGNED(GetMixerMemoryLabel(memoryType), size, kKitAlignment);
}

void* MixerReallocate(void* block, unsigned int size, uint32_t memoryType)
{
    return FENRA_REALLOC_ALIGNED(GetMixerMemoryLabel(memoryType), block, size, kKitAlignment);
}

void MixerFree(void* block, uint32_t memoryType)
{
    // The label is worked out again from the type, so it matches the allocation's label only if
    // the kit passes the same type for the block.
    FENRA_FREE(GetMixerMemoryLabel(memoryType), block);
}

// On success the kit holds the accessor through *handle and gives it back to FileClose; on failure
// the accessor is deleted and neither output is written.
MixerKit::MixerResult FileOpen(const char* name, int, unsigned int* fileSize, void** handle, void**)
{
    FileAccessor* file = FENRA_NEW(FileAccessor, kMemAudio)();
    if (file == nullptr)
        return MixerKit::kResultMemory;
    if (name == nullptr || !file->Open(PathToAbsolutePath(name).c_str(), kFilePermissionRead))
    {
        FENRA_DELETE(file, kMemAudio);
        return MixerKit::kResultFileNotFound;
    }
    // A 5 GiB file is reported as 4294967295 bytes; a bare cast would wrap it to 1073741824.
    const uint64_t size = file->Size();
    // The kit counts bytes in 32 bits.
    *fileSize = size > 0xffffffffu ? 0xffffffffu : static_cast<unsigned int>(size);
    *handle = file;
    return MixerKit::kResultOk;
}

MixerKit::MixerResult FileClose(void* handle, void*)
{
    if (handle == nullptr)
        return MixerKit::kResultFileBad;
    auto* file = static_cast<FileAccessor*>(handle);
    // The accessor is deleted even when closing fails, so the handle is dead after this call; the
    // result is saved first for the answer.
    const bool closed = file->Close();
    FENRA_DELETE(file, kMemAudio);
    return closed ? MixerKit::kResultOk : MixerKit::kResultFileBad;
}

MixerKit::MixerResult FileRead(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead, void*)
{
    if (handle == nullptr)
        return MixerKit::kResultInternal;
    uint64_t read = 0;
    if (!static_cast<FileAccessor*>(handle)->Read(size, buffer, &read))
        return MixerKit::kResultFileBad;
    *bytesRead = static_cast<unsigned int>(read);
    // A short read still delivers its bytes: with 4096 asked for and 1000 left, *bytesRead is 1000
    // and the answer is end of data.
    return read < size ? MixerKit::kResultFileEndOfData : MixerKit::kResultOk;
}

MixerKit::MixerResult FileSeek(void* handle, unsigned int position, void*)
{
    if (handle == nullptr)
        return MixerKit::kResultInternal;
    return static_cast<FileAccessor*>(handle)->Seek(position, kFileOriginBegin) ? MixerKit::kResultOk
                                                                               : MixerKit::kResultFileBad;
}

constexpr const char* kAudioRendererName = "FenraAudioRenderer";
AudioRendererOutput s_AudioRendererOutput;

MixerKit::MixerResult RendererDriverCount(int* count)
{
    *count = 1;
    return MixerKit::kResultOk;
}

MixerKit::MixerResult RendererDriverName(int, char* name, int nameLength)
{
    if (name != nullptr && nameLength > 0)
    {
        // strncpy adds no terminator when it fills the space, so the last byte is set by hand: a
        // nameLength of 6 yields "Fenra".
        std::strncpy(name, kAudioRendererName, static_cast<size_t>(nameLength) - 1);
        name[nameLength - 1] = '\0';
    }
    return MixerKit::kResultOk;
}

MixerKit::MixerResult RendererInit(void* outputState, int rate, int channels, MixerKit::SoundFormat* format)
{
    // Opens no device: it records the kit's values, replacing those of an earlier start, and asks
    // for float samples.
    s_AudioRendererOutput = AudioRendererOutput{outputState, rate, channels};
    *format = MixerKit::kFormatPCMFloat;
    return MixerKit::kResultOk;
}

constexpr MixerKit::OutputDescription kAudioRendererDescription{MixerKit::kOutputPluginVersion, &RendererDriverCount,
                                                                &RendererDriverName, &RendererInit};
constexpr MixerKit::MemoryHooks kMemoryHooks{&MixerAllocate, &MixerReallocate, &MixerFree};
constexpr MixerKit::FileHooks kFileHooks{&FileOpen, &FileClose, &FileRead, &FileSeek};
}

const MixerKit::MemoryHooks& GetMixerMemoryHooks()
{
    return kMemoryHooks;
}

const MixerKit::FileHooks& GetMixerFileHooks()
{
    return kFileHooks;
}

const MixerKit::OutputDescription& GetAudioRendererDescription()
{
    return kAudioRendererDescription;
}

const AudioRendererOutput& GetAudioRendererOutput()
{
    return s_AudioRendererOutput;
}
