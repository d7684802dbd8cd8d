/*
 * Checks the layer between the FMOD mixer kit and the engine: result codes turned into texts, call
 * checks that log, setup checks that remember a failure, and the memory and file hooks handed to
 * the kit. The error texts run through the first three tests, since the log lines and the stored
 * setup error are built from them. No test here wakes the audio manager, so this layer has to work
 * before a mixer is started. The hook tests call the function tables directly, the way the kit
 * would.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/MixerGlue.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
TEST(MixerGlue, ErrorTextsByResultCode)
{
    struct Row
    {
        int32_t result;
        const char* text;
    };
    // The trailing spaces are part of the texts and reappear in log messages. Codes without a text
    // of their own, including negative ones, share one fallback.
    for (const Row& row : {Row{0, "No errors."}, Row{19, "Error loading file. "}, Row{23, "File not found. "},
                           Row{37, "An invalid parameter was passed to this function. "},
                           Row{54, "Operation could not be performed because specified sound/DSP connection is not ready. "},
                           Row{96, "Unknown error."}, Row{1000, "Unknown error."}, Row{-1, "Unknown error."}})
    {
        SCOPED_TRACE(row.result);
        EXPECT_STREQ(GetMixerErrorText(row.result), row.text);
    }
}

TEST(MixerGlue, ACallCheckLogsOneErrorLineWithTheCallTextAndGoesOn)
{
    LogCapture log;
    CheckFMODResult(0, "Modules/Audio/Public/AudioManager", 12, "m_FMODSystem->update()");
    EXPECT_TRUE(log.GetEntries().empty());
    CheckFMODResult(37, "Modules/Audio/Public/AudioManager", 12, "m_FMODSystem->update()");
    CheckFMODResult(96, "Modules/Audio/Public/AudioClip", 3, "x()");
    // Three checks but two entries: the successful one logs nothing, so the entry for 37 comes
    // first.
    ASSERT_EQ(log.GetEntries().size(), 2u);
    EXPECT_EQ(log.GetEntries()[0].message, "Modules/Audio/Public/AudioManager(12) : Error executing m_FMODSystem->update() "
                                           "(An invalid parameter was passed to this function. )");
    EXPECT_EQ(log.GetEntries()[1].message, "Modules/Audio/Public/AudioClip(3) : Error executing x() (Unknown error.)");
}

TEST(MixerGlue, ASetupStepCheckKeepsTheLastFailureUntilTheNextOne)
{
    ScopedManager<AudioManager> manager{kAudioManagerSlot};
    LogCapture log;
    EXPECT_TRUE(CheckFMODInitStep(*manager, 0, "FMOD failed to set DSP Buffer size ... "));
    EXPECT_FALSE(CheckFMODInitStep(*manager, 37, "FMOD failed to set DSP Buffer size ... "));
    EXPECT_TRUE(log.HasMessage("FMOD failed to set DSP Buffer size ... An invalid parameter was passed to this function. "));
    // A later success returns true but does not clear the stored error, so 37 can still be read
    // after the whole setup has run.
    EXPECT_TRUE(CheckFMODInitStep(*manager, 0, "next ... "));
    EXPECT_EQ(manager->GetLastSetupErrorCode(), 37);
    EXPECT_EQ(manager->GetLastSetupErrorText(), "An invalid parameter was passed to this function. ");
    EXPECT_FALSE(CheckFMODInitStep(*manager, 120, "other ... "));
    EXPECT_EQ(manager->GetLastSetupErrorCode(), 120);
    EXPECT_EQ(manager->GetLastSetupErrorText(), "Unknown error.");
}

TEST(MixerGlue, MemoryTypesMapToTheirLabelsByTheLow16Bits)
{
    struct Row
    {
        uint32_t type;
        MemLabelId label;
    };
    // 0x10004 keeps 4 in its low 16 bits and so gets the sample label. 3 is matched as a whole
    // value, not as 1 and 2 combined, and falls to the general label.
    for (const Row& row : {Row{1, kMemFMODStream}, Row{2, kMemFMODStream}, Row{3, kMemFMOD}, Row{4, kMemFMODSample},
                           Row{0x10004, kMemFMODSample}, Row{5, kMemFMOD}, Row{8, kMemFMODExtraDSP}, Row{9, kMemFMOD},
                           Row{0, kMemFMOD}})
    {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(GetMixerMemoryLabel(row.type).identifier, row.label.identifier);
    }
    const MixerKit::MemoryHooks& hooks = GetMixerMemoryHooks();
    void* block = hooks.allocate(24, 4);
    ASSERT_NE(block, nullptr);
    // Even a 24-byte request must start on a 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    // Growing may move the block, so the returned pointer replaces the old one and is the one
    // freed.
    block = hooks.reallocate(block, 4096, 4);
    ASSERT_NE(block, nullptr);
    hooks.free(block, 4);
}

TEST(MixerGlue, FileHooksReadThroughTheEngineFilesAndAnswerTheKitsCodes)
{
    TemporaryFolder folder;
    const std::string path = folder / "sound.bin";
    // The unnamed stream closes at the end of this statement, so all ten bytes are on disk before
    // the open.
    std::ofstream(path, std::ios::binary) << "0123456789";
    const MixerKit::FileHooks& files = GetMixerFileHooks();

    unsigned int size = 0;
    void* handle = nullptr;
    void* userData = nullptr;
    EXPECT_EQ(files.open((folder / "missing.bin").c_str(), 0, &size, &handle, &userData), MixerKit::kResultFileNotFound);
    ASSERT_EQ(files.open(path.c_str(), 0, &size, &handle, &userData), MixerKit::kResultOk);
    EXPECT_EQ(size, 10u);

    LogCapture log;
    char buffer[16] = {};
    unsigned int read = 0;
    EXPECT_EQ(files.seek(handle, 6, nullptr), MixerKit::kResultOk);
    // From offset 6 of 10 bytes only 4 are left for a request of 8. The short read reports end of
    // data, yet still delivers those bytes and their count, and logs nothing.
    EXPECT_EQ(files.read(handle, buffer, 8, &read, nullptr), MixerKit::kResultFileEndOfData);
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(std::string(buffer, read), "6789");
    EXPECT_TRUE(log.GetEntries().empty());
    EXPECT_EQ(files.close(handle, nullptr), MixerKit::kResultOk);

    // A null handle is answered with a code rather than dereferenced, and close uses a different
    // code from read and seek.
    EXPECT_EQ(files.read(nullptr, buffer, 1, &read, nullptr), MixerKit::kResultInternal);
    EXPECT_EQ(files.seek(nullptr, 0, nullptr), MixerKit::kResultInternal);
    EXPECT_EQ(files.close(nullptr, nullptr), MixerKit::kResultFileBad);
}
}
