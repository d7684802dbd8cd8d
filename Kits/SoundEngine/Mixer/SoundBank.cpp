/*
 * Reads a sound bank: JSON text becomes sounds, state parameters and events, then each sound's
 * file is decoded into the sound already made for it. Names are resolved while parsing, so events
 * hold pointers to their sounds and curves hold their parameter's default, and nothing is looked
 * up by sound name later. A mistake in the JSON refuses the bank, while a bad sound file costs
 * just that sound. The small functions between these steps answer questions at play time: a
 * state's value, a curve's height, the sound to play.
 */
#include "Kits/SoundEngine/Mixer/SoundBank.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "Kits/SoundEngine/Mixer/OggVorbisFile.h"
#include "Runtime/Utilities/JsonParse.h"

namespace SoundMixer
{
namespace
{
using JsonValue = rapidjson::Value;

// Parsing stops at the first refusal; `error` then says at which line, where and why.
class BankParser
{
public:
    // Keeps references only, so the bank, the line table and the error string must outlive the
    // parser.
    BankParser(SoundBank& bank, const JsonValueLines<JsonValue>& lines, std::string& error)
        : m_Bank(bank), m_Lines(lines), m_Error(error)
    {
    }

    // The order follows the references, not the text: state parameters and curves need the
    // declared defaults, and play actions need the sounds. A bank may therefore write its sections
    // in any order, and leave any of them out.
    bool Parse(const JsonValue& root)
    {
        if (!root.IsObject())
            return Fail(root, "", "the bank is not a JSON object");
        if (!OnlyKeys(root, "", {"sounds", "parameters", "stateParameters", "events"}))
            return false;
        std::unordered_map<std::string, float> defaults;
        if (root.HasMember("parameters") && !ParseParameters(root["parameters"], defaults))
            return false;
        if (root.HasMember("stateParameters") && !ParseStateParameters(root["stateParameters"], defaults))
            return false;
        if (root.HasMember("sounds") && !ParseSounds(root["sounds"]))
            return false;
        if (!root.HasMember("events"))
            return true;
        const JsonValue& events = root["events"];
        if (!events.IsObject())
            return Fail(events, "events", "is not an object of events");
        for (const auto& member : events.GetObject())
        {
            const std::string name = member.name.GetString();
            SoundEvent event;
            event.name = name;
            if (!ParseEvent(member.value, "events." + name, defaults, event))
                return false;
            // An emplace keeps the first entry of a name; two events of one name don't get this
            // far, since the JSON parse refuses duplicate keys.
            m_Bank.events.emplace(name, std::move(event));
        }
        return true;
    }

private:
    bool Fail(const JsonValue& at, const std::string& where, const std::string& why)
    {
        m_Error = "line " + std::to_string(m_Lines.LineOf(at)) + ": " + (where.empty() ? why : where + ": " + why);
        return false;
    }

    // Refuses a misspelled key, which would otherwise be passed over and leave a default in force
    // without a word. The object check must come first, as GetObject requires an object.
    bool OnlyKeys(const JsonValue& object, const std::string& where, std::initializer_list<const char*> keys)
    {
        for (const auto& member : object.GetObject())
        {
            bool known = false;
            for (const char* key : keys)
                known = known || std::strcmp(member.name.GetString(), key) == 0;
            if (!known)
                return Fail(member.value, where, std::string("unknown key \"") + member.name.GetString() + "\"");
        }
        return true;
    }

    // An absent key is no mistake: `value` keeps what the caller put there, which is how the
    // structures' own defaults come through.
    bool NonNegative(const JsonValue& object, const char* key, const std::string& where, float& value)
    {
        if (!object.HasMember(key))
            return true;
        const JsonValue& number = object[key];
        if (!number.IsNumber() || !std::isfinite(number.GetDouble()) || number.GetDouble() < 0)
            return Fail(number, where + "." + key, "is not a number of at least 0");
        value = float(number.GetDouble());
        return true;
    }

    // Unlike NonNegative, this requires the key. Callers with an optional text test for the key
    // first, as ParseCurve does for its property.
    bool Text(const JsonValue& object, const char* key, const std::string& where, std::string& text)
    {
        if (!object.HasMember(key))
            return Fail(object, where, std::string("has no \"") + key + "\"");
        const JsonValue& value = object[key];
        if (!value.IsString() || value.GetStringLength() == 0)
            return Fail(value, where + "." + key, "is not a name");
        text = value.GetString();
        return true;
    }

    // The defaults serve the parsing alone; they reach the mixer as the copy in each curve that
    // names the parameter.
    bool ParseParameters(const JsonValue& parameters, std::unordered_map<std::string, float>& defaults)
    {
        if (!parameters.IsObject())
            return Fail(parameters, "parameters", "is not an object of default values");
        for (const auto& member : parameters.GetObject())
        {
            if (!member.value.IsNumber() || !std::isfinite(member.value.GetDouble()))
                return Fail(member.value, std::string("parameters.") + member.name.GetString(), "is not a number");
            defaults[member.name.GetString()] = float(member.value.GetDouble());
        }
        return true;
    }

    bool ParseStateParameters(const JsonValue& entries, const std::unordered_map<std::string, float>& defaults)
    {
        if (!entries.IsObject())
            return Fail(entries, "stateParameters", "is not an object of parameters");
        for (const auto& member : entries.GetObject())
        {
            StateParameter parameter;
            parameter.parameter = member.name.GetString();
            const std::string where = "stateParameters." + parameter.parameter;
            const JsonValue& entry = member.value;
            if (!entry.IsObject())
                return Fail(entry, where, "is not an object");
            // Refusing an undeclared name here catches a typing error that would otherwise set a
            // parameter no curve can name.
            if (!defaults.contains(parameter.parameter))
                return Fail(entry, where, "names no parameter of the bank's \"parameters\"");
            // The chain stops at the first failure, so a later check can't overwrite the message.
            if (!OnlyKeys(entry, where, {"state", "values", "default", "glide"}) ||
                !Text(entry, "state", where, parameter.group) || !NonNegative(entry, "glide", where, parameter.glide))
                return false;
            if (entry.HasMember("default"))
            {
                if (!entry["default"].IsNumber() || !std::isfinite(entry["default"].GetDouble()))
                    return Fail(entry["default"], where + ".default", "is not a number");
                // The value for states that \"values\" doesn't list; see ValueOf.
                parameter.otherValue = float(entry["default"].GetDouble());
            }
            // When the key is missing there is no value to point at, so the message gives the
            // entry's line.
            if (!entry.HasMember("values") || !entry["values"].IsObject())
                return Fail(entry, where + ".values", "is not an object of states to values");
            for (const auto& value : entry["values"].GetObject())
            {
                if (!value.value.IsNumber() || !std::isfinite(value.value.GetDouble()))
                    return Fail(value.value, where + ".values." + value.name.GetString(), "is not a number");
                parameter.values.emplace(value.name.GetString(), float(value.value.GetDouble()));
            }
            m_Bank.stateParameters.push_back(std::move(parameter));
        }
        return true;
    }

    bool ParseSounds(const JsonValue& sounds)
    {
        if (!sounds.IsObject())
            return Fail(sounds, "sounds", "is not an object of sounds");
        for (const auto& member : sounds.GetObject())
        {
            const std::string where = std::string("sounds.") + member.name.GetString();
            const JsonValue& entry = member.value;
            if (!entry.IsObject())
                return Fail(entry, where, "is not an object");
            if (!OnlyKeys(entry, where, {"file", "loop"}))
                return false;
            // Made without samples: LoadSoundBankFile fills them in afterwards. The bank and the
            // events share this one object, so the samples reach the events' pointers too.
            auto sound = std::make_shared<Sound>();
            sound->name = member.name.GetString();
            if (!Text(entry, "file", where, sound->file))
                return false;
            // Checked while parsing, before any file is opened under this name.
            if (!IsSafeSoundFileName(sound->file))
                return Fail(entry["file"], where + ".file", "is not a relative name inside the bank's folder");
            if (entry.HasMember("loop"))
            {
                const JsonValue& loop = entry["loop"];
                // Takes the integers 0 and 1; JSON's true and false are refused, as is 1.0, which
                // is not an integer to the parser.
                if (!loop.IsInt() || (loop.GetInt() != 0 && loop.GetInt() != 1))
                    return Fail(loop, where + ".loop", "is not 0 or 1");
                sound->loop = loop.GetInt() == 1;
            }
            m_Bank.sounds.emplace(sound->name, sound);
        }
        return true;
    }

    // Finds only sounds already in the bank, so ParseSounds must have run. The caller's pointer is
    // left alone on failure.
    bool SoundNamed(const JsonValue& name, const std::string& where, std::shared_ptr<const Sound>& sound)
    {
        if (!name.IsString())
            return Fail(name, where, "is not a sound's name");
        const auto found = m_Bank.sounds.find(name.GetString());
        if (found == m_Bank.sounds.end())
            return Fail(name, where, std::string("names no sound of the bank (\"") + name.GetString() + "\")");
        sound = found->second;
        return true;
    }

    bool ParseCurve(const JsonValue& entry, const std::string& where,
                    const std::unordered_map<std::string, float>& defaults, ParameterCurve& curve)
    {
        if (!entry.IsObject())
            return Fail(entry, where, "is not an object");
        if (!OnlyKeys(entry, where, {"parameter", "property", "points"}) || !Text(entry, "parameter", where, curve.parameter))
            return false;
        const auto declared = defaults.find(curve.parameter);
        // A curve without a property shapes the volume.
        std::string property = "volume";
        if (entry.HasMember("property") && !Text(entry, "property", where, property))
            return false;
        if (property != "volume" && property != "pitch" && property != "pan")
            return Fail(entry["property"], where + ".property", "is not \"volume\", \"pitch\" or \"pan\"");
        curve.property = property == "volume" ? CurveProperty::Volume
                         : property == "pitch" ? CurveProperty::Pitch
                                               : CurveProperty::Pan;
        // Evaluate reads the first and last points without a check, so an empty list must not get
        // through.
        if (!entry.HasMember("points") || !entry["points"].IsArray() || entry["points"].Empty())
            return Fail(entry, where + ".points", "is not a list of [x, y] points");
        for (const JsonValue& point : entry["points"].GetArray())
        {
            // A y below 0 would turn a volume factor into an inverted signal, or ask for a
            // negative pitch; x may be any finite number.
            if (!point.IsArray() || point.Size() != 2 || !point[0].IsNumber() || !point[1].IsNumber() ||
                !std::isfinite(point[0].GetDouble()) || !std::isfinite(point[1].GetDouble()) || point[1].GetDouble() < 0)
                return Fail(point, where + ".points", "holds a point that is not [x, y] with y at least 0");
            const float x = float(point[0].GetDouble());
            // Strictly rising x lets Evaluate search in order and divide by the distance between
            // neighbours. The comparison is made on the floats as stored, so two numbers that
            // differ in the text but round to one float are refused too.
            if (!curve.points.empty() && x <= curve.points.back().first)
                return Fail(point, where + ".points", "the points' x do not rise");
            curve.points.emplace_back(x, float(point[1].GetDouble()));
        }
        if (declared == defaults.end())
            return Fail(entry["parameter"], where + ".parameter",
                        "names no parameter of the bank's \"parameters\" (\"" + curve.parameter + "\")");
        // Copied, so that the mixer can fall back on it without access to the bank's parameter
        // list.
        curve.defaultValue = declared->second;
        return true;
    }

    bool ParsePlay(const JsonValue& entry, const std::string& where,
                   const std::unordered_map<std::string, float>& defaults, PlayAction& play)
    {
        if (!OnlyKeys(entry, where, {"action", "sound", "switch", "state", "sounds", "default", "volume", "fade", "curves"}))
            return false;
        const bool bySwitch = entry.HasMember("switch");
        const bool byState = entry.HasMember("state");
        // Counts the keys present: 0 leaves nothing to play and 2 or more are ambiguous, so
        // exactly one passes.
        if (int(entry.HasMember("sound")) + int(bySwitch) + int(byState) != 1)
            return Fail(entry, where, "names one of \"sound\", \"switch\" and \"state\"");
        if (entry.HasMember("sound"))
        {
            if (entry.HasMember("sounds") || entry.HasMember("default"))
                return Fail(entry, where, "a fixed sound has no \"sounds\" or \"default\"");
            if (!SoundNamed(entry["sound"], where + ".sound", play.sound))
                return false;
        }
        else
        {
            // From here `sound` is the fallback rather than the fixed sound: it is set from
            // \"default\", and without that key it stays as it was, for Choose to test.
            play.choice = bySwitch ? ChoiceKind::Switch : ChoiceKind::State;
            if (!Text(entry, bySwitch ? "switch" : "state", where, play.group))
                return false;
            if (!entry.HasMember("sounds") || !entry["sounds"].IsObject())
                return Fail(entry, where + ".sounds", "is not an object of values to sounds");
            for (const auto& choice : entry["sounds"].GetObject())
            {
                std::shared_ptr<const Sound> sound;
                if (!SoundNamed(choice.value, where + ".sounds." + choice.name.GetString(), sound))
                    return false;
                // Kept as a list in the order of the text; a value can't occur twice in it, as
                // duplicate keys are refused.
                play.choices.emplace_back(choice.name.GetString(), std::move(sound));
            }
            if (entry.HasMember("default") && !SoundNamed(entry["default"], where + ".default", play.sound))
                return false;
        }
        if (!NonNegative(entry, "volume", where, play.volume) || !NonNegative(entry, "fade", where, play.fadeIn))
            return false;
        if (!entry.HasMember("curves"))
            return true;
        if (!entry["curves"].IsArray())
            return Fail(entry["curves"], where + ".curves", "is not a list of curves");
        bool panned = false;
        for (const JsonValue& curveEntry : entry["curves"].GetArray())
        {
            ParameterCurve curve;
            // The index is the number of curves accepted so far, which is this entry's place, as
            // the first refusal ends the parsing.
            const std::string at = where + ".curves[" + std::to_string(play.curves.size()) + "]";
            if (!ParseCurve(curveEntry, at, defaults, curve))
                return false;
            // The exchange sets the flag and returns its old value, so the first pan curve passes
            // and the second is refused. Volume and pitch curves may repeat because their factors
            // multiply; positions have no such product, and PanOf takes the first pan curve it
            // meets.
            if (curve.property == CurveProperty::Pan && std::exchange(panned, true))
                return Fail(curveEntry, at, "is a second pan curve");
            if (curve.property == CurveProperty::Pan && curve.points.back().second > 1.0f)
                return Fail(curveEntry, at + ".points", "places the sound beyond 1 (the right)");
            play.curves.push_back(std::move(curve));
        }
        return true;
    }

    bool ParseEvent(const JsonValue& actions, const std::string& where,
                    const std::unordered_map<std::string, float>& defaults, SoundEvent& event)
    {
        if (!actions.IsArray())
            return Fail(actions, where, "is not a list of actions");
        // Actions are appended in the order of the list. An empty list is accepted and makes an
        // event that does nothing.
        for (const JsonValue& entry : actions.GetArray())
        {
            const std::string at = where + "[" + std::to_string(event.actions.size()) + "]";
            if (!entry.IsObject())
                return Fail(entry, at, "is not an object");
            std::string kind;
            if (!Text(entry, "action", at, kind))
                return false;
            EventAction action;
            if (kind == "play")
            {
                action.play = std::make_shared<PlayAction>();
                if (!ParsePlay(entry, at, defaults, *action.play))
                    return false;
            }
            else if (kind == "stop" || kind == "setVolume" || kind == "fade")
            {
                action.kind = kind == "stop" ? ActionKind::Stop : kind == "setVolume" ? ActionKind::SetVolume : ActionKind::Fade;
                // Each kind has its own keys, so a \"time\" on a stop or a \"fade\" on a fade is
                // refused rather than ignored.
                const bool keysFit = action.kind == ActionKind::Stop
                                         ? OnlyKeys(entry, at, {"action", "event", "fade", "scope"})
                                         : action.kind == ActionKind::SetVolume
                                               ? OnlyKeys(entry, at, {"action", "event", "volume", "scope"})
                                               : OnlyKeys(entry, at, {"action", "event", "volume", "time", "scope"});
                // The target is kept as a name and not looked up, so it may be an event that
                // stands later in the bank or is not in it at all.
                if (!keysFit || !Text(entry, "event", at, action.targetEvent))
                    return false;
                // A stop's fade-out, a fade's duration: both stand in `time`.
                if (!NonNegative(entry, "volume", at, action.volume) ||
                    !NonNegative(entry, action.kind == ActionKind::Stop ? "fade" : "time", at, action.time))
                    return false;
                // Without a scope the action keeps the default of its `global` member.
                if (entry.HasMember("scope"))
                {
                    std::string scope;
                    if (!Text(entry, "scope", at, scope))
                        return false;
                    if (scope != "object" && scope != "global")
                        return Fail(entry["scope"], at + ".scope", "is neither \"object\" nor \"global\"");
                    action.global = scope == "global";
                }
            }
            else
            {
                return Fail(entry["action"], at + ".action", "\"" + kind + "\" is not play, stop, setVolume or fade");
            }
            event.actions.push_back(std::move(action));
        }
        return true;
    }

    SoundBank& m_Bank;
    const JsonValueLines<JsonValue>& m_Lines;
    std::string& m_Error;
};
}

// Binary mode keeps the bytes as they are, which the decoders need, and serves the bank's text as
// well. An empty file is read successfully as no bytes; an error during reading gives false.
bool ReadSoundFile(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// An unlisted state is an ordinary case with a value of its own, not an error.
float StateParameter::ValueOf(const std::string& state) const
{
    const auto found = values.find(state);
    return found != values.end() ? found->second : otherValue;
}

// Linear between neighbouring points and flat outside them. With points (0, 0) and (10, 1), x = 4
// gives 0.4, x = -3 gives 0 and x = 25 gives 1. Needs at least one point, which ParseCurve
// ensures.
float ParameterCurve::Evaluate(float x) const
{
    if (x <= points.front().first)
        return points.front().second;
    for (size_t i = 1; i < points.size(); ++i)
    {
        const auto& [x1, y1] = points[i];
        // The points rise in x and the earlier ones were passed, so x lies between the point
        // before and this one.
        if (x <= x1)
        {
            const auto& [x0, y0] = points[i - 1];
            return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
        }
    }
    return points.back().second;
}

// Returns a pointer into this action, valid while the action lives and its choices are unchanged,
// or null when there is nothing to play. A null `groupValue` stands for a group without a value
// and, like a value not listed, leads to the default sound.
const std::shared_ptr<const Sound>* PlayAction::Choose(const std::string* groupValue) const
{
    if (choice != ChoiceKind::Fixed && groupValue != nullptr)
        for (const auto& [value, chosen] : choices)
            if (value == *groupValue)
                return &chosen;
    return sound != nullptr ? &sound : nullptr;
}

bool IsSafeSoundFileName(const std::string& file)
{
    const std::filesystem::path path(file);
    // The backslash is a separator on Windows and an ordinary character elsewhere; refusing it
    // makes the check by parts below see the same parts on every platform.
    if (file.empty() || path.is_absolute() || file.find('\\') != std::string::npos)
        return false;
    // Compares whole parts, so \"steps/../a.wav\" is refused even though it would stay in the
    // folder, while \"a..b.wav\" passes.
    for (const auto& part : path)
        if (part == ".." || part == ".")
            return false;
    return true;
}

// Adds to the bank without clearing it, and entries read before a refusal stay there, so a caller
// should drop the bank when this returns false.
bool ParseSoundBank(const std::string& json, SoundBank& bank, std::string& error)
{
    rapidjson::Document document;
    // Where each value begins in the text, recorded during the parse; the line table turns these
    // offsets into the line numbers of Fail's messages.
    std::vector<size_t> valueOffsets;
    const JsonParseResult parsed =
        ParseJson(document, json.data(), json.size(), {.refuseDuplicateKeys = true, .valueOffsets = &valueOffsets});
    if (parsed.Failed())
    {
        error = DescribeJsonParseFailure(parsed, json.data(), json.size());
        return false;
    }
    const JsonValueLines<JsonValue> lines(document, valueOffsets, json.data(), json.size());
    return BankParser(bank, lines, error).Parse(document);
}

// The content decides, not the file's extension: whatever doesn't begin as an Ogg stream goes to
// the WAVE reader, which gives the reason if it refuses it.
bool ReadSoundData(const uint8_t* bytes, size_t size, SoundData& sound, std::string& error)
{
    return IsOggStream(bytes, size) ? ReadOggVorbis(bytes, size, sound, error) : ReadWave(bytes, size, sound, error);
}

// True means that the bank itself was read; `refusedSounds` may still hold entries. A refused
// sound stays in the bank with no samples, so events that name it remain valid and the mixer ends
// its voice in the first block.
bool LoadSoundBankFile(const std::string& path, SoundBank& bank, std::string& error, std::vector<std::string>& refusedSounds)
{
    refusedSounds.clear();
    std::string text;
    if (!ReadSoundFile(path, text))
    {
        error = "cannot be read";
        return false;
    }
    if (!ParseSoundBank(text, bank, error))
        return false;
    // Sound files are found beside the bank's file, whatever the working directory.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    for (auto& [name, sound] : bank.sounds)
    {
        std::string bytes;
        std::string why;
        // A sound that was read and decoded leaves through the last branch, so the lines after the
        // chain handle failures alone.
        if (!ReadSoundFile((folder / sound->file).string(), bytes))
            why = "cannot be read";
        else if (!ReadSoundData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), sound->data, why))
            why = "is refused: " + why;
        else
            continue;
        // Drops whatever a failed read may have left, so a refused sound is plainly empty.
        sound->data = SoundData();
        refusedSounds.push_back("sounds." + name + ": its file \"" + sound->file + "\" " + why);
    }
    // The refusals in the order of the sounds' names, whatever the map's order.
    std::sort(refusedSounds.begin(), refusedSounds.end());
    return true;
}
}
