#pragma once

// The sound engine's main-thread side: loaded banks, registered objects with
// their switches, the global states, and the name table that turns event and
// parameter names into the mixer's ids. Posting an event resolves its
// actions here (which sound a switch or state picks is decided as the event
// is posted) and sends them to the mixer as commands. The output starts with
// the first call (SoundOutput.h). Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Kits/SoundEngine/Mixer/Mixer.h"
#include "Kits/SoundEngine/Mixer/SoundOutput.h"

namespace SoundMixer
{
// A bank's file in the data folder: "<data>/Sounds/<name>.bank", its sounds beside it.
inline constexpr const char* kSoundBankFolder = "Sounds";
inline constexpr const char* kSoundBankExtension = ".bank";

class SoundSystem
{
public:
    static SoundSystem& Get();
    ~SoundSystem();

    enum class BankLoad
    {
        Loaded,
        // Loaded before: one more reference.
        Referenced,
        Missing,
        Refused
    };
    struct BankResult
    {
        BankLoad load = BankLoad::Missing;
        // The bank's id (0 unless loaded or referenced).
        uint32_t id = 0;
        // Why a bank is missing or refused.
        std::string message;
        // The sounds of a loaded bank that play nothing, each with why (LoadSoundBankFile).
        std::vector<std::string> refusedSounds;
    };
    // The bank's file, loaded once under `name`.
    BankResult LoadBank(const std::string& name, const std::string& path);
    int BankReferences(const std::string& name) const;

    // The playing id (above 0), or 0 with `warning` set when no loaded bank has the event.
    uint32_t PostEvent(const std::string& eventName, SoundObjectId object, std::string& warning);
    // How often the event was posted (and found in a bank) since the start.
    int PostedCount(const std::string& eventName) const;
    // Object 0: the global value.
    void SetParameter(const std::string& name, float value, SoundObjectId object);
    // The value last set for the parameter on the object (0: globally), if any since the object was registered.
    std::optional<float> LastParameterValue(const std::string& name, SoundObjectId object) const;
    void SetSwitch(const std::string& group, const std::string& value, SoundObjectId object);
    // Also sets the parameters that the loaded banks tie to the group (SoundBank.h's "stateParameters").
    void SetState(const std::string& group, const std::string& state);

    bool IsRegistered(SoundObjectId object) const { return m_Objects.contains(object); }
    void RegisterObject(SoundObjectId object);
    // Stops the object's sounds and forgets its switches and parameters.
    void UnregisterObject(SoundObjectId object);

    // Whether the next start mixes only when pumped (tests and benchmarks).
    static void SetManualMixing(bool manual);
    SoundOutput::Kind GetOutputKind();
    // Manual mixing: mixes the blocks now, keeping their samples.
    void PumpBlocks(int blocks);
    // The samples the pumped blocks held (interleaved stereo), handed over.
    std::vector<float> TakeMixedSamples();

    // Stops the output and forgets every bank, object and state; the next call starts again.
    void Shutdown();

private:
    SoundSystem() = default;
    void EnsureStarted();
    uint32_t NameId(const std::string& name);
    void Send(MixerCommand command);

    struct LoadedBank
    {
        uint32_t id = 0;
        int references = 0;
        std::unique_ptr<SoundBank> bank;
    };

    std::unique_ptr<Mixer> m_Mixer;
    std::unique_ptr<SoundOutput> m_Output;
    // In load order: the first bank with an event's name plays it.
    std::vector<LoadedBank> m_Banks;
    std::unordered_map<std::string, uint32_t> m_Names;
    std::unordered_map<std::string, std::string> m_States;
    std::unordered_map<SoundObjectId, std::unordered_map<std::string, std::string>> m_Switches;
    std::unordered_map<SoundObjectId, std::unordered_map<std::string, float>> m_ParameterValues;
    std::unordered_set<SoundObjectId> m_Objects;
    std::unordered_map<std::string, int> m_PostedCounts;
    uint32_t m_LastPlayingId = 0;
    uint32_t m_LastBankId = 0;
};
}
