/*
 * Checks the build settings: scene lookup, level names, the stored layout and the refusal of data
 * that is too old. Most tests fill the fixture's settings, store them with StoreObject and read
 * the result into a second object, once through the plain stream read and once through the
 * converting read, then compare the two. Reading sorts the two hash tables, so they are checked
 * for order and size and not entry by entry against the source. ExitRecorder takes the place of
 * the process exit, which lets the tests for old data go on after the exit request.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/ProcessExit.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Serialization/GUIDTransfer.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Allocated under the test label, as are the other arrays that the tests build by hand.
dynamic_array<core::string> Strings(std::initializer_list<const char*> texts)
{
    dynamic_array<core::string> strings(kMemTest);
    for (const char* text : texts)
        strings.push_back(core::string(text));
    return strings;
}

template<typename T>
bool Equal(const dynamic_array<T>& a, const dynamic_array<T>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// Records the exit requests instead of ending the test process.
class ExitRecorder
{
public:
    // Installs the recorder and keeps the handler it replaces for the destructor. The status is
    // static because the handler is a plain function without an object, so it is cleared here:
    // otherwise a status from an earlier recorder would show up in the next test.
    ExitRecorder() : m_Previous(SetProcessExitHandler(&Record)) { s_Status.reset(); }
    ~ExitRecorder() { SetProcessExitHandler(m_Previous); }
    std::optional<int> Status() const { return s_Status; }

private:
    static void Record(int status) { s_Status = status; }
    static inline std::optional<int> s_Status;
    ProcessExitHandler m_Previous;
};

class BuildSettingsTest : public testing::Test
{
protected:
    // Changes the scenes and then runs the awake step, as after a load, so that the level names
    // match the new list.
    void SetScenes(std::initializer_list<const char*> scenes)
    {
        settings->EditValues().scenes = Strings(scenes);
        settings->AwakeAfterLoad(kAwakeAfterLoad);
    }

    // Every stored field away from its default.
    void FillAllValues()
    {
        BuildSettingsValues& values = settings->EditValues();
        values.scenes = Strings({"Assets/Scenes/Main.fenra", "Assets/Scenes/Run.fenra"});
        values.preloadedPlugins = Strings({"libHaptics"});
        values.enabledVRDevices = Strings({"None", "Cardboard"});
        values.buildTags = Strings({"release"});
        values.buildGUID = GUID{{0x01020304u, 0xA0B0C0D0u, 7u, 0xFFFFFFFFu}};
        values.isEmbedded = true;
        values.hasShadows = false;
        values.hasSoftShadows = false;
        values.hasLocalLightShadows = false;
        values.enableDynamicBatching = false;
        values.isDebugBuild = false;
        values.usesOnMouseEvents = false;
        values.hasClusterRendering = true;
        values.version = "5.6.1f1";
        ClassTypeRegistry& registry = GetClassTypeRegistry();
        // The entries are out of order: class 5 comes twice, with hash (3, 4) before (3, 1), and
        // the entry without a class comes last. A read that did not sort them would fail
        // ExpectTablesSorted. The id 987654 belongs to no registered class and gets a record made
        // for it.
        values.runtimeClassHashes.entries.push_back({registry.FindByClassID(141), Hash128(9, 9)});
        values.runtimeClassHashes.entries.push_back({registry.FindByClassID(5), Hash128(3, 4)});
        values.runtimeClassHashes.entries.push_back({registry.FindByClassID(5), Hash128(3, 1)});
        values.runtimeClassHashes.entries.push_back({registry.FindOrCreateByClassID(987654), Hash128(1, 1)});
        values.runtimeClassHashes.entries.push_back({nullptr, Hash128(2, 2)});
        // Also out of order: the pair that starts with (5, 0) must come after the one that starts
        // with (1, 0) once read.
        values.scriptHashes.entries.push_back({Hash128(5, 0), Hash128(1, 2)});
        values.scriptHashes.entries.push_back({Hash128(1, 0), Hash128(3, 4)});
        values.graphicsAPIs = dynamic_array<int32_t>({17, 11}, kMemTest);
    }

    static void ExpectValuesEqual(const BuildSettingsValues& read, const BuildSettingsValues& written)
    {
        EXPECT_TRUE(Equal(read.scenes, written.scenes));
        EXPECT_TRUE(Equal(read.preloadedPlugins, written.preloadedPlugins));
        EXPECT_TRUE(Equal(read.enabledVRDevices, written.enabledVRDevices));
        EXPECT_TRUE(Equal(read.buildTags, written.buildTags));
        EXPECT_EQ(read.buildGUID, written.buildGUID);
        // The flags are gathered into arrays so that one comparison covers all eight; a failure
        // does not tell which flag differs. A new flag has to be added to both lists, in the same
        // place.
        const bool readFlags[] = {read.isEmbedded,    read.hasShadows,           read.hasSoftShadows,
                                  read.hasLocalLightShadows, read.enableDynamicBatching, read.isDebugBuild,
                                  read.usesOnMouseEvents,    read.hasClusterRendering};
        const bool writtenFlags[] = {written.isEmbedded,    written.hasShadows,           written.hasSoftShadows,
                                     written.hasLocalLightShadows, written.enableDynamicBatching, written.isDebugBuild,
                                     written.usesOnMouseEvents,    written.hasClusterRendering};
        EXPECT_EQ(std::memcmp(readFlags, writtenFlags, sizeof(readFlags)), 0);
        EXPECT_EQ(read.version, written.version);
        EXPECT_TRUE(Equal(read.graphicsAPIs, written.graphicsAPIs));
        // Sizes only, because the read tables are sorted and the written ones are not.
        ASSERT_EQ(read.runtimeClassHashes.entries.size(), written.runtimeClassHashes.entries.size());
        ASSERT_EQ(read.scriptHashes.entries.size(), written.scriptHashes.entries.size());
    }

    // Read tables are sorted: by class record, then hash; script pairs by both hashes.
    static void ExpectTablesSorted(const BuildSettingsValues& read)
    {
        const dynamic_array<RuntimeClassHash>& classes = read.runtimeClassHashes.entries;
        for (size_t i = 1; i < classes.size(); ++i)
        {
            // std::less gives a total order even for pointers to unrelated objects, which the
            // built-in operator does not promise. The comparison is strict, so two equal entries
            // side by side would fail too.
            EXPECT_TRUE(std::less<const ClassTypeRecord*>()(classes[i - 1].type, classes[i].type) ||
                        (classes[i - 1].type == classes[i].type && classes[i - 1].hash < classes[i].hash));
        }
        const dynamic_array<ScriptHash>& scripts = read.scriptHashes.entries;
        ASSERT_EQ(scripts.size(), 2u);
        // Written as (5, 0) with (1, 2), then (1, 0) with (3, 4). After sorting, (1, 0) leads and
        // (1, 2) is found in the second entry, which shows that the pairs moved whole.
        EXPECT_EQ(scripts[0].first, Hash128(1, 0));
        EXPECT_EQ(scripts[1].second, Hash128(1, 2));
    }

    ScopedManager<BuildSettings> settings{kBuildSettingsSlot};
};

TEST_F(BuildSettingsTest, EachSceneGetsItsLevelName)
{
    SetScenes({"Assets/A.fenra", "Assets/B.fenra", "Assets/C.fenra"});
    const dynamic_array<core::string>& levels = settings->GetLevelNames();
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0], core::string("level0"));
    EXPECT_EQ(levels[1], core::string("level1"));
    EXPECT_EQ(levels[2], core::string("level2"));
    EXPECT_EQ(GetBuildSettingsIfExists(), settings.Get());
}

TEST_F(BuildSettingsTest, ScenesAreFoundByNameOrPath)
{
    SetScenes({"Assets/Intro.fenra", "Assets/Scenes/Main.fenra", "Other/Main.fenra"});
    // A bare name matches the last part of a path without its extension, in any case, and the
    // first such scene wins: "main" gives 1 although scene 2 is also called Main. That one is
    // reached by its path, "Other/Main". A path may leave out "Assets/" and the extension
    // together, but a file name with its extension and no folder, or the beginning of a name,
    // matches nothing.
    const struct
    {
        const char* query;
        int index;
    } cases[] = {
        {"main", 1},
        {"MAIN", 1},
        {"Intro", 0},
        {"scenes/main", 1},
        {"Other/Main", 2},
        {"Assets/Scenes/Main.fenra", 1},
        {"assets/scenes/main.FENRA", 1},
        {"Main.fenra", -1},
        {"Scenes/Mai", -1},
        {"", -1},
        {"Missing", -1},
    };
    for (const auto& test : cases)
        EXPECT_EQ(settings->GetSceneIndex(test.query), test.index) << test.query;

    EXPECT_EQ(settings->GetScenePathAt(1), core::string("Assets/Scenes/Main.fenra"));
    // An index on either side of the list gives an empty path.
    EXPECT_EQ(settings->GetScenePathAt(-1), core::string());
    EXPECT_EQ(settings->GetScenePathAt(3), core::string());
}

TEST(ScenePaths, NamesAndPathsConvertBothWays)
{
    // The leading "Assets/" is dropped in any case, as is the extension; another top folder stays
    // part of the name.
    EXPECT_EQ(ScenePathToSceneName(core::string("Assets/Scenes/Main.fenra")), core::string("Scenes/Main"));
    EXPECT_EQ(ScenePathToSceneName(core::string("assets/Main.fenra")), core::string("Main"));
    EXPECT_EQ(ScenePathToSceneName(core::string("Other/Main.fenra")), core::string("Other/Main"));
    // The dot belongs to a folder, so it does not start an extension and nothing is cut off after
    // it.
    EXPECT_EQ(ScenePathToSceneName(core::string("Assets/v1.2/Main")), core::string("v1.2/Main"));
    EXPECT_EQ(SceneNameToScenePath(core::string("Main")), core::string("Assets/Main.fenra"));
    // A prefix and an extension that are already there are recognised in any case and not added
    // again.
    EXPECT_EQ(SceneNameToScenePath(core::string("assets/Main.FENRA")), core::string("assets/Main.FENRA"));
    EXPECT_EQ(SceneNameToScenePath(core::string("Scenes/Main")), core::string("Assets/Scenes/Main.fenra"));
}

TEST_F(BuildSettingsTest, AllFieldsRoundTripThroughTheStream)
{
    FillAllValues();
    StoredForm stored = StoreObject(*settings);
    ScopedManager<BuildSettings> read{kBuildSettingsSlot};
    // The result must equal the stored size: reader and writer agree on the layout down to the
    // last byte.
    EXPECT_EQ(StreamReadObject(stored, *read), stored.bytes.size());
    // Level names are not stored; the awake step makes them again from the scenes, two here.
    read->AwakeAfterLoad(kAwakeAfterLoad);
    ExpectValuesEqual(read->GetValues(), settings->GetValues());
    ExpectTablesSorted(read->GetValues());
    EXPECT_EQ(read->GetLevelNames().size(), 2u);

    // Class ids become records again: registered ones, a placeholder for an unknown id, none for -1.
    const dynamic_array<RuntimeClassHash>& classes = read->GetValues().runtimeClassHashes.entries;
    // Of the five entries written, class 141 and the two of class 5 count as registered, 987654 as
    // the placeholder and the null type as none.
    int registered = 0, placeholders = 0, none = 0;
    for (const RuntimeClassHash& entry : classes)
    {
        if (entry.type == nullptr)
        {
            ++none;
        }
        else if (entry.type->persistentTypeID == 987654)
        {
            ++placeholders;
            EXPECT_STREQ(entry.type->className, "[UNREGISTERED]");
        }
        else
        {
            ++registered;
        }
    }
    EXPECT_EQ(registered, 3);
    EXPECT_EQ(placeholders, 1);
    EXPECT_EQ(none, 1);
    // The null type sorts ahead of the class records, so the entry written last is now first.
    EXPECT_EQ(classes[0].type, nullptr);
}

// The same values through the read that goes by the stored type tree; the tables must come out
// sorted here as well.
TEST_F(BuildSettingsTest, AllFieldsRoundTripThroughTheConvertingRead)
{
    FillAllValues();
    StoredForm stored = StoreObject(*settings);
    ScopedManager<BuildSettings> read{kBuildSettingsSlot};
    ConvertingReadObject(stored, *read);
    ExpectValuesEqual(read->GetValues(), settings->GetValues());
    ExpectTablesSorted(read->GetValues());
}

TEST_F(BuildSettingsTest, TheTypeTreeDescribesTheStoredLayout)
{
    StoredForm stored = StoreObject(*settings);
    TypeTreeCursor root = stored.tree.Root();
    // The version stored with the class; a reader can tell older layouts by it.
    EXPECT_EQ(root.Node().version, 2);
    const char* fields[][2] = {
        {"scenes", "vector"},
        {"preloadedPlugins", "vector"},
        {"enabledVRDevices", "vector"},
        {"buildTags", "vector"},
        {"buildGUID", "GUID"},
        {"isEmbedded", "bool"},
        {"hasShadows", "bool"},
        {"hasSoftShadows", "bool"},
        {"hasLocalLightShadows", "bool"},
        {"enableDynamicBatching", "bool"},
        {"isDebugBuild", "bool"},
        {"usesOnMouseEvents", "bool"},
        {"hasClusterRendering", "bool"},
        {"m_Version", "string"},
        {"runtimeClassHashes", "map"},
        {"scriptHashes", "map"},
        {"m_GraphicsAPIs", "vector"},
    };
    // Walks the top-level fields in stored order, so a field that is moved, renamed or added fails
    // here. The cursor must be empty after the last expected one.
    TypeTreeCursor field = root.FirstChild();
    for (const auto& expected : fields)
    {
        ASSERT_FALSE(field.IsEmpty());
        EXPECT_STREQ(field.Name(), expected[0]);
        EXPECT_STREQ(field.TypeName(), expected[1]);
        field = field.NextSibling();
    }
    EXPECT_TRUE(field.IsEmpty());

    EXPECT_STREQ(root.FindByPath("scenes.Array.data").TypeName(), "string");
    // Four unsigned ints of 4 bytes each make 16.
    EXPECT_EQ(root.FindByPath("buildGUID").Node().byteSize, 16);
    EXPECT_STREQ(root.FindByPath("buildGUID.data[3]").TypeName(), "unsigned int");
    TypeTreeCursor pair = root.FindByPath("runtimeClassHashes.Array.data");
    EXPECT_STREQ(pair.TypeName(), "pair");
    EXPECT_STREQ(pair.FindByPath("first").TypeName(), "Type*");
    // A class is stored as a 4-byte id, whatever the size of the pointer that stands for it in
    // memory.
    EXPECT_EQ(pair.FindByPath("first").Node().byteSize, 4);
    EXPECT_STREQ(pair.FindByPath("second").TypeName(), "Hash128");
    EXPECT_STREQ(root.FindByPath("scriptHashes.Array.data.first").TypeName(), "Hash128");
    EXPECT_STREQ(root.FindByPath("m_GraphicsAPIs.Array.data").TypeName(), "int");
}

TEST_F(BuildSettingsTest, DataOlderThanFiveStopsThePlayerBeforeTheRestIsRead)
{
    // The limit is 5.0.0a1: that version passes and 5.0.0a0 does not. A version without a release
    // letter, such as 5.0.0, counts as newer than the alpha and passes.
    const struct
    {
        const char* version;
        bool accepted;
    } cases[] = {{"5.0.0b1", true}, {"5.0.0a1", true}, {"2017.1.0f3", true}, {"5.0.0", true},
                 {"4.9.9", false},  {"5.0.0a0", false}, {"1.6.0", false}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.version);
        settings->EditValues().version = test.version;
        // This list is stored after the version, so it shows whether reading went on: one entry
        // when the version is accepted, none when the read stops at the check.
        settings->EditValues().graphicsAPIs = dynamic_array<int32_t>({17}, kMemTest);
        StoredForm stored = StoreObject(*settings);
        for (bool converting : {false, true})
        {
            // A new object, recorder and log for each round, so that neither values nor an exit
            // status carry over from the round before. The recorder returns to its caller, so the
            // read has to stop by itself after asking for the exit.
            ScopedManager<BuildSettings> read{kBuildSettingsSlot};
            ExitRecorder exits;
            LogCapture log;
            if (converting)
                ConvertingReadObject(stored, *read);
            else
                StreamReadObject(stored, *read);
            EXPECT_EQ(read->GetValues().graphicsAPIs.size(), test.accepted ? 1u : 0u);
            if (test.accepted)
            {
                EXPECT_FALSE(exits.Status().has_value());
                EXPECT_FALSE(log.HasMessage("Incompatible build settings."));
            }
            else
            {
                EXPECT_EQ(exits.Status(), std::optional<int>(1));
                // Exactly two messages in this order, first the general error and then the reason.
                ASSERT_EQ(log.GetEntries().size(), 2u);
                EXPECT_EQ(log.GetEntries()[0].message, "Incompatible build settings.");
                EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeError);
                // A loaded file is named there too; this object has none.
                EXPECT_EQ(log.GetEntries()[1].message, "The build settings are of a version older than 5.0.0a1.");
            }
        }
    }
}

// Data without "m_Version": the default "1.6.0" fails the check.
struct SettingsWithoutVersion
{
    // Has the same name as the field of the settings, which is how the converting read finds it.
    dynamic_array<core::string> scenes{kMemTest};
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scenes, "scenes", kAlignBytesFlag);
    }
};

TEST_F(BuildSettingsTest, DataWithoutAVersionStopsThePlayer)
{
    SettingsWithoutVersion older;
    older.scenes = Strings({"Assets/Old.fenra"});
    // Stored under the type name of the settings, so that it passes for one of their records.
    StoredForm stored = StoreRecord(older, "BuildSettings");
    ExitRecorder exits;
    LogCapture log;
    ConvertingReadObject(stored, *settings);
    EXPECT_EQ(exits.Status(), std::optional<int>(1));
    EXPECT_TRUE(log.HasMessage("Incompatible build settings."));
    // The scenes come before the version in the stored order, so they have already been read when
    // the check fails.
    EXPECT_TRUE(Equal(settings->GetValues().scenes, Strings({"Assets/Old.fenra"})));
}
}
