/*
 * Checks how boot options are parsed from text, files and arguments, and how they are then read as
 * lists or booleans. All tests but the last fill a local store. The last works on the global store
 * and so clears it before, between and after its two start-up runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Utilities/BootConfig.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
using BootConfig::Data;
using BootConfig::GetValue;
using BootConfig::HasKey;

std::vector<std::string> Values(const Data& config, const char* key)
{
    std::vector<std::string> values;
    // The first null ends the list, so a missing key and a key without values both give an empty
    // vector; HasKey tells them apart.
    for (int i = 0; const char* value = GetValue(config, key, i); ++i)
        values.push_back(value);
    return values;
}

using Strings = std::vector<std::string>;

TEST(BootConfig, ParsesLinesWithCarriageReturnsBlanksAndTrailingLines)
{
    Data config;
    const char* argv[] = {"-c", "v"};
    // Blanks around key and value are expected to go while the one inside "two words" stays, and
    // the argument pair adds its key to those from the text.
    BootConfig::ParseText(config, argv, 2, "a=1\r\nb \t= two words \t\r\n\r\n\n");
    EXPECT_EQ(Values(config, "a"), Strings{"1"});
    EXPECT_EQ(Values(config, "b"), Strings{"two words"});
    EXPECT_EQ(Values(config, "c"), Strings{"v"});
}

TEST(BootConfig, EmptyValuesFlagsAndTheEmptyKey)
{
    Data config;
    // Covers an empty value, a key with no "=", a second "=" that stays in the value, an empty
    // key, and a form feed that ends a line.
    BootConfig::ParseText(config, nullptr, 0, "k=\nflag\nnext=x=y\n=loose\fform=feed");
    EXPECT_EQ(Values(config, "k"), Strings{""});
    EXPECT_TRUE(HasKey(config, "flag"));
    EXPECT_EQ(GetValue(config, "flag", 0), nullptr);
    EXPECT_EQ(Values(config, "next"), Strings{"x=y"});
    EXPECT_EQ(Values(config, ""), Strings{"loose"});
    EXPECT_EQ(Values(config, "form"), Strings{"feed"});
    EXPECT_FALSE(HasKey(config, "missing"));
}

TEST(BootConfig, ArgumentSwitchesReplaceTheFilesValues)
{
    struct Case
    {
        std::vector<const char*> arguments;
        Strings expected;
        bool readsTrue;
    };
    // Without arguments the first of the two file values, "1", decides the boolean. "3" is no
    // boolean word, so the default false is returned; a bare switch removes the file's values and
    // reads true; a repeated switch keeps only its last group, "b" and "c".
    const Case cases[] = {
        {{}, {"1", "no"}, true},
        {{"-k", "3"}, {"3"}, false},
        {{"-k"}, {}, true},
        {{"-k", "a", "-other", "-k", "b", "c"}, {"b", "c"}, false},
    };
    for (const Case& c : cases)
    {
        Data config;
        BootConfig::ParseText(config, c.arguments.data(), static_cast<int>(c.arguments.size()), "k=1\nk=no\n");
        EXPECT_EQ(Values(config, "k"), c.expected);
        EXPECT_EQ(BootConfigParameter("k", false, &config).GetBool(), c.readsTrue);
    }
}

TEST(BootConfig, ArgumentsSplitIntoOptionsAndValues)
{
    Data config;
    // A word before the first option belongs to the empty key. "-5" and "-" count as values, the
    // empty string is kept, and the null entry does not stop "-z" from being read.
    const char* argv[] = {"lead", "-x", "-5", "-", "a", "-y", "b", "", nullptr, "-z"};
    BootConfig::ParseCommandLine(config, argv, 10);
    EXPECT_EQ(Values(config, ""), Strings{"lead"});
    EXPECT_EQ(Values(config, "x"), (Strings{"-5", "-", "a"}));
    EXPECT_EQ(Values(config, "y"), (Strings{"b", ""}));
    EXPECT_TRUE(HasKey(config, "z"));
}

TEST(BootConfig, KeysIgnoreLetterCase)
{
    Data config;
    BootConfig::ParseText(config, nullptr, 0, "WAIT-FOR-NATIVE-DEBUGGER=yes\nwait-for-native-debugger=later\n");
    EXPECT_TRUE(BootConfigParameter("wait-for-native-debugger", false, &config).GetBool());
    EXPECT_EQ(Values(config, "Wait-For-Native-Debugger"), (Strings{"yes", "later"}));
    EXPECT_FALSE(HasKey(config, "wait-for-native"));
}

TEST(BootConfigParameter, ReadsBooleanWords)
{
    struct Case
    {
        const char* text;
        bool defaultValue;
        bool expected;
    };
    // A bare key reads true against a default of false, while a missing key, an empty value and an
    // unknown word keep the default.
    const Case cases[] = {
        {"", false, false},          {"", true, true},           {"p\n", false, true},
        {"p=TRUE", false, true},     {"p=Yes", false, true},     {"p=1", false, true},
        {"p=false", true, false},    {"p=NO", true, false},      {"p=0", true, false},
        {"p=maybe", true, true},     {"p=maybe", false, false},  {"p=", true, true},
    };
    for (const Case& c : cases)
    {
        Data config;
        BootConfig::ParseText(config, nullptr, 0, c.text);
        EXPECT_EQ(BootConfigParameter("p", c.defaultValue, &config).GetBool(), c.expected) << c.text;
    }
}

TEST(BootConfig, LoadsFilesOfAnySize)
{
    TemporaryFolder folder;
    // The padding makes the file 5010 bytes and must be trimmed from the front of the key.
    std::string large(5000, ' ');
    large += "big=value\n";
    std::string smallPath = folder.WriteFile("small.config", "small=1");
    std::string largePath = folder.WriteFile("large.config", large);

    Data config;
    EXPECT_TRUE(BootConfig::LoadFile(config, nullptr, 0, smallPath.c_str()));
    EXPECT_TRUE(BootConfig::LoadFile(config, nullptr, 0, largePath.c_str()));
    EXPECT_EQ(Values(config, "small"), Strings{"1"});
    EXPECT_EQ(Values(config, "big"), Strings{"value"});
    EXPECT_FALSE(BootConfig::LoadFile(config, nullptr, 0, (folder / "missing").c_str()));
    EXPECT_FALSE(BootConfig::LoadFile(config, nullptr, 0, folder.Path().c_str()));
}

TEST(BootConfig, StartUpReadsTheDataFolderThenTheArguments)
{
    TemporaryFolder bundle;
    bundle.WriteFile("Data/boot.config", "wait-for-native-debugger=0\nkeep=1\n");
    const char* argv[] = {"/bin/player", "-wait-for-native-debugger", "-batchmode"};

    BootConfig::GetGlobalConfig().Clear();
    ReadBootConfigAndCommandLine(3, argv, bundle.Path().c_str());
    // The file says 0 and the bare switch wins, which shows that arguments override the file.
    EXPECT_TRUE(kWaitForNativeDebugger.GetBool());
    EXPECT_FALSE(kWaitForManagedDebugger.GetBool());
    EXPECT_TRUE(HasKey(BootConfig::GetGlobalConfig(), "keep"));
    EXPECT_FALSE(HasKey(BootConfig::GetGlobalConfig(), "/bin/player"));
    EXPECT_FALSE(HasKey(BootConfig::GetGlobalConfig(), ""));
    EXPECT_TRUE(IsBatchMode());

    // Without a file the arguments alone fill the store.
    BootConfig::GetGlobalConfig().Clear();
    ReadBootConfigAndCommandLine(3, argv, (bundle / "elsewhere").c_str());
    EXPECT_TRUE(kWaitForNativeDebugger.GetBool());
    EXPECT_FALSE(HasKey(BootConfig::GetGlobalConfig(), "keep"));

    // Leaves the shared store empty and hands the parser an empty argument list, so that later
    // tests do not start from these options.
    BootConfig::GetGlobalConfig().Clear();
    ParseCommandLine(0, nullptr);
}
}
