#include "Game/Services/AnalyticsEvents.h"

#include <charconv>
#include <cctype>
#include <regex>
#include <vector>

#include "Game/Flow/GameMode.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/Goal.h"
#include "Game/Flow/GoalLevel.h"
#include "Game/Flow/GoalManager.h"
#include "Game/Flow/GoalNames.h"
#include "Game/Flow/PlayerData.h"
#include "Game/Flow/RunRecord.h"
#include "Game/Flow/RunStats.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/Util/ManagedGenerics.h"
#include "Kits/Analytics/AnalyticsClient.h"
#include "Platform/Orrery/Metadata.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/PlayerPrefs.h"

namespace Game
{
namespace
{
// Fixed parts of the event ids.
namespace parts
{
constexpr const char* kSettings = "Settings";    // A
constexpr const char* kPurchase = "Purchase";    // B
constexpr const char* kLevelDone = "LevelDone";  // C
constexpr const char* kGoal = "Goal";            // D
constexpr const char* kModeGoal = "ModeGoal";    // E
constexpr const char* kAchievement = "Achievement"; // F
constexpr const char* kReset = "Reset";          // G
constexpr const char* kResetAll = "All";         // H
constexpr const char* kPair = "Pair";            // I
constexpr const char* kPairAny = "Any";          // J
constexpr const char* kLevelPrefix = "Level";
constexpr const char* kFourPartEmpty = "Unnamed";
constexpr const char* kFourPartHead = "Item";
constexpr const char* kFourPartTail1 = "Seen";
constexpr const char* kFourPartTail2 = "Once";
constexpr const char* kCounterSuffixA = "_a";
constexpr const char* kUsageSuffixB = "_used";
constexpr const char* kWorldSuffixB = "_reached";
}
constexpr const char* kSeparator = ":";
constexpr size_t kMaxNamePart = 32;
constexpr const char* kCharacterNames[] = {"Rider", "Glider", "Skater", "Lemur", "Fox", "Ghost"};

constexpr const char* kSummaryNames[] = {"Coins", "PlayTime"};
constexpr const char* kRunNames[] = {"Score", "Distance", "Time", "Tricks", "AirMoves", "LastContact"};
constexpr const char* kUsageNames[] = {"Coins", "Magnets", "Boosts", "Shields"};
constexpr const char* kWorldNames[] = {"Flyers", "MeshObjects", "GrindPoints"};
constexpr const char* kRootNames[] = {"Game", "Test"};

template<size_t N>
std::string NameOf(const char* const (&names)[N], int32_t key)
{
    return key >= 0 && static_cast<size_t>(key) < N ? names[key] : std::to_string(key);
}

std::string Join(std::initializer_list<std::string> pieces)
{
    std::string id;
    for (const std::string& piece : pieces)
        id += (id.empty() ? "" : kSeparator) + piece;
    return id;
}

std::string Sanitize(const std::string& text)
{
    static const std::regex kNotAllowed("[^A-Za-z0-9_:.\\-]");
    return std::regex_replace(text, kNotAllowed, "");
}

std::string Utf8(orrery::String* text)
{
    return text == nullptr ? std::string() : text->ToUtf8();
}

std::string Cut(const std::string& text)
{
    return text.size() > kMaxNamePart ? text.substr(0, kMaxNamePart) : text;
}

std::string GoalSetLabel()
{
    GoalManager* goals = Live(GoalManager::get_Instance());
    const int32_t index = goals != nullptr ? goals->currentLevel : 0;
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%02d", index);
    return std::string(parts::kLevelPrefix) + digits;
}

float LifetimePlayTime()
{
    return static_cast<float>(RunStats::GetData()->totalTime);
}

std::string ObjectText(orrery::Object* object)
{
    if (object == nullptr)
        return std::string();
    // Offers that are no engine objects (a store article) name themselves.
    if (orrery::ClassHasAncestor(object->GetClass(), orrery::ClassOf<FenraEngine::Object>()))
        return Utf8(static_cast<FenraEngine::Object*>(object)->get_name());
    return Utf8(object->ToString());
}

bool ParseInt32(const std::string& text, int32_t& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && !text.empty();
}

template<class Entry>
Entry* EntryAt(orrery::Dictionary<int32_t, Entry*>* table, int32_t key)
{
    Entry* entry = nullptr;
    return table != nullptr && table->TryGetValue(key, &entry) ? entry : nullptr;
}

template<class Entry>
orrery::Dictionary<int32_t, Entry*>* NewTable(int32_t count)
{
    auto* table = orrery::Dictionary<int32_t, Entry*>::New();
    for (int32_t key = 0; key < count; ++key)
        table->Add(key, orrery::New<Entry>());
    return table;
}

AnalyticsEvents* LiveEvents()
{
    return Live(AnalyticsEvents::get_Instance());
}
}

AnalyticsEvents::Statics& AnalyticsEvents::GetStatics()
{
    return StaticsOf<Statics>(orrery::ClassOf<AnalyticsEvents>());
}

void AnalyticsEvents::Construct()
{
    SetContentDefaults();
    Singleton<AnalyticsEvents>::Construct();
}

void AnalyticsEvents::Awake()
{
    BuildEventTables();
}

void AnalyticsEvents::BuildEventTables()
{
    if (summaryValues != nullptr)
        return;
    summaryValues = NewTable<AnalyticsValueEntry>(static_cast<int32_t>(AnalyticsSummaryKey::Count));
    runValues = NewTable<AnalyticsValueEntry>(static_cast<int32_t>(AnalyticsRunKey::Count));
    usageCounters = NewTable<AnalyticsCounterEntry>(static_cast<int32_t>(AnalyticsUsageKey::Count));
    worldCounters = NewTable<AnalyticsCounterEntry>(static_cast<int32_t>(AnalyticsWorldKey::Count));
    registeredItems = orrery::List<orrery::Object*>::New();
}

void AnalyticsEvents::Debug(const std::string& line) const
{
    if (debugLog)
        FenraEngine::Debug::Log(Text(line));
}

std::string AnalyticsEvents::Root() const
{
    return NameOf(kRootNames, idRoot);
}

void AnalyticsEvents::Send(const std::string& id, const float* value)
{
    if (logSends)
        Debug("analytics " + id + (value != nullptr ? " = " + std::to_string(*value) : std::string()));
    if (sendingOff)
        return;
    if (value != nullptr)
        Analytics::NewDesignEvent(id, *value);
    else
        Analytics::NewDesignEvent(id);
}

void AnalyticsEvents::SetSummaryValue(int32_t key, int32_t state, int32_t value)
{
    AnalyticsValueEntry* entry = EntryAt(summaryValues, key);
    if (entry == nullptr)
        return;
    entry->state = state;
    if (state == 0)
        entry->number = value;
    if (logSummary)
        Debug(NameOf(kSummaryNames, key) + " state " + std::to_string(state) + " value " + std::to_string(entry->number));
}

void AnalyticsEvents::SetSummaryObject(int32_t key, int32_t state, orrery::Object* object)
{
    AnalyticsValueEntry* entry = EntryAt(summaryValues, key);
    if (entry == nullptr)
        return;
    entry->state = state;
    if (state == 1)
        entry->object = object;
    if (logSummary)
        Debug(NameOf(kSummaryNames, key) + " state " + std::to_string(state) + " object " + ObjectText(entry->object));
}

void AnalyticsEvents::SetRunValue(int32_t key, int32_t mode, int32_t value)
{
    AnalyticsValueEntry* entry = EntryAt(runValues, key);
    if (entry == nullptr)
        return;
    entry->state = mode;
    if (mode == 0)
        entry->number = value;
    else if (mode == 1)
        entry->number += value == 0 ? 1 : value;
    if (logRun)
        Debug(NameOf(kRunNames, key) + " state " + std::to_string(mode) + " value " + std::to_string(entry->number));
}

void AnalyticsEvents::SetRunObject(int32_t key, int32_t mode, orrery::Object* object)
{
    AnalyticsValueEntry* entry = EntryAt(runValues, key);
    if (entry == nullptr)
        return;
    entry->state = mode;
    if (mode == 2)
        entry->object = object;
    if (logRun)
        Debug(NameOf(kRunNames, key) + " state " + std::to_string(mode) + " object " + ObjectText(entry->object));
}

void AnalyticsEvents::CountUsage(int32_t key, int32_t which)
{
    AnalyticsCounterEntry* entry = EntryAt(usageCounters, key);
    if (entry == nullptr || which < 0 || which > 1)
        return;
    ++(which == 0 ? entry->countA : entry->countB);
    if (logUsage)
        Debug(NameOf(kUsageNames, key) + " " + std::to_string(entry->countA) + " " + std::to_string(entry->countB));
}

void AnalyticsEvents::CountWorldEvent(int32_t key, int32_t which)
{
    AnalyticsCounterEntry* entry = EntryAt(worldCounters, key);
    if (entry == nullptr || which < 0 || which > 1)
        return;
    ++(which == 0 ? entry->countA : entry->countB);
    if (logWorld)
        Debug(NameOf(kWorldNames, key) + " " + std::to_string(entry->countA) + " " + std::to_string(entry->countB));
}

void AnalyticsEvents::AddRegistered(orrery::Object* item)
{
    BuildEventTables();
    registeredItems->Add(item);
}

void AnalyticsEvents::SendSettingsEvent(orrery::String* optionName, int32_t value)
{
    if (logCalls)
        Debug("SendSettingsEvent");
    const float playTime = LifetimePlayTime();
    Send(Sanitize(Join({Root(), parts::kSettings, Utf8(optionName), std::to_string(value), GoalSetLabel()})), &playTime);
}

void AnalyticsEvents::SendPurchaseEvent(orrery::Object* offer)
{
    if (logCalls)
        Debug("SendPurchaseEvent");
    // The progress of the current goal set; a finished set has no current level and sends 0.
    float progress = 0.0f;
    if (GoalManager* goals = Live(GoalManager::get_Instance()))
    {
        GoalLevel* level = goals->GetCurrentLevel();
        if (level != nullptr && level->goals != nullptr)
            for (int32_t i = 0; i < level->goals->GetLength(); ++i)
                if (Goal* goal = (*level->goals)[i])
                    progress += static_cast<float>(goal->GetProgressInt());
    }
    Send(Sanitize(Join({Root(), parts::kSettings, parts::kPurchase, ObjectText(offer), GoalSetLabel()})), &progress);
}

void AnalyticsEvents::SendLevelEvent()
{
    if (logCalls)
        Debug("SendLevelEvent");
    const float playTime = LifetimePlayTime();
    Send(Sanitize(Join({Root(), parts::kLevelDone, GoalSetLabel()})), &playTime);
}

void AnalyticsEvents::SendGoalCompletedEvent(Goal* goal)
{
    if (logCalls)
        Debug("SendGoalCompletedEvent");
    if (goal == nullptr)
        return;
    const float total = static_cast<float>(static_cast<int32_t>(goal->GetProgressPercent()));
    // A goal met while a game mode is pending counts under that mode's kind.
    GameModeList* modes = Live(GameModeList::get_Instance());
    GameMode* pending = modes != nullptr && modes->HasPendingMode() ? modes->GetInProgress() : nullptr;
    const std::string kind = pending != nullptr ? NameOf(kModeKindNames, pending->kind) : std::string();
    Send(Sanitize(Join({Root(), pending != nullptr ? parts::kModeGoal : parts::kGoal,
                        pending != nullptr ? kind : GoalSetLabel(), Cut(Utf8(goal->get_name()))})),
         &total);
}

void AnalyticsEvents::FlushAchievement(orrery::String* text)
{
    if (logCalls)
        Debug("SendAchievementEvent");
    const float playTime = LifetimePlayTime();
    Send(Sanitize(Join({Root(), parts::kAchievement, Cut(Utf8(text))})), &playTime);
}

void AnalyticsEvents::FlushResetEvents()
{
    if (logCalls)
        Debug("SendResetEvent");
    const float playTime = LifetimePlayTime();
    Send(Sanitize(Join({Root(), parts::kReset, parts::kLevelPrefix, GoalSetLabel()})), &playTime);
    Send(Sanitize(Join({Root(), parts::kReset, parts::kResetAll})), &playTime);
}

void AnalyticsEvents::SendOnceEvent(orrery::String* key)
{
    if (logCalls)
        Debug("SendOnceEvent");
    const float playTime = LifetimePlayTime();
    Send(Join({Root(), Utf8(key), GoalSetLabel()}), &playTime);
}

void AnalyticsEvents::SendPairEvent(orrery::String* text)
{
    if (logCalls)
        Debug("SendPairEvent");
    Send(Sanitize(Join({Root(), parts::kPair, parts::kPairAny, Utf8(text)})), nullptr);
    Send(Sanitize(Join({Root(), parts::kPair, GoalSetLabel(), Utf8(text)})), nullptr);
}

void AnalyticsEvents::SendCharacterEvent(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(std::size(kCharacterNames)))
    {
        FenraEngine::Debug::LogError(Text("Analytics: no character " + std::to_string(index)));
        return;
    }
    if (!sendingOff)
        Analytics::SetCustomDimension01(kCharacterNames[index]);
}

void AnalyticsEvents::FlushRunStats()
{
    if (logCalls)
        Debug("SendRunStats");
    RunStats* stats = Live(RunStats::get_Instance());
    RunRecord* run = stats != nullptr ? stats->run : nullptr;
    const float runTime = run != nullptr ? run->time : 0.0f;
    if (runTime < static_cast<float>(minRunSeconds))
    {
        Debug("analytics: run of " + std::to_string(runTime) + " s is too short to send");
        return;
    }
    PlayerData* data = RunStats::GetData();
    SetSummaryValue(static_cast<int32_t>(AnalyticsSummaryKey::Coins), 0, data->coins);
    SetSummaryValue(static_cast<int32_t>(AnalyticsSummaryKey::PlayTime), 0, data->totalTime);
    const std::string prefix = Join({Root(), GoalSetLabel()});
    SetRunValue(static_cast<int32_t>(AnalyticsRunKey::Time), 0, static_cast<int32_t>(run->time));
    SetRunValue(static_cast<int32_t>(AnalyticsRunKey::Distance), 0, run->distance);
    SetRunValue(static_cast<int32_t>(AnalyticsRunKey::Score), 0, run->ComputeTotal());
    // Each table's dump follows its own flag.
    if (logRun)
        for (int32_t key = 0; key < static_cast<int32_t>(AnalyticsRunKey::Count); ++key)
        {
            AnalyticsValueEntry* entry = EntryAt(runValues, key);
            Debug(NameOf(kRunNames, key) + " " + std::to_string(entry->state) + " " + std::to_string(entry->number));
        }
    if (logUsage)
        for (int32_t key = 0; key < static_cast<int32_t>(AnalyticsUsageKey::Count); ++key)
        {
            AnalyticsCounterEntry* entry = EntryAt(usageCounters, key);
            Debug(NameOf(kUsageNames, key) + " " + std::to_string(entry->countA) + " " + std::to_string(entry->countB));
        }
    if (logWorld)
        for (int32_t key = 0; key < static_cast<int32_t>(AnalyticsWorldKey::Count); ++key)
        {
            AnalyticsCounterEntry* entry = EntryAt(worldCounters, key);
            Debug(NameOf(kWorldNames, key) + " " + std::to_string(entry->countA) + " " + std::to_string(entry->countB));
        }

    std::vector<std::pair<std::string, std::string>> parameters;
    bool duplicate = false;
    auto add = [&](const std::string& name, const std::string& value) {
        for (const auto& parameter : parameters)
            duplicate = duplicate || parameter.first == name;
        parameters.emplace_back(name, value);
    };
    auto keyName = [](const char* name) { return Utf8(KeyFromName(Text(name))); };
    for (int32_t key = 0; key < static_cast<int32_t>(AnalyticsSummaryKey::Count); ++key)
    {
        AnalyticsValueEntry* entry = EntryAt(summaryValues, key);
        if (entry->state == 0)
            add(keyName(kSummaryNames[key]), std::to_string(entry->number));
        else if (entry->state == 1)
            add(keyName(kSummaryNames[key]), ObjectText(entry->object));
    }
    for (int32_t key = 0; key < static_cast<int32_t>(AnalyticsRunKey::Count); ++key)
    {
        AnalyticsValueEntry* entry = EntryAt(runValues, key);
        if (entry->state == 0 || entry->state == 1)
            add(keyName(kRunNames[key]), std::to_string(entry->number));
        else if (entry->state == 2)
            add(keyName(kRunNames[key]), ObjectText(entry->object));
    }
    for (int32_t key = 0; key < static_cast<int32_t>(AnalyticsUsageKey::Count); ++key)
    {
        AnalyticsCounterEntry* entry = EntryAt(usageCounters, key);
        add(keyName(kUsageNames[key]) + parts::kCounterSuffixA, std::to_string(entry->countA));
        add(keyName(kUsageNames[key]) + parts::kUsageSuffixB, std::to_string(entry->countB));
    }
    for (int32_t key = 0; key < static_cast<int32_t>(AnalyticsWorldKey::Count); ++key)
    {
        AnalyticsCounterEntry* entry = EntryAt(worldCounters, key);
        add(keyName(kWorldNames[key]) + parts::kCounterSuffixA, std::to_string(entry->countA));
        add(keyName(kWorldNames[key]) + parts::kWorldSuffixB, std::to_string(entry->countB));
    }
    if (duplicate)
    {
        FenraEngine::Debug::LogError(Text("Analytics: two run parameters share a name; nothing is sent"));
        return;
    }
    for (const auto& [name, value] : parameters)
    {
        const std::string id = Sanitize(Join({prefix, name}));
        int32_t number = 0;
        if (ParseInt32(value, number))
        {
            const float sent = static_cast<float>(number);
            Send(id, &sent);
        }
        else if (logSends)
            Debug("analytics " + id + " skipped: " + value + " is not a number");
    }
}

void AnalyticsEvents::SetProgressionState(int32_t key, int32_t mode, int32_t value)
{
    if (AnalyticsEvents* events = LiveEvents())
        events->SetRunValue(key, mode, value);
}

int32_t AnalyticsEvents::GetProgressionState(int32_t key)
{
    AnalyticsEvents* events = LiveEvents();
    AnalyticsValueEntry* entry = events != nullptr ? EntryAt(events->runValues, key) : nullptr;
    return entry != nullptr ? entry->number : 0;
}

void AnalyticsEvents::SetProgressionStateWithValue(int32_t key, int32_t mode, orrery::String* text)
{
    if (AnalyticsEvents* events = LiveEvents())
        events->SetRunObject(key, mode, text);
}

orrery::Object* AnalyticsEvents::GetProgressionObject(int32_t key)
{
    AnalyticsEvents* events = LiveEvents();
    AnalyticsValueEntry* entry = events != nullptr ? EntryAt(events->runValues, key) : nullptr;
    return entry != nullptr ? entry->object : nullptr;
}

void AnalyticsEvents::CountDesignEvent(int32_t kind, int32_t action)
{
    ++GetStatics().designEvents;
    if (AnalyticsEvents* events = LiveEvents())
        events->CountWorldEvent(kind, action);
}

int32_t AnalyticsEvents::GetDesignCount(int32_t kind, int32_t action)
{
    AnalyticsEvents* events = LiveEvents();
    AnalyticsCounterEntry* entry = events != nullptr ? EntryAt(events->worldCounters, kind) : nullptr;
    if (entry == nullptr || action < 0 || action > 1)
        return 0;
    return action == 0 ? entry->countA : entry->countB;
}

void AnalyticsEvents::CountResourceEvent(int32_t key, int32_t which)
{
    ++GetStatics().resourceEvents;
    if (AnalyticsEvents* events = LiveEvents())
        events->CountUsage(key, which);
}

void AnalyticsEvents::SendRunStats()
{
    ++GetStatics().runStatsSent;
    if (AnalyticsEvents* events = LiveEvents())
        events->FlushRunStats();
}

void AnalyticsEvents::SendResetEvent()
{
    ++GetStatics().resetEvents;
    if (AnalyticsEvents* events = LiveEvents())
        events->FlushResetEvents();
}

void AnalyticsEvents::SendAchievementEvent(orrery::String* text)
{
    ++GetStatics().achievementEvents;
    GetStatics().lastAchievement = text;
    if (AnalyticsEvents* events = LiveEvents())
        events->FlushAchievement(text);
}

orrery::String* AnalyticsEvents::BuildFourPartId(orrery::String* text)
{
    const std::string value = Utf8(text);
    if (value.empty())
        return Text(parts::kFourPartEmpty);
    return Text(Join({parts::kFourPartHead, value, parts::kFourPartTail1, parts::kFourPartTail2}));
}

orrery::String* AnalyticsEvents::SanitizeId(orrery::String* text)
{
    return Text(Sanitize(Utf8(text)));
}

orrery::String* AnalyticsEvents::KeyFromName(orrery::String* name)
{
    static const std::regex kLowerThenUpper("([a-z0-9])([A-Z])");
    static const std::regex kUpperRunThenWord("([A-Z])([A-Z][a-z])");
    const char* kReplacement = "$1_$2";
    std::string key = std::regex_replace(Utf8(name), kLowerThenUpper, kReplacement);
    key = std::regex_replace(key, kUpperRunThenWord, kReplacement);
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return Text(key);
}

void AnalyticsOnceTrigger::Construct()
{
    SetContentDefaults();
    idParts->Add(Text("FirstLaunch"));
}

orrery::String* AnalyticsOnceTrigger::BuildKey()
{
    std::string joined;
    const int32_t count = idParts != nullptr ? idParts->get_Count() : 0;
    for (int32_t i = 0; i < count; ++i)
        joined += (i > 0 ? "_" : "") + Utf8(idParts->get_Item(i));
    return AnalyticsEvents::SanitizeId(Text(joined));
}

void AnalyticsOnceTrigger::Prepare()
{
    if (Utf8(key).empty())
        key = BuildKey();
    alreadySent = remember && FenraEngine::PlayerPrefs::HasKey(BuildKey());
}

void AnalyticsOnceTrigger::Fire()
{
    if (alreadySent)
        return;
    alreadySent = true;
    if (remember)
        FenraEngine::PlayerPrefs::SetInt(key, 1);
    if (AnalyticsEvents* events = LiveEvents())
        events->SendOnceEvent(key);
}

void AnalyticsOnceTrigger::OnTrigger(orrery::Object*)
{
    Fire();
}
}
