// The services settings (manager 21): defaults and resets of the manager and
// its five records, the stored form's order, and reads of the whole form and
// of a form without a record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/FenraConnect/FenraConnectSettings.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/ManagerSlots.h"

namespace
{
// Lists the direct children of a node in stored order, following the sibling chain until an empty
// cursor. A nested record shows up as one name, and its own members need a second call on that
// record's node.
std::vector<std::string> ChildNames(const TypeTreeCursor& node)
{
    std::vector<std::string> names;
    for (TypeTreeCursor child = node.FirstChild(); !child.IsEmpty(); child = child.NextSibling())
        names.push_back(child.Name());
    return names;
}

// Gives the listed fields values unlike those a new manager holds, so a field that a reset or a
// read failed to touch would show up. That is why the analytics m_InitializeOnStartup goes to
// false: it starts out true, and setting it to true would prove nothing.
void FillValues(FenraConnectSettings& settings)
{
    settings.m_Enabled = true;
    settings.m_TestMode = true;
    settings.m_TestEventUrl = "http://127.0.0.1:1/events";
    settings.m_TestConfigUrl = "http://127.0.0.1:1/config";
    settings.m_TestInitMode = 2;
    settings.m_CrashReportingSettings.m_EventUrl = "crash";
    settings.m_CrashReportingSettings.m_NativeEventUrl = "native";
    settings.m_CrashReportingSettings.m_Enabled = true;
    settings.m_PurchasingSettings.m_TestMode = true;
    settings.m_AnalyticsSettings.m_InitializeOnStartup = false;
    settings.m_AnalyticsSettings.m_TestEventUrl = "analytics";
    settings.m_AdsSettings.m_Enabled = true;
    settings.m_AdsSettings.m_GameId = "game-1";
    settings.m_PerformanceReportingSettings.m_Enabled = true;
}

// An earlier settings form: the manager's own fields and no service record.
struct OlderSettingsForm
{
    bool enabled = true;
    bool testMode = false;
    // 7 is none of the modes 0, 1 and 2, so one stored number can show both that the raw value is
    // read unchanged and that the getter maps it to a valid mode.
    int32_t initMode = 7;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Transfer(testMode, "m_TestMode");
        // The two bools before this point do not fill a four-byte unit, so the stream is aligned
        // before the integer that follows them.
        transfer.Align();
        transfer.Transfer(initMode, "m_TestInitMode");
    }
};
}

TEST(FenraConnectSettingsTest, ConstructionListsTheFiveRecordsWithTheirDefaults)
{
    ScopedManager<FenraConnectSettings> settings{kConnectSettingsSlot};
    EXPECT_EQ(GetFenraConnectSettings(), settings.Get());
    EXPECT_STREQ(settings->GetClassTypeRecord()->className, "FenraConnectSettings");
    EXPECT_EQ(settings->GetClassTypeRecord()->persistentTypeID, 310);
    // The list holds pointers to the manager's own member records, so identity is compared here,
    // not just equal contents. The order matters as well and matches the order of the records in
    // the stored form.
    const std::vector<BaseConnectSettings*> expected = {
        &settings->m_CrashReportingSettings, &settings->m_PurchasingSettings, &settings->m_AnalyticsSettings,
        &settings->m_AdsSettings, &settings->m_PerformanceReportingSettings};
    // An ASSERT, because the loop below indexes m_ServiceSettings up to expected.size() and would
    // read past the end of a shorter list.
    ASSERT_EQ(settings->m_ServiceSettings.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(settings->m_ServiceSettings[i], expected[i]) << i;
        EXPECT_EQ(expected[i]->GetOwner(), settings.Get()) << i;
        EXPECT_FALSE(expected[i]->m_Enabled) << i;
    }
    // Although both records start disabled, their startup switch starts as true. A reset that
    // merely cleared every bool would therefore be wrong.
    EXPECT_TRUE(settings->m_AnalyticsSettings.m_InitializeOnStartup);
    EXPECT_TRUE(settings->m_AdsSettings.m_InitializeOnStartup);
    EXPECT_FALSE(settings->m_Enabled);
    EXPECT_EQ(settings->m_TestInitMode, 0);
}

TEST(FenraConnectSettingsTest, ResetRestoresTheSwitchesAndKeepsTheTestUrls)
{
    ScopedManager<FenraConnectSettings> settings{kConnectSettingsSlot};
    FillValues(*settings);
    settings->ResetToDefaults();
    EXPECT_FALSE(settings->m_Enabled);
    EXPECT_FALSE(settings->m_TestMode);
    EXPECT_EQ(settings->m_TestInitMode, 0);
    // The reset is selective: switches and the init mode return to their defaults, while the URL
    // texts keep what FillValues gave them. The ads game id checked below is the exception among
    // the texts, as it is emptied.
    EXPECT_STREQ(settings->m_TestEventUrl.c_str(), "http://127.0.0.1:1/events");
    EXPECT_STREQ(settings->m_TestConfigUrl.c_str(), "http://127.0.0.1:1/config");
    EXPECT_FALSE(settings->m_CrashReportingSettings.m_Enabled);
    EXPECT_STREQ(settings->m_CrashReportingSettings.m_EventUrl.c_str(), "crash");
    EXPECT_FALSE(settings->m_PurchasingSettings.m_TestMode);
    EXPECT_TRUE(settings->m_AnalyticsSettings.m_InitializeOnStartup);
    EXPECT_STREQ(settings->m_AnalyticsSettings.m_TestEventUrl.c_str(), "analytics");
    EXPECT_FALSE(settings->m_AdsSettings.m_Enabled);
    EXPECT_TRUE(settings->m_AdsSettings.m_GameId.empty());
    EXPECT_FALSE(settings->m_PerformanceReportingSettings.m_Enabled);
}

TEST(FenraConnectSettingsTest, TheInitModeOutsideItsValuesKeepsTheFolder)
{
    ScopedManager<FenraConnectSettings> settings{kConnectSettingsSlot};
    // The three known numbers map to their own modes. 7 and -1 stand for values above and below
    // that range, and both fall back to keeping the folder, so an unknown stored number deletes
    // nothing.
    const std::pair<int32_t, FenraConnectSettings::TestInitMode> cases[] = {
        {0, FenraConnectSettings::kKeepServiceFolder},
        {1, FenraConnectSettings::kDeleteArchivedEvents},
        {2, FenraConnectSettings::kDeleteServiceFolder},
        {7, FenraConnectSettings::kKeepServiceFolder},
        {-1, FenraConnectSettings::kKeepServiceFolder}};
    for (const auto& [stored, mode] : cases)
    {
        settings->m_TestInitMode = stored;
        EXPECT_EQ(settings->GetTestInitMode(), mode) << stored;
    }
}

TEST(FenraConnectSettingsTest, TheStoredFormRoundTripsInItsOrder)
{
    ScopedManager<FenraConnectSettings> written{kConnectSettingsSlot};
    FillValues(*written);
    const StoredForm stored = StoreObject(*written);
    const TypeTreeCursor root = stored.tree.Root();
    EXPECT_STREQ(root.TypeName(), "FenraConnectSettings");
    // Names and order are both part of the stored form. The manager's fields come first, then the
    // records under names without the m_ prefix. Renaming a field or moving a Transfer call
    // changes this list.
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"m_Enabled", "m_TestMode", "m_TestEventUrl", "m_TestConfigUrl",
                                                          "m_TestInitMode", "CrashReportingSettings",
                                                          "FenraPurchasingSettings", "FenraAnalyticsSettings",
                                                          "FenraAdsSettings", "PerformanceReportingSettings"}));
    EXPECT_EQ(ChildNames(root.FindByPath("CrashReportingSettings")),
              (std::vector<std::string>{"m_EventUrl", "m_NativeEventUrl", "m_Enabled"}));
    // The position of m_Enabled differs by record: it comes first here but last in the crash
    // reporting record above, so the records do not share one common leading part.
    EXPECT_EQ(ChildNames(root.FindByPath("FenraAnalyticsSettings")),
              (std::vector<std::string>{"m_Enabled", "m_InitializeOnStartup", "m_TestMode", "m_TestEventUrl",
                                        "m_TestConfigUrl"}));
    EXPECT_STREQ(root.FindByPath("FenraAdsSettings").TypeName(), "FenraAdsSettings");

    // The same bytes go through both readers: first the plain stream read, then the converting
    // read. The flag is appended to each message to tell which pass failed.
    for (bool converting : {false, true})
    {
        // Each pass reads into a new manager that starts at its defaults, so a filled value found
        // afterwards must have come from the stored bytes.
        ScopedManager<FenraConnectSettings> read{kConnectSettingsSlot};
        if (converting)
            ConvertingReadObject(stored, *read);
        else
            EXPECT_EQ(StreamReadObject(stored, *read), stored.bytes.size());
        EXPECT_TRUE(read->m_Enabled) << converting;
        EXPECT_TRUE(read->m_TestMode) << converting;
        EXPECT_STREQ(read->m_TestConfigUrl.c_str(), "http://127.0.0.1:1/config") << converting;
        EXPECT_EQ(read->m_TestInitMode, 2) << converting;
        EXPECT_STREQ(read->m_CrashReportingSettings.m_NativeEventUrl.c_str(), "native") << converting;
        EXPECT_TRUE(read->m_CrashReportingSettings.m_Enabled) << converting;
        EXPECT_TRUE(read->m_PurchasingSettings.m_TestMode) << converting;
        // This is the telling value for the switch, since a new record already holds true.
        EXPECT_FALSE(read->m_AnalyticsSettings.m_InitializeOnStartup) << converting;
        EXPECT_STREQ(read->m_AnalyticsSettings.m_TestEventUrl.c_str(), "analytics") << converting;
        EXPECT_TRUE(read->m_AdsSettings.m_Enabled) << converting;
        EXPECT_STREQ(read->m_AdsSettings.m_GameId.c_str(), "game-1") << converting;
        EXPECT_TRUE(read->m_PerformanceReportingSettings.m_Enabled) << converting;
    }
}

TEST(FenraConnectSettingsTest, AFormWithoutARecordLeavesItAtItsDefaults)
{
    OlderSettingsForm older;
    // The older form is stored under the manager's type name, so it stands in for saved settings
    // of that type that have no service records.
    const StoredForm stored = StoreRecord(older, "FenraConnectSettings");
    ScopedManager<FenraConnectSettings> read{kConnectSettingsSlot};
    // The converting read is used because the stored layout differs from the current one: the URLs
    // and all five records are absent.
    ConvertingReadObject(stored, *read);
    EXPECT_TRUE(read->m_Enabled);
    // The field keeps the raw 7 that was stored. The fallback is applied in GetTestInitMode and
    // does not rewrite the field.
    EXPECT_EQ(read->m_TestInitMode, 7);
    EXPECT_EQ(read->GetTestInitMode(), FenraConnectSettings::kKeepServiceFolder);
    // True is the default of both switches, so these checks tell a record left alone from one that
    // was cleared to zero because its data was absent.
    EXPECT_TRUE(read->m_AdsSettings.m_InitializeOnStartup);
    EXPECT_TRUE(read->m_AnalyticsSettings.m_InitializeOnStartup);
}
