/*
 * Turns calls that name events, parameters, switches and states into commands for the mixer, which
 * is started with its output on first need. Banks, the names' ids and the last values set are kept
 * here. PostEvent looks an event up in the loaded banks, picks sounds by the current switch or
 * state, and sends one command per action that has something to do. Names become numeric ids on
 * the way, so the ids in commands and in loaded curves must come from the same table.
 */
#include "Kits/SoundEngine/Mixer/SoundSystem.h"

#include <filesystem>

namespace SoundMixer
{
namespace
{
// Read only when the output is created, so a change made while it runs takes effect at the first
// start after Shutdown, which leaves this flag as it is.
bool s_ManualMixing = false;
}

SoundSystem& SoundSystem::Get()
{
    static SoundSystem s_System;
    return s_System;
}

SoundSystem::~SoundSystem()
{
    Shutdown();
}

void SoundSystem::SetManualMixing(bool manual)
{
    s_ManualMixing = manual;
}

void SoundSystem::EnsureStarted()
{
    // The output is created last and reset first, so a non-null output implies a live mixer.
    if (m_Output != nullptr)
        return;
    m_Mixer = std::make_unique<Mixer>();
    m_Output = std::make_unique<SoundOutput>(*m_Mixer, s_ManualMixing);
}

void SoundSystem::Shutdown()
{
    // Destroying the output joins its thread, which calls into the mixer by reference; resetting
    // the mixer first would leave that thread with a dangling one.
    m_Output.reset();
    m_Mixer.reset();
    m_Banks.clear();
    m_Names.clear();
    m_States.clear();
    m_Switches.clear();
    m_ParameterValues.clear();
    m_Objects.clear();
    m_PostedCounts.clear();
    // Ids start over along with the tables, so playing, bank and name ids obtained before a
    // shutdown mean nothing after it.
    m_LastPlayingId = 0;
    m_LastBankId = 0;
}

uint32_t SoundSystem::NameId(const std::string& name)
{
    // The size is taken before the insertion, so the first name gets 1 and the second 2, while a
    // known name keeps its id. This gives distinct ids only as long as single names are never
    // erased; 0 is never handed out.
    return m_Names.try_emplace(name, uint32_t(m_Names.size() + 1)).first->second;
}

void SoundSystem::Send(MixerCommand command)
{
    EnsureStarted();
    m_Mixer->Submit(std::move(command));
}

SoundSystem::BankResult SoundSystem::LoadBank(const std::string& name, const std::string& path)
{
    EnsureStarted();
    BankResult result;
    // Banks are matched by name alone: for a name already loaded, the path is not looked at and
    // the existing id is returned with one more reference.
    for (LoadedBank& loaded : m_Banks)
        if (loaded.bank->name == name)
        {
            ++loaded.references;
            result.load = BankLoad::Referenced;
            result.id = loaded.id;
            return result;
        }
    // With an error code, a failed file query yields false instead of throwing, and the result
    // keeps its initial load value.
    std::error_code failure;
    if (!std::filesystem::is_regular_file(path, failure))
    {
        result.message = "no bank file at " + path;
        return result;
    }
    auto bank = std::make_unique<SoundBank>();
    bank->name = name;
    if (!LoadSoundBankFile(path, *bank, result.message, result.refusedSounds))
    {
        result.load = BankLoad::Refused;
        return result;
    }
    // Ids are filled in before the bank is stored, because PostEvent later shares these play
    // actions with the mixer, which may be running on another thread.
    for (auto& [eventName, event] : bank->events)
        for (EventAction& action : event.actions)
            if (action.play != nullptr)
                for (ParameterCurve& curve : action.play->curves)
                    curve.parameterId = NameId(curve.parameter);
    result.load = BankLoad::Loaded;
    result.id = ++m_LastBankId;
    m_Banks.push_back({result.id, 1, std::move(bank)});
    return result;
}

int SoundSystem::BankReferences(const std::string& name) const
{
    for (const LoadedBank& loaded : m_Banks)
        if (loaded.bank->name == name)
            return loaded.references;
    return 0;
}

int SoundSystem::PostedCount(const std::string& eventName) const
{
    const auto found = m_PostedCounts.find(eventName);
    return found != m_PostedCounts.end() ? found->second : 0;
}

uint32_t SoundSystem::PostEvent(const std::string& eventName, SoundObjectId object, std::string& warning)
{
    const SoundEvent* event = nullptr;
    // Banks are searched in load order, so when two define the same event, the one loaded first
    // wins.
    for (const LoadedBank& loaded : m_Banks)
        if (const auto found = loaded.bank->events.find(eventName); found != loaded.bank->events.end())
        {
            event = &found->second;
            break;
        }
    if (event == nullptr)
    {
        warning = m_Banks.empty() ? "no sound bank is loaded" : "no loaded sound bank has the event";
        return 0;
    }
    RegisterObject(object);
    ++m_PostedCounts[eventName];
    // Skips 0 when the counter wraps, because 0 is the answer for an unknown event: after
    // 4294967295 the increment gives 0 and a second one gives 1.
    const uint32_t playingId = ++m_LastPlayingId == 0 ? ++m_LastPlayingId : m_LastPlayingId;
    for (const EventAction& action : event->actions)
    {
        MixerCommand command;
        // Object 0 addresses all objects. A play action overrides this below, since a sound always
        // starts on the object posted on.
        command.object = action.global ? 0 : object;
        command.playingId = playingId;
        switch (action.kind)
        {
            case ActionKind::Play:
            {
                // Stays null for a fixed choice and for a group that has never been set; Choose
                // then decides without a value.
                const std::string* groupValue = nullptr;
                if (action.play->choice == ChoiceKind::State)
                {
                    const auto state = m_States.find(action.play->group);
                    groupValue = state != m_States.end() ? &state->second : nullptr;
                }
                else if (action.play->choice == ChoiceKind::Switch)
                {
                    const auto& switches = m_Switches[object];
                    const auto value = switches.find(action.play->group);
                    groupValue = value != switches.end() ? &value->second : nullptr;
                }
                const std::shared_ptr<const Sound>* sound = action.play->Choose(groupValue);
                // Moves on to the next action without sending anything. The event still counts as
                // posted and its playing id is still returned.
                if (sound == nullptr)
                    continue;
                command.kind = MixerCommand::Kind::Play;
                command.object = object;
                command.eventId = NameId(event->name);
                command.sound = *sound;
                command.play = action.play;
                break;
            }
            case ActionKind::Stop:
                command.kind = MixerCommand::Kind::Stop;
                command.eventId = NameId(action.targetEvent);
                command.seconds = action.time;
                break;
            case ActionKind::SetVolume:
            case ActionKind::Fade:
                command.kind = action.kind == ActionKind::Fade ? MixerCommand::Kind::Fade : MixerCommand::Kind::SetVolume;
                command.eventId = NameId(action.targetEvent);
                command.value = action.volume;
                command.seconds = action.time;
                break;
        }
        Send(std::move(command));
    }
    return playingId;
}

void SoundSystem::SetParameter(const std::string& name, float value, SoundObjectId object)
{
    // Object 0 holds the global value and is not registered as an object.
    if (object != 0)
        RegisterObject(object);
    m_ParameterValues[object][name] = value;
    MixerCommand command;
    command.kind = MixerCommand::Kind::SetParameter;
    command.object = object;
    command.parameterId = NameId(name);
    command.value = value;
    Send(std::move(command));
}

std::optional<float> SoundSystem::LastParameterValue(const std::string& name, SoundObjectId object) const
{
    // Looks only at values set through SetParameter for exactly this object: there is no fallback
    // to the global value or a bank's default, and values that SetState sends are not recorded
    // here.
    const auto values = m_ParameterValues.find(object);
    if (values == m_ParameterValues.end())
        return std::nullopt;
    const auto value = values->second.find(name);
    return value != values->second.end() ? std::optional<float>(value->second) : std::nullopt;
}

void SoundSystem::SetSwitch(const std::string& group, const std::string& value, SoundObjectId object)
{
    RegisterObject(object);
    // Nothing goes to the mixer: the value is read when an event is posted, so sounds already
    // playing keep their choice.
    m_Switches[object][group] = value;
}

void SoundSystem::SetState(const std::string& group, const std::string& state)
{
    // Remembered even if no bank uses the group, for play actions posted later. Only banks loaded
    // at this moment get their parameters set below.
    m_States[group] = state;
    for (const LoadedBank& loaded : m_Banks)
        for (const StateParameter& parameter : loaded.bank->stateParameters)
            if (parameter.group == group)
            {
                MixerCommand command;
                command.kind = MixerCommand::Kind::SetParameter;
                command.parameterId = NameId(parameter.parameter);
                // With "Airborne" mapped to 1 and a default of 0, entering "Airborne" sends 1 and
                // any other state sends 0, reached over the glide time.
                command.value = parameter.ValueOf(state);
                command.seconds = parameter.glide;
                Send(std::move(command));
            }
}

void SoundSystem::RegisterObject(SoundObjectId object)
{
    EnsureStarted();
    m_Objects.insert(object);
}

void SoundSystem::UnregisterObject(SoundObjectId object)
{
    // An unknown or already removed object ends here, so no command is sent and the mixer is not
    // started for it.
    if (m_Objects.erase(object) == 0)
        return;
    // Dropping the stored values means an object registered again under the same id starts without
    // old switches or parameters.
    m_Switches.erase(object);
    m_ParameterValues.erase(object);
    MixerCommand command;
    command.kind = MixerCommand::Kind::StopObject;
    command.object = object;
    Send(std::move(command));
}

SoundOutput::Kind SoundSystem::GetOutputKind()
{
    EnsureStarted();
    return m_Output->GetKind();
}

void SoundSystem::PumpBlocks(int blocks)
{
    EnsureStarted();
    // Has an effect only with manual mixing; the samples are kept until TakeMixedSamples collects
    // them.
    m_Output->Pump(blocks, true);
}

std::vector<float> SoundSystem::TakeMixedSamples()
{
    // Does not start the output: before the first start or after Shutdown the result is simply
    // empty.
    return m_Output != nullptr ? m_Output->TakeKept() : std::vector<float>();
}
}
