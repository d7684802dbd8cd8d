/*
 * Keeps the achievements, scores and achievement descriptions as one JSON file, read once into
 * static state and written back whole. LoadedStore() reads the file on first use through
 * ReadStoreText(), and later calls return the same data, which callers change in place and then
 * pass to disk with SaveStore(). A file that does not parse is moved aside and replaced by an
 * empty store, or, when it cannot be moved, blocks saving until ForgetLoadedStore() drops the
 * state. The readers and WriteStoreText() share their key names, so a change to one side needs the
 * same change on the other.
 */
#include "Platform/GameKit/GameKitStore.h"


#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Platform/Host/DurableFiles.h"
#include "Platform/Host/PlatformFolders.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/JsonParse.h"

namespace GameKit
{
namespace
{
constexpr int kStoreVersion = 1;

using JsonValue = rapidjson::Value;

// Fails on a missing member as well as on one of another type, and leaves out untouched in both
// cases. The length is passed along so that a zero character inside the text does not cut it
// short.
bool ReadString(const JsonValue& object, const char* name, std::string& out)
{
    auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsString())
        return false;
    out.assign(member->value.GetString(), member->value.GetStringLength());
    return true;
}

// Accepts whole numbers and fractions alike, so 100 and 100.0 read the same.
bool ReadNumber(const JsonValue& object, const char* name, double& out)
{
    auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsNumber())
        return false;
    out = member->value.GetDouble();
    return true;
}

// Optional texts default to "".
bool ReadOptionalString(const JsonValue& object, const char* name, std::string& out)
{
    // A missing member succeeds without touching out, so the default is whatever the fresh record
    // holds. A member that is present but no string still fails.
    return object.FindMember(name) == object.MemberEnd() || ReadString(object, name, out);
}

// Optional flags default to false.
bool ReadFlag(const JsonValue& object, const char* name, bool& out)
{
    auto member = object.FindMember(name);
    if (member == object.MemberEnd())
        return true;
    // Only true and false are accepted; a number such as 1 makes the entry malformed.
    if (!member->value.IsBool())
        return false;
    out = member->value.GetBool();
    return true;
}

// Null has two meanings, told apart by valid: still true means the member is missing, false means
// it is there but is no list. The caller must set valid to true beforehand.
const JsonValue* ArrayMember(const JsonValue& root, const char* name, bool& valid)
{
    auto member = root.FindMember(name);
    if (member == root.MemberEnd())
        return nullptr;
    if (!member->value.IsArray())
        valid = false;
    return member->value.IsArray() ? &member->value : nullptr;
}

// The showsCompletionBanner flag belongs to a report and is not part of the stored record, so it
// keeps its default of false.
bool ReadAchievement(const JsonValue& entry, Achievement& achievement)
{
    return entry.IsObject() && ReadString(entry, "identifier", achievement.identifier) &&
           ReadNumber(entry, "percentComplete", achievement.percentComplete) &&
           ReadNumber(entry, "lastReportedDate", achievement.lastReportedDate) && ReadFlag(entry, "hidden", achievement.hidden);
}

bool ReadScore(const JsonValue& entry, Score& score)
{
    if (!entry.IsObject() || !ReadString(entry, "leaderboard", score.leaderboardIdentifier) ||
        !ReadString(entry, "player", score.playerID) || !ReadNumber(entry, "date", score.date))
        return false;
    auto value = entry.FindMember("value");
    // Read as a 64-bit integer rather than through ReadNumber, because a double holds whole
    // numbers exactly only up to 2^53. A value of 12.5 is rejected.
    if (value == entry.MemberEnd() || !value->value.IsInt64())
        return false;
    score.value = value->value.GetInt64();
    return true;
}

bool ReadDescription(const JsonValue& entry, AchievementDescription& description)
{
    double points = 0;
    if (!entry.IsObject() || !ReadString(entry, "identifier", description.identifier) ||
        !ReadString(entry, "title", description.title) ||
        !ReadString(entry, "achievedDescription", description.achievedDescription) ||
        !ReadString(entry, "unachievedDescription", description.unachievedDescription) ||
        !ReadFlag(entry, "hidden", description.hidden) || !ReadNumber(entry, "maximumPoints", points) ||
        !ReadOptionalString(entry, "image", description.image))
        return false;
    // The count is stored as a 32-bit integer: a number past its range is no count.
    if (!(points >= double(std::numeric_limits<int32_t>::min()) && points <= double(std::numeric_limits<int32_t>::max())))
        return false;
    description.maximumPoints = static_cast<int32_t>(points);
    return true;
}

// Stops at the first malformed entry, counted from 0 in the error text. Entries read before it
// remain in out, so callers hand in a list they can throw away.
template<class Record, class Reader>
bool ReadList(const JsonValue& root, const char* name, std::vector<Record>& out, Reader read, std::string& error)
{
    bool valid = true;
    const JsonValue* list = ArrayMember(root, name, valid);
    if (!valid)
    {
        error = std::string("\"") + name + "\" is not a list";
        return false;
    }
    // A missing list is a valid, empty one.
    if (list == nullptr)
        return true;
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i)
    {
        Record record;
        if (!read((*list)[i], record))
        {
            error = std::string("entry ") + std::to_string(i) + " of \"" + name + "\" is not well formed";
            return false;
        }
        out.push_back(std::move(record));
    }
    return true;
}

struct LoadedState
{
    // Tells a store that was read and is empty from one not read yet.
    bool loaded = false;
    // A damaged file that could not be moved aside stays, and nothing is written over it.
    bool damagedFileKept = false;
    StoreData data;
};

LoadedState& State()
{
    static LoadedState s_State;
    return s_State;
}
}

bool ReadStoreText(const std::string& text, StoreData& data, std::string& error)
{
    // Cleared at the start and filled only once everything was read, so a failure leaves data
    // empty, never half filled. LoadedStore() counts on this when it goes on with the data after
    // an error.
    data = StoreData();
    rapidjson::Document document;
    if (const JsonParseResult parsed = ParseJson(document, text.data(), text.size()); parsed.Failed())
    {
        error = DescribeJsonParseFailure(parsed, text.data(), text.size());
        return false;
    }
    // Members can be looked up only in an object; a valid document such as [] or 5 ends here.
    if (!document.IsObject())
    {
        error = "not a JSON object";
        return false;
    }
    auto version = document.FindMember("version");
    if (version == document.MemberEnd() || !version->value.IsInt() || version->value.GetInt() != kStoreVersion)
    {
        error = "no version 1";
        return false;
    }
    // The lists are gathered in a local store because an error in the last one would otherwise
    // leave the first two in data.
    StoreData read;
    if (!ReadList(document, "achievements", read.achievements, ReadAchievement, error) ||
        !ReadList(document, "scores", read.scores, ReadScore, error) ||
        !ReadList(document, "achievementDescriptions", read.achievementDescriptions, ReadDescription, error))
        return false;
    data = std::move(read);
    return true;
}

// Gives one compact line of JSON that ReadStoreText() accepts. A score's rank and an achievement's
// banner flag are left out, as neither is part of the stored state.
std::string WriteStoreText(const StoreData& data)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("version");
    writer.Int(kStoreVersion);
    writer.Key("achievements");
    writer.StartArray();
    for (const Achievement& achievement : data.achievements)
    {
        writer.StartObject();
        writer.Key("identifier");
        writer.String(achievement.identifier.c_str(), rapidjson::SizeType(achievement.identifier.size()));
        writer.Key("percentComplete");
        writer.Double(achievement.percentComplete);
        writer.Key("lastReportedDate");
        writer.Double(achievement.lastReportedDate);
        writer.Key("hidden");
        writer.Bool(achievement.hidden);
        writer.EndObject();
    }
    writer.EndArray();
    writer.Key("scores");
    writer.StartArray();
    for (const Score& score : data.scores)
    {
        writer.StartObject();
        writer.Key("leaderboard");
        writer.String(score.leaderboardIdentifier.c_str(), rapidjson::SizeType(score.leaderboardIdentifier.size()));
        writer.Key("player");
        writer.String(score.playerID.c_str(), rapidjson::SizeType(score.playerID.size()));
        writer.Key("value");
        writer.Int64(score.value);
        writer.Key("date");
        writer.Double(score.date);
        writer.EndObject();
    }
    writer.EndArray();
    writer.Key("achievementDescriptions");
    writer.StartArray();
    for (const AchievementDescription& description : data.achievementDescriptions)
    {
        writer.StartObject();
        // The pairs hold pointers to the texts, so no string is copied. The first pair spells out
        // its type so that the type of the whole list can be deduced from it.
        for (const auto& [key, text] : {std::pair<const char*, const std::string*>{"identifier", &description.identifier},
                                        {"title", &description.title},
                                        {"achievedDescription", &description.achievedDescription},
                                        {"unachievedDescription", &description.unachievedDescription}})
        {
            writer.Key(key);
            writer.String(text->c_str(), rapidjson::SizeType(text->size()));
        }
        writer.Key("hidden");
        writer.Bool(description.hidden);
        writer.Key("maximumPoints");
        writer.Int(description.maximumPoints);
        // Left out when empty, which ReadOptionalString() reads back as an empty name.
        if (!description.image.empty())
        {
            writer.Key("image");
            writer.String(description.image.c_str(), rapidjson::SizeType(description.image.size()));
        }
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

// An empty result means that there is no library folder. StoreFilePath() passes it on, loading
// then starts with an empty store in memory, and saving fails.
std::string StoreFolderPath()
{
    const char* library = PlatformHost::GetLibraryDirectoryPath();
    if (library == nullptr || library[0] == '\0')
        return std::string();
    return std::string(library) + "/GameCenter";
}

std::string StoreFilePath()
{
    const std::string folder = StoreFolderPath();
    // Returning the empty folder as it is keeps the result from becoming "/GameCenter.json" at the
    // root.
    return folder.empty() ? folder : folder + "/GameCenter.json";
}

StoreData& LoadedStore()
{
    LoadedState& state = State();
    if (state.loaded)
        return state.data;
    // Set before anything is read: SaveStore() below calls back into this function, and without
    // the flag the two would call each other without end.
    state.loaded = true;
    state.data = StoreData();
    const std::string path = StoreFilePath();
    if (path.empty())
        return state.data;
    PlatformHost::RemoveStaleTemporaries(path);
    // A file that cannot be opened, as on a first run, counts as an empty store and logs nothing.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return state.data;
    std::ostringstream text;
    text << file.rdbuf();
    // Closed before the file may be moved aside below.
    file.close();
    std::string error;
    if (ReadStoreText(text.str(), state.data, error))
        return state.data;
    const PlatformHost::MovedAside aside = PlatformHost::MoveFileAside(path);
    // An empty name means that the move failed and the damaged file is still at its path.
    state.damagedFileKept = aside.name.empty();
    ErrorString(("GameKit: the store " + path + " is damaged (" + error + "); " +
                 (aside.name.empty() ? "it could not be moved aside and is left as it is"
                                     : "it was moved to " + aside.name + PlatformHost::RemovedCopiesNote(aside)))
                    .c_str());
    // A new, empty store takes its place.
    if (!aside.name.empty())
        SaveStore();
    return state.data;
}

bool SaveStore()
{
    const std::string path = StoreFilePath();
    if (path.empty())
        return false;
    // Has to come before the check of damagedFileKept, because the first load is what sets that
    // flag. Without it, a save made before any load would find the flag false and overwrite a
    // damaged file.
    const StoreData& data = LoadedStore();
    if (State().damagedFileKept)
    {
        ErrorString(("GameKit: the store " + path + " is damaged and kept; nothing is written over it").c_str());
        return false;
    }
    PlatformHost::MakeParentFolders(path);
    // The text covers the whole store, so the file is replaced as a whole rather than added to.
    if (PlatformHost::WriteFileAtomically(path, WriteStoreText(data)))
        return true;
    ErrorString(("GameKit: cannot write the store " + path + ": " + std::strerror(errno)).c_str());
    return false;
}

// Drops unsaved changes along with the loaded data. The flag for a kept damaged file goes too, so
// the next load examines the file afresh. References from LoadedStore() stay bound to the same
// static object, which is now empty.
void ForgetLoadedStore()
{
    State() = LoadedState();
}
}
