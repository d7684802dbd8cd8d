// The game's sound bank (Content/Game/Sounds/Game.bank.json) against the names the game posts and sets: every
// event posted is an event of the bank, and the bank holds no event that nothing posts; the parameters and the
// state that shape the riding and the ambience are ones the bank's sounds follow.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <rapidjson/document.h>

#include "Game/Flow/FlowTexts.h"
#include "Game/Player/CharacterTexts.h"
#include "Game/Player/PlayerTexts.h"
#include "Game/Presentation/LightingTexts.h"
#include "Game/World/WorldTexts.h"
#include "Kits/SoundEngine/Mixer/SoundBank.h"

namespace Game
{
namespace
{
std::string FileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The event names the game's code keeps: by its convention, text constants (or arrays of them) named
// k...Event... or k...Sound..., less those whose suffix says they name something else (a preference key, a
// parameter, a method, a handler, an XML element); and of their values only names, not log texts.
std::set<std::string> EventNamesOfTheCode()
{
    const std::regex constant(R"(constexpr\s+const\s+char\s*\*\s*(k\w*(?:Event|Sound)\w*)\s*(?:\[\])?\s*=\s*(\{[^}]*\}|"[^"]*"))");
    const std::regex otherThing(R"(.*(Key|Parameters?|Method|Handler|Element)$)");
    const std::regex quoted("\"([^\"]*)\"");
    const std::regex name("[A-Za-z][A-Za-z0-9_]*");
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(FENRA_GAME_SOURCE_DIR))
    {
        const std::string path = entry.path().generic_string();
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp") || path.find("/Tests/") != std::string::npos)
            continue;
        const std::string text = FileText(entry.path());
        for (std::sregex_iterator match(text.begin(), text.end(), constant), end; match != end; ++match)
        {
            if (std::regex_match((*match)[1].str(), otherThing))
                continue;
            const std::string values = (*match)[2].str();
            for (std::sregex_iterator value(values.begin(), values.end(), quoted); value != end; ++value)
                if (std::regex_match((*value)[1].str(), name))
                    names.insert((*value)[1].str());
        }
    }
    return names;
}

// The fields of the game's classes that name the sound events they post.
const char* const kSoundFields[] = {"collectSounds", "startSoundEvent", "stopSoundEvent", "wingsuitOpenEvent",
                                    "wingsuitCloseEvent", "creakSound", "breakSound", "landSound",
                                    "settledSoundEvent", "soundEvent", "startEvent", "stopEvent",
                                    "eventA", "eventB", "eventC", "eventD"};

void CollectSoundFields(const rapidjson::Value& value, std::set<std::string>& names)
{
    if (value.IsArray())
        for (const rapidjson::Value& element : value.GetArray())
            CollectSoundFields(element, names);
    if (!value.IsObject())
        return;
    for (const auto& member : value.GetObject())
    {
        const std::string field = member.name.GetString();
        if (std::find(std::begin(kSoundFields), std::end(kSoundFields), field) != std::end(kSoundFields))
        {
            if (member.value.IsString() && member.value.GetStringLength() > 0)
                names.insert(member.value.GetString());
            if (member.value.IsArray())
                for (const rapidjson::Value& element : member.value.GetArray())
                    if (element.IsString() && element.GetStringLength() > 0)
                        names.insert(element.GetString());
        }
        CollectSoundFields(member.value, names);
    }
}

// The event names the game's scenes give their objects.
std::set<std::string> EventNamesOfTheScenes()
{
    std::set<std::string> names;
    for (const char* scene : {"level0.json", "level1.json"})
    {
        rapidjson::Document document;
        document.Parse(FileText(std::filesystem::path(FENRA_CONTENT_DIR) / "Game" / scene).c_str());
        EXPECT_FALSE(document.HasParseError()) << scene;
        if (!document.HasParseError())
            CollectSoundFields(document, names);
    }
    return names;
}

SoundMixer::SoundBank GameBank()
{
    std::string error;
    SoundMixer::SoundBank bank;
    EXPECT_TRUE(SoundMixer::ParseSoundBank(FileText(std::filesystem::path(FENRA_CONTENT_DIR) / "Game/Sounds/Game.bank.json"),
                                           bank, error))
        << error;
    return bank;
}
}

TEST(GameSoundBank, HoldsEveryEventTheGamesCodeAndScenesPostAndNoOtherEvent)
{
    const SoundMixer::SoundBank bank = GameBank();

    std::set<std::string> posted = EventNamesOfTheCode();
    // The scan finds the flow's and the rider's names, in constants and in arrays of them.
    EXPECT_EQ(posted.count(flow_texts::kEventStart), 1u);
    EXPECT_EQ(posted.count(visuals_texts::kSoundPairOff[1]), 1u);
    EXPECT_EQ(posted.count("Sound event "), 0u) << "a log text is no event name";
    const std::set<std::string> scenes = EventNamesOfTheScenes();
    EXPECT_EQ(scenes.count("Play_Coin"), 1u) << "the pickups' collect sounds";
    posted.insert(scenes.begin(), scenes.end());

    for (const std::string& name : posted)
        EXPECT_TRUE(bank.events.contains(name)) << "the game posts \"" << name << "\", which the bank lacks";
    for (const auto& [name, event] : bank.events)
        EXPECT_EQ(posted.count(name), 1u) << "the bank's \"" << name << "\" is posted by nothing";
}

TEST(GameSoundBank, ShapesItsSoundsByTheTimeOfDayTheWeathersTheBiomesAndTheRider)
{
    const SoundMixer::SoundBank bank = GameBank();
    std::set<std::string> followed;
    for (const auto& [name, event] : bank.events)
        for (const SoundMixer::EventAction& action : event.actions)
            if (action.play != nullptr)
                for (const SoundMixer::ParameterCurve& curve : action.play->curves)
                    followed.insert(curve.parameter);
    std::vector<std::string> set = {lighting_texts::kTimeOfDayParameter, lighting_texts::kWeatherParameter1,
                                    lighting_texts::kWeatherParameter2, visuals_texts::kSpeedParameter};
    set.insert(set.end(), std::begin(world_texts::kBiomeSoundParameters), std::end(world_texts::kBiomeSoundParameters));
    for (const std::string& parameter : set)
        EXPECT_EQ(followed.count(parameter), 1u) << "the game sets \"" << parameter << "\", which no sound follows";

    std::set<std::string> byState;
    for (const SoundMixer::StateParameter& parameter : bank.stateParameters)
        if (parameter.group == player_texts::kRiderStateGroup && followed.contains(parameter.parameter))
            byState.insert(parameter.parameter);
    EXPECT_GE(byState.size(), 1u) << "the rider's state shapes the riding's loops";
}
}
