/*
 * Runs the managed PlayerPrefs calls against a preferences file in a temporary folder. The fixture
 * points the store at that file before the test body and away from it afterwards, so no test sees
 * another's values. The tests write through one call and read back through another, covering
 * kinds, key spelling, deletion and saving. The refused store is provoked by replacing the
 * internal call behind SetString, which has to happen before that name is first resolved.
 */
#include <gtest/gtest.h>

#include "Platform/Orrery/InternalCall.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Tests/Support/TemporaryFolder.h"

namespace export_test
{
namespace
{
using FenraEngine::PlayerPrefs;

orrery::String* PrefsText(const char* utf8)
{
    return orrery::String::New(utf8);
}

class ManagedPlayerPrefsTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        ManagedApiTest::SetUp();
        UsePlayerPrefsFile((m_Folder / "PlayerPrefs").c_str());
    }
    void TearDown() override
    {
        // Leaves the test's file while m_Folder still exists, since members are destroyed after
        // TearDown returns.
        UsePlayerPrefsFile((m_Folder / "unused").c_str());
        ManagedApiTest::TearDown();
    }
    TemporaryFolder m_Folder;
};

TEST_F(ManagedPlayerPrefsTest, GettersAnswerTheDefaultForMissingKeysAndOtherKinds)
{
    EXPECT_EQ(PlayerPrefs::GetString(PrefsText("never"))->ToUtf8(), "");
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsText("never")), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat(PrefsText("never")), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetString(PrefsText("never"), PrefsText("fallback"))->ToUtf8(), "fallback");

    PlayerPrefs::SetFloat(PrefsText("half"), 0.5f);
    // A stored value is not converted: 0.5 read as an int gives the default 7, not 0.
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsText("half"), 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat(PrefsText("half"), 1.0f), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString(PrefsText("half"), PrefsText("d"))->ToUtf8(), "d");

    PlayerPrefs::SetInt(PrefsText("three"), 3);
    // The same holds the other way: the int 3 read as a float gives 1.0, not 3.0.
    EXPECT_EQ(PlayerPrefs::GetFloat(PrefsText("three"), 1.0f), 1.0f);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsText("three"), 7), 3);

    // Another kind under the same key replaces the value.
    PlayerPrefs::SetFloat(PrefsText("three"), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsText("three"), 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat(PrefsText("three")), 2.5f);
}

TEST_F(ManagedPlayerPrefsTest, AtSignAndUnderscoreNameOneKeyAndDeleteRemovesIt)
{
    PlayerPrefs::SetInt(PrefsText("best@level"), 12);
    EXPECT_TRUE(PlayerPrefs::HasKey(PrefsText("best_level")));
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsText("best_level")), 12);
    PlayerPrefs::SetInt(PrefsText("best_level"), 13);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsText("best@level")), 13);

    PlayerPrefs::DeleteKey(PrefsText("best@level"));
    EXPECT_FALSE(PlayerPrefs::HasKey(PrefsText("best_level")));
}

TEST_F(ManagedPlayerPrefsTest, DeleteAllEmptiesTheStoreAndSaveKeepsValuesOnDisk)
{
    PlayerPrefs::SetInt(PrefsText("a"), 1);
    PlayerPrefs::SetFloat(PrefsText("b"), 2.0f);
    PlayerPrefs::Save();
    // Another file holds no "a", so the 1 read after switching back must have come from disk and
    // not from memory.
    UsePlayerPrefsFile((m_Folder / "other").c_str());
    EXPECT_FALSE(PlayerPrefs::HasKey(PrefsText("a")));
    UsePlayerPrefsFile((m_Folder / "PlayerPrefs").c_str());
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsText("a")), 1);

    // Also the keys that other code of the application wrote.
    PlayerPrefsSetApplicationString("language", "en");
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey(PrefsText("a")));
    EXPECT_FALSE(PlayerPrefs::HasKey(PrefsText("b")));
    EXPECT_FALSE(PlayerPrefs::HasKey(PrefsText("language")));
}

// Answers false as a failed native store would and writes nothing, so the wrapper raises its
// exception and the key stays absent.
bool RefuseString(orrery::String*, orrery::String*)
{
    return false;
}

// The only test that stores a string: the wrapper's call cell keeps the
// refusing function once resolved.
TEST_F(ManagedPlayerPrefsTest, ARefusedStoreRaisesPlayerPrefsException)
{
    const char* name = "FenraEngine.PlayerPrefs::TrySetSetString";
    const void* stored = orrery::LookupInternalCall(name);
    orrery::RegisterInternalCall(name, reinterpret_cast<const void*>(&RefuseString));
    EXPECT_EQ(RaisedMessage([] { PlayerPrefs::SetString(PrefsText("k"), PrefsText("v")); }),
              "PlayerPrefsException: Could not store preference value");
    // Puts the table entry back for later lookups of this name.
    orrery::RegisterInternalCall(name, stored);
    EXPECT_FALSE(PlayerPrefs::HasKey(PrefsText("k")));
}
}
}
