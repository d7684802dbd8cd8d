/*
 * Drives the preferences through their public setters and getters, then through the file they are
 * kept in. Changes live in memory until PlayerPrefsSync writes them, and UsePlayerPrefsFile reads
 * a file in again, so the two together stand for a restart of the player. Further tests plant
 * damaged, stale or unusual files before that read and check what is kept, moved aside, removed or
 * logged. The last test feeds text straight to the parser, with no file involved.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefsFile.h"
#include "Tests/Support/LogCapture.h"

namespace
{
namespace fs = std::filesystem;

// Gives each test an empty folder named after the process id, so test processes running side by
// side do not share files. The config subfolder is not created here; tests that write the file by
// hand before any sync have to create it themselves.
class PlayerPrefsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = fs::temp_directory_path() / ("fenra-prefs-" + std::to_string(::getpid()));
        fs::remove_all(m_Folder);
        m_File = m_Folder / "config" / "PlayerPrefs";
        UsePlayerPrefsFile(m_File.c_str());
    }
    void TearDown() override
    {
        // Points the preferences at another path before the folder with the test's file is
        // deleted.
        UsePlayerPrefsFile((m_Folder / "unused").c_str());
        fs::remove_all(m_Folder);
    }
    // Writes the pending changes and reads the file back, as a new launch would.
    void Relaunch()
    {
        PlayerPrefsSync();
        UsePlayerPrefsFile(m_File.c_str());
    }

    fs::path m_Folder;
    fs::path m_File;
};

TEST_F(PlayerPrefsTest, ValuesReadBackOnlyAsTheirOwnType)
{
    PlayerPrefs::SetInt("int", -5);
    PlayerPrefs::SetFloat("float", 1.5f);
    // The text holds newlines, quotes and a line resembling the file's own end line. It survives
    // only because the file stores lengths and does not search for delimiters.
    PlayerPrefs::SetString("text", "x\n\"end 0\"\n\xe2\x82\xac");
    PlayerPrefsSetApplicationFlag("flag", true);
    // The first round reads the values from memory, the second reads them after a trip through the
    // file.
    for (int launch = 0; launch < 2; ++launch)
    {
        EXPECT_EQ(PlayerPrefs::GetInt("int", 0), -5);
        // Numbers are not converted between types: the stored -5 read as a float gives the default
        // 2.5, not -5.0.
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("int", 2.5f), 2.5f);
        EXPECT_EQ(PlayerPrefs::GetString("int", "d"), "d");
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("float", 0), 1.5f);
        EXPECT_EQ(PlayerPrefs::GetInt("float", 3), 3);
        EXPECT_EQ(PlayerPrefs::GetString("text", ""), "x\n\"end 0\"\n\xe2\x82\xac");
        EXPECT_EQ(PlayerPrefs::GetInt("text", 4), 4);
        // A flag that other code stored reads as an integer.
        EXPECT_EQ(PlayerPrefs::GetInt("flag", 7), 1);
        EXPECT_TRUE(PlayerPrefs::HasKey("flag"));
        EXPECT_FALSE(PlayerPrefs::HasKey("missing"));
        EXPECT_EQ(PlayerPrefs::GetInt("missing", 9), 9);
        Relaunch();
    }
}

TEST_F(PlayerPrefsTest, AtSignAndUnderscoreNameOneKey)
{
    // Both spellings reach one stored value, so two keys that differ only in this character
    // overwrite each other, and deleting one deletes both.
    PlayerPrefs::SetInt("user@host", 11);
    EXPECT_EQ(PlayerPrefs::GetInt("user_host", 0), 11);
    EXPECT_TRUE(PlayerPrefs::HasKey("user@host"));
    EXPECT_TRUE(PlayerPrefs::HasKey("user_host"));
    PlayerPrefs::DeleteKey("user_host");
    EXPECT_FALSE(PlayerPrefs::HasKey("user@host"));
}

TEST_F(PlayerPrefsTest, KeysAreDataNotFileNames)
{
    PlayerPrefs::SetString("../../escape", "v");
    PlayerPrefs::SetString("/etc/passwd", "v");
    Relaunch();
    EXPECT_EQ(PlayerPrefs::GetString("../../escape", ""), "v");
    // Slashes and dots in a key must not turn into paths: after two such keys the folder still
    // holds just the one preferences file.
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(m_Folder))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);
}

TEST_F(PlayerPrefsTest, DeleteAllRemovesValuesOfOtherCodeToo)
{
    // Stored through the application's function and not through PlayerPrefs, yet DeleteAll takes
    // it as well.
    PlayerPrefsSetApplicationString("language", "en");
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetString("b", "2");
    PlayerPrefs::DeleteAll();
    Relaunch();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_FALSE(PlayerPrefs::HasKey("language"));
}

TEST_F(PlayerPrefsTest, DamagedFileIsLoggedAndMovedAside)
{
    PlayerPrefs::SetInt("kept", 1);
    PlayerPrefsSync();
    std::string whole;
    {
        std::ifstream in(m_File);
        std::stringstream text;
        text << in.rdbuf();
        whole = text.str();
    }
    {
        std::ofstream out(m_File, std::ios::trunc);
        // With one entry the file ends in "end 1" and a newline. Cutting three bytes leaves a bare
        // "end" without its count, so the entry itself is intact but the file is refused as a
        // whole.
        out << whole.substr(0, whole.size() - 3);
    }
    // The capture has to exist before the file is read, as the message is logged during that read.
    LogCapture log("PlayerPrefs");
    UsePlayerPrefsFile(m_File.c_str());
    EXPECT_TRUE(log.HasMessage("is damaged"));
    EXPECT_FALSE(PlayerPrefs::HasKey("kept"));
    EXPECT_TRUE(fs::exists(m_File.string() + ".corrupt"));
    // Moving the damaged file aside frees the name, so new values can be stored and read back.
    PlayerPrefs::SetInt("new", 2);
    Relaunch();
    EXPECT_EQ(PlayerPrefs::GetInt("new", 0), 2);
}

TEST_F(PlayerPrefsTest, EveryDamagedFileIsKeptUnderItsOwnNumber)
{
    fs::create_directories(m_File.parent_path());
    LogCapture log("PlayerPrefs");
    for (const char* damage : {"first damage", "second damage", "third damage"})
    {
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the next line reads it.
        std::ofstream(m_File, std::ios::trunc) << damage;
        UsePlayerPrefsFile(m_File.c_str());
    }
    const std::pair<std::string, std::string> kept[] = {
        {".corrupt", "first damage"}, {".corrupt.1", "second damage"}, {".corrupt.2", "third damage"}};
    for (const auto& [suffix, contents] : kept)
    {
        std::ifstream in(m_File.string() + suffix);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), contents) << suffix;
        EXPECT_TRUE(log.HasMessage("it was moved to " + m_File.string() + suffix)) << suffix;
    }
    // The damaged file is moved, not copied, and reading it does not create a fresh one in its
    // place.
    EXPECT_FALSE(fs::exists(m_File));
}

TEST_F(PlayerPrefsTest, WithAThousandDamagedCopiesTheNextIsKeptAndOnlyTheNewestTenRemain)
{
    fs::create_directories(m_File.parent_path());
    const std::string file = m_File.string();
    std::ofstream(file + ".corrupt") << "oldest damage";
    // Hard links give 999 more names to one file. They also share its modification time, so the
    // age of a copy can be told only from its number.
    for (int number = 1; number < 1000; ++number)
        fs::create_hard_link(file + ".corrupt", file + ".corrupt." + std::to_string(number));
    std::ofstream(m_File) << "latest damage";
    LogCapture log("PlayerPrefs");
    UsePlayerPrefsFile(m_File.c_str());
    // There are 1000 old copies, the unnumbered one and 1 to 999, and the new one gets number
    // 1000. Of these 1001 the newest ten, 991 to 1000, stay; the unnumbered one and 1 to 990 go,
    // which makes 991 removed.
    EXPECT_TRUE(log.HasMessage("it was moved to " + file + ".corrupt.1000; 991 older damaged copies were removed, the newest 10 are kept"));
    std::ifstream kept(file + ".corrupt.1000");
    std::stringstream text;
    text << kept.rdbuf();
    EXPECT_EQ(text.str(), "latest damage");
    EXPECT_TRUE(fs::exists(file + ".corrupt.991"));
    EXPECT_FALSE(fs::exists(file + ".corrupt.990"));
    EXPECT_FALSE(fs::exists(file + ".corrupt"));
}

// Stored values that no getter can give: another type, an integer beyond 32
// bits, a key with a NUL byte that no key can name. Each reads as the
// default, as before, but now with a warning, once per stored value.
TEST_F(PlayerPrefsTest, AValueAGetterCannotGiveReadsAsTheDefaultWithOneWarning)
{
    // The table is turned into file text directly, because PlayerPrefs has no setter for a 64-bit
    // integer. In each value the type letter decides which of the last three fields counts:
    // integer, float or text.
    PlayerPrefsTable table;
    table.insert("asText", PlayerPrefsValue{kPlayerPrefsStringType, true, 0, 0.0, "500"});
    table.insert("asFloat", PlayerPrefsValue{'f', true, 0, 500.0, core::string()});
    table.insert("largest", PlayerPrefsValue{'q', true, INT64_MAX, 0.0, core::string()});
    table.insert("smallest", PlayerPrefsValue{'q', true, INT64_MIN, 0.0, core::string()});
    // The explicit length of 6 keeps the trailing NUL in the key; without it the key would be
    // plain "coins".
    table.insert(core::string("coins\0", 6), PlayerPrefsValue{'q', true, 500, 0.0, core::string()});
    fs::create_directories(m_File.parent_path());
    const core::string text = WritePlayerPrefsText(table);
    std::ofstream(m_File).write(text.c_str(), std::streamsize(text.size()));
    LogCapture log("PlayerPrefs");
    UsePlayerPrefsFile(m_File.c_str());
    EXPECT_TRUE(log.HasMessage("the stored key \"coins\\0\" holds a NUL byte"));
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 3), 3);

    for (int read = 0; read < 2; ++read)
    {
        EXPECT_EQ(PlayerPrefs::GetInt("asText", 3), 3);
        EXPECT_EQ(PlayerPrefs::GetInt("asFloat", 3), 3);
        EXPECT_EQ(PlayerPrefs::GetInt("largest", 3), 3) << "not wrapped to -1";
        // Cut to 32 bits the smallest value would be 0, which the default of 3 tells apart.
        EXPECT_EQ(PlayerPrefs::GetInt("smallest", 3), 3);
        EXPECT_EQ(PlayerPrefs::GetFloat("largest", 2.5f), 2.5f);
        EXPECT_EQ(PlayerPrefs::GetString("asFloat", "d"), "d");
    }
    const char* warnings[] = {"\"asText\" holds a string, not an integer; the default is returned",
                              "\"asFloat\" holds a float, not an integer",
                              "\"largest\" holds 9223372036854775807, beyond a 32-bit integer",
                              "\"smallest\" holds -9223372036854775808, beyond a 32-bit integer"};
    for (const char* warning : warnings)
        EXPECT_TRUE(log.HasMessage(warning)) << warning;
    // Each round misses six times, so there are twelve misses in all but four warnings. The
    // repeated misses on "largest" and "asFloat" through a second getter add none.
    int told = 0;
    for (const LogCapture::Entry& entry : log.GetEntries())
        told += entry.message.find("; the default is returned") != std::string::npos ? 1 : 0;
    EXPECT_EQ(told, 4) << "once per stored value, whichever getter misses it";
    // An earlier miss does not spoil the value: the getter of the matching type still returns it.
    EXPECT_EQ(PlayerPrefs::GetFloat("asFloat", 0.0f), 500.0f);

    // A key ends at its first NUL, for writes and reads alike.
    PlayerPrefs::SetInt(core::string("cut\0here", 8), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("cut", 0), 5);
    EXPECT_EQ(PlayerPrefs::GetInt(core::string("cut\0there", 9), 0), 5);
}

TEST_F(PlayerPrefsTest, AStaleTemporaryFileIsRemovedAtStart)
{
    PlayerPrefs::SetInt("kept", 1);
    PlayerPrefsSync();
    std::ofstream(m_File.string() + ".tmp") << "FenraPlayerPrefs 1\nhalf";
    // A writer that has ended (a reaped child) and one that still runs (this process).
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    waitpid(ended, nullptr, 0);
    const std::string deadWriter = m_File.string() + ".tmp." + std::to_string(ended);
    const std::string liveWriter = m_File.string() + ".tmp." + std::to_string(getpid());
    std::ofstream(deadWriter) << "FenraPlayerPrefs 1\nhalf";
    std::ofstream(liveWriter) << "FenraPlayerPrefs 1\nhalf";
    UsePlayerPrefsFile(m_File.c_str());
    EXPECT_FALSE(fs::exists(m_File.string() + ".tmp"));
    EXPECT_FALSE(fs::exists(deadWriter));
    EXPECT_TRUE(fs::exists(liveWriter)) << "a running writer's file is left alone";
    fs::remove(liveWriter);
    EXPECT_EQ(PlayerPrefs::GetInt("kept", 0), 1);
}

// A writer killed at any point of a flush leaves the old or the new file.
TEST_F(PlayerPrefsTest, KilledWriterLeavesAWholeFile)
{
    // A complete file exists before the first child starts, so even a child killed before it
    // writes anything leaves something to parse.
    PlayerPrefs::SetString("generation", "old");
    PlayerPrefsSync();
    for (int delayMicroseconds : {0, 200, 1000, 3000})
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // The child never leaves this loop; only the signal ends it, so it cannot run on into
            // the parent's checks.
            for (int round = 0;; ++round)
            {
                // Two hundred values of 64 characters make each flush long enough for the signal
                // to land inside it. The letter changes with the round, so that every round has
                // new contents to write.
                for (int i = 0; i < 200; ++i)
                    PlayerPrefs::SetString("key" + core::string(std::to_string(i).c_str()), std::string(64, char('a' + round % 26)).c_str());
                PlayerPrefs::SetString("generation", "new");
                PlayerPrefsSync();
            }
        }
        usleep(delayMicroseconds);
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is gone, so that nothing writes to the file while it is read
        // below.
        waitpid(child, &status, 0);

        std::ifstream in(m_File);
        std::stringstream text;
        text << in.rdbuf();
        const std::string whole = text.str();
        PlayerPrefsTable table;
        ASSERT_TRUE(ReadPlayerPrefsText(whole.c_str(), whole.size(), table)) << delayMicroseconds;
        // The key is in the old file and in every new one, so it must be found whichever of them
        // survived.
        ASSERT_NE(table.find("generation"), nullptr);
    }
}

TEST(PlayerPrefsFile, RefusesMalformedText)
{
    PlayerPrefsTable table;
    // This entry is written as "q p 1 2" and then "a-3": type q, a key of 1 byte and a value of 2
    // bytes, followed by both without a separator. The end line carries the number of entries.
    table.insert("a", PlayerPrefsValue{'q', true, -3, 0.0, core::string()});
    const core::string good = WritePlayerPrefsText(table);
    ASSERT_TRUE(ReadPlayerPrefsText(good.c_str(), good.size(), table));
    // In order: no text, no end line, another version, a count of 2 for one entry, an unknown
    // type, an unknown second letter, a value that is no number, a length that overflows, a key
    // given twice, and text after the end line.
    const char* bad[] = {
        "",
        "FenraPlayerPrefs 1\n",
        "FenraPlayerPrefs 2\nend 0\n",
        "FenraPlayerPrefs 1\nq p 1 2\na-3\nend 2\n",
        "FenraPlayerPrefs 1\nx p 1 2\na-3\nend 1\n",
        "FenraPlayerPrefs 1\nq z 1 2\na-3\nend 1\n",
        "FenraPlayerPrefs 1\nq p 1 2\naxy\nend 1\n",
        "FenraPlayerPrefs 1\nq p 1 99999999999999999999\na-3\nend 1\n",
        "FenraPlayerPrefs 1\nq p 1 2\na-3\nq p 1 2\na-3\nend 2\n",
        "FenraPlayerPrefs 1\nend 0\ntrailing",
    };
    for (const char* text : bad)
    {
        EXPECT_FALSE(ReadPlayerPrefsText(text, std::strlen(text), table)) << text;
        // A refused text also empties the table, so the entry left by the good read above must be
        // gone after the first round.
        EXPECT_EQ(table.size(), 0u);
    }
}
}
