/*
 * Turns the game's managed calls into calls on the one SoundSystem, converting strings to UTF-8
 * and reporting failures in the log instead of throwing. Calls that name a game object pass
 * through Register first, which makes the object known to the mixer and attaches a hidden
 * SoundObject; when that component is destroyed it unregisters the object. The id 0 stands for "no
 * object" in Register's result but for the global value in SetParameter, so callers check it
 * before going on.
 */
#include "Kits/SoundEngine/Kit/SoundEngine.h"

#include <string>

#include "Platform/Orrery/OrreryApi.h"
#include "Kits/SoundEngine/Kit/SoundKit.h"
#include "Kits/SoundEngine/Mixer/SoundSystem.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Debug.h"

namespace FenraSound
{
namespace
{
using SoundMixer::SoundSystem;

// A null string becomes an empty one, so a null bank name ends up refused by IsBankName.
std::string Utf8(orrery::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}

void Warn(const std::string& message)
{
    FenraEngine::Debug::LogWarning(orrery::String::New(message.c_str()));
}

void Error(const std::string& message)
{
    FenraEngine::Debug::LogError(orrery::String::New(message.c_str()));
}

// A bank's name names a file of the bank folder, never a path.
bool IsBankName(const std::string& name)
{
    // "Main" passes; "", "../Main" and "a/b" do not. A dot is barred only as the first character,
    // so "Main.v2" passes.
    return !name.empty() && name[0] != '.' && name.find_first_of("/\\") == std::string::npos;
}

SoundMixer::SoundObjectId IdOf(int32_t instanceId)
{
    // Instance ids can be negative. Going through uint32_t keeps the id within 32 bits: -2 becomes
    // 4294967294 and is not sign-extended when widened.
    return SoundMixer::SoundObjectId(uint32_t(instanceId));
}

// The output's mixing thread allocates as it mixes: it ends with the runtime, before the allocators go.
void ShutdownSoundSystem(void*)
{
    SoundSystem::Get().Shutdown();
}
// Hooks in the shutdown when this object is constructed at program start; there is no matching
// initialize step, hence the null.
const RegisterRuntimeInitializeAndCleanup s_SoundSystemCleanup(nullptr, &ShutdownSoundSystem);
}

SoundEngine::Statics& SoundEngine::GetStatics()
{
    return *static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<SoundEngine>()));
}

uint64_t SoundEngine::Register(FenraEngine::GameObject* gameObject, const char* call)
{
    if (!FenraEngine::Object::op_Implicit(gameObject))
    {
        Warn(std::string("SoundEngine.") + call + " needs a game object; none was given, or it was destroyed");
        return 0;
    }
    const int32_t instanceId = gameObject->GetInstanceID();
    SoundSystem& system = SoundSystem::Get();
    // An object already known returns here, which also keeps it from getting a second SoundObject.
    if (system.IsRegistered(IdOf(instanceId)))
        return IdOf(instanceId);
    system.RegisterObject(IdOf(instanceId));
    Statics& statics = GetStatics();
    // After one refusal no further component is tried and the error is not repeated. Objects are
    // still registered and can play; they just have nothing to unregister them.
    if (statics.s_UnregistererRefused)
        return IdOf(instanceId);
    SoundObject* tag = gameObject->AddComponent<SoundObject>();
    if (tag == nullptr)
    {
        statics.s_UnregistererRefused = true;
        Error(std::string("Sound objects stay registered after they are destroyed: the script domain does not list "
                          "the kit's assembly \"") +
              kSoundAssemblyFileName + "\"");
        return IdOf(instanceId);
    }
    // Kept in the component so that OnDestroy can name the object by the same id it was registered
    // under.
    tag->m_ObjectId = instanceId;
    tag->set_hideFlags(FenraEngine::HideFlags::HideAndDontSave);
    return IdOf(instanceId);
}

// The pool and the flags are accepted for the signature and ignored.
uint32_t SoundEngine::LoadBank(orrery::String* bankName, int32_t, int32_t)
{
    const std::string name = Utf8(bankName);
    if (!IsBankName(name))
    {
        Error("Sound bank \"" + name + "\" is refused: a bank's name is a file name of the data's \"" +
              SoundMixer::kSoundBankFolder + "\" folder");
        return 0;
    }
    const std::string path = Utf8(FenraEngine::Application::get_dataPath()) + "/" + SoundMixer::kSoundBankFolder + "/" +
                             name + SoundMixer::kSoundBankExtension;
    const SoundSystem::BankResult result = SoundSystem::Get().LoadBank(name, path);
    if (result.load == SoundSystem::BankLoad::Missing)
        Warn("Sound bank \"" + name + "\" was not loaded: " + result.message);
    else if (result.load == SoundSystem::BankLoad::Refused)
        Error("Sound bank \"" + name + "\" is refused: " + result.message);
    // Runs whatever the load result was, so a bank that loaded can still report single sounds it
    // cannot play.
    for (const std::string& refused : result.refusedSounds)
        Error("Sound bank \"" + name + "\" plays nothing for " + refused);
    return result.id;
}

uint32_t SoundEngine::PostEvent(orrery::String* eventName, FenraEngine::GameObject* gameObject)
{
    const uint64_t object = Register(gameObject, "PostEvent");
    if (object == 0)
        return 0;
    const std::string name = Utf8(eventName);
    std::string warning;
    const uint32_t playingId = SoundSystem::Get().PostEvent(name, object, warning);
    // Reading the name is valid here because Register returned nonzero, so the object is neither
    // null nor destroyed.
    if (playingId == 0)
        Warn("Sound event \"" + name + "\" was not posted on \"" + Utf8(gameObject->get_name()) + "\": " + warning);
    return playingId;
}

void SoundEngine::SetParameter(orrery::String* parameterName, float value, FenraEngine::GameObject* gameObject)
{
    // The check is essential: object 0 addresses the global value, so passing on a failed
    // registration would change the parameter for all objects without their own.
    if (const uint64_t object = Register(gameObject, "SetParameter"); object != 0)
        SoundSystem::Get().SetParameter(Utf8(parameterName), value, object);
}

void SoundEngine::SetGlobalParameter(orrery::String* parameterName, float value)
{
    SoundSystem::Get().SetParameter(Utf8(parameterName), value, 0);
}

void SoundEngine::SetObjectSwitch(orrery::String* switchGroup, orrery::String* switchValue,
                                  FenraEngine::GameObject* gameObject)
{
    if (const uint64_t object = Register(gameObject, "SetObjectSwitch"); object != 0)
        SoundSystem::Get().SetSwitch(Utf8(switchGroup), Utf8(switchValue), object);
}

void SoundEngine::SetGroupState(orrery::String* stateGroup, orrery::String* state)
{
    SoundSystem::Get().SetState(Utf8(stateGroup), Utf8(state));
}

void SoundObject::OnDestroy()
{
    SoundSystem::Get().UnregisterObject(IdOf(m_ObjectId));
}
}
