/*
 * Moves the kit's 3D listener along with a transform and links the filter units of the same game
 * object into the manager's effects group. AddToManager records the starting position, registers
 * the listener, links the filters and runs a first DoUpdate. After that, CallUpdate and
 * CallFixedUpdate both ask ResolveVelocityUpdateMode, and just one of them goes on to DoUpdate.
 * Each DoUpdate measures velocity against the position stored by the one before, so the two must
 * not both run.
 */
#include "Modules/Audio/Public/AudioListener.h"

#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioFilter.h"
#include "Modules/Audio/Public/MixerGlue.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/ObjectMessages.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

constinit ClassTypeRecord AudioBehaviour::s_ClassTypeRecord{.base = &Behaviour::s_ClassTypeRecord,
                                                            .className = "AudioBehaviour",
                                                            .persistentTypeID = 180,
                                                            .size = sizeof(AudioBehaviour),
                                                            .isAbstract = true};

constinit ClassTypeRecord AudioListener::s_ClassTypeRecord{.base = &AudioBehaviour::s_ClassTypeRecord,
                                                           .factory = &ObjectFactory<AudioListener>,
                                                           .className = "AudioListener",
                                                           .persistentTypeID = 81,
                                                           .size = sizeof(AudioListener)};

void RegisterClass_AudioBehaviour(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&AudioBehaviour::s_ClassTypeRecord});
}

namespace
{
constexpr const char* kAudioListenerSourceFile = "Modules/Audio/Public/AudioListener";

void ApplyFiltersMessage(Object* receiver, int, MessageData&)
{
    static_cast<AudioListener*>(receiver)->ApplyFilters();
}

void InitializeAudioListenerClass()
{
    // Lets a filter that is added after the listener was enabled be linked as well.
    GetEngineMessageHandler().SetMessageHandler(AudioListener::s_ClassTypeRecord, kDidAddComponentMessage,
                                                &ApplyFiltersMessage, &Component::s_ClassTypeRecord);
}
}

void RegisterClass_AudioListener(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&AudioListener::s_ClassTypeRecord, &InitializeAudioListenerClass});
}

namespace
{
constexpr float kShortestDirection = 0.00001f;

Vector3f NormalizedOrZero(const Vector3f& direction)
{
    return Magnitude(direction) > kShortestDirection ? Normalize(direction) : Vector3f::zero;
}

MixerKit::Vector ToMixer(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}

// The game object or one of its transform's ancestors has a Rigidbody.
bool HasRigidbodyInHierarchy(const GameObject& gameObject)
{
    // Looked up by name, which needs no physics header here. The result of the first call is kept,
    // null included, so the class has to be registered before then.
    static const ClassTypeRecord* rigidbody = GetClassTypeRegistry().FindByName("Rigidbody");
    if (rigidbody == nullptr)
        return false;
    for (const GameObject* object = &gameObject; object != nullptr; object = object->GetParentGameObject())
        if (object->QueryComponentByType(*rigidbody) != nullptr)
            return true;
    return false;
}
}

AudioListener::AudioListener(MemLabelId label, ObjectCreationMode mode) : AudioBehaviour(label, mode)
{
    m_TransformMatrix.SetIdentity();
}

void AudioListener::ResetToDefaults()
{
    m_ExtensionProperties.ClearAll();
}

void AudioListener::AddToManager()
{
    GameObject* gameObject = GetGameObjectPtr();
    auto* transform = gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
    // Must precede DoUpdate, so that the first velocity is zero. Otherwise a listener enabled at x
    // = 100 with a step of 0.02 s would report 5000 units per second.
    if (transform != nullptr)
        m_LastPosition = transform->GetPosition();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddListener(*this);
    ApplyFilters();
    DoUpdate();
}

void AudioListener::ApplyFilters()
{
    GameObject* gameObject = GetGameObjectPtr();
    AudioManager* manager = GetRunningAudioManager();
    if (gameObject == nullptr || manager == nullptr || manager->GetChannelGroup_FX_IgnoreVolume() == nullptr)
        return;
    dynamic_array<MixerKit::DSP*> units(kMemTempAlloc);
    // Passing true also creates missing script units, so a script filter is linked even if nothing
    // has asked for its unit yet.
    CollectAudioFilterUnits(*gameObject, true, units);
    for (MixerKit::DSP* dsp : units)
    {
        // Null for a built-in unit, which has no claim to check and goes straight to the linking
        // below.
        if (AudioCustomFilter* filter = AudioCustomFilter::FromDSP(*dsp))
        {
            if (filter->GetPlayingSource() != nullptr)
            {
                WarningStringWithInstanceID(
                    "GameObject has both an AudioSource and an AudioListener attached. While built-in filters like "
                    "lowpass are instantiated separately, the custom script DSP filter components may only be used by "
                    "either the AudioSource or AudioListener at a time. In this case it was attached to the "
                    "AudioListener first, so it remains connected to this.",
                    GetInstanceID());
                continue;
            }
            // Records the claim on the unit, as SetPlayingSource does for a source.
            filter->SetListener(this);
        }
        // This method runs again when components are added, so a unit may already be linked;
        // taking it out first keeps it from being added twice.
        FMOD_CHECKED_CALL(kAudioListenerSourceFile, dsp->remove());
        FMOD_CHECKED_CALL(kAudioListenerSourceFile, GetAudioManager().GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, 0));
    }
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveListener(*this);
}

AudioListener::VelocityUpdateMode AudioListener::ResolveVelocityUpdateMode()
{
    // Later calls return the stored mode, so a Rigidbody added or a parent changed after the first
    // update has no effect. Without a game object the frame update is chosen, and that choice
    // sticks too.
    if (m_VelocityUpdateMode == kVelocityUndecided)
    {
        GameObject* gameObject = GetGameObjectPtr();
        m_VelocityUpdateMode = gameObject != nullptr && HasRigidbodyInHierarchy(*gameObject) ? kVelocityInFixedUpdate
                                                                                              : kVelocityInUpdate;
    }
    return m_VelocityUpdateMode;
}

void AudioListener::CallUpdate()
{
    // A body moved by physics changes place in fixed steps. Sampled per frame, its velocity would
    // be zero in frames without a step and too high in others, hence the separate path in
    // CallFixedUpdate.
    if (ResolveVelocityUpdateMode() == kVelocityInUpdate)
        DoUpdate();
}

void AudioListener::CallFixedUpdate()
{
    if (ResolveVelocityUpdateMode() == kVelocityInFixedUpdate)
        DoUpdate();
}

void AudioListener::DoUpdate()
{
    GameObject* gameObject = GetGameObjectPtr();
    auto* transform = gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
    if (transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    m_TransformMatrix = transform->GetObjectToWorldMatrix();
    TimeManager* time = GetTimeManagerPtr();
    // A move of 0.5 units in 0.02 s gives 0.5 * 50 = 25 units per second. Without a time manager
    // the velocity is zero.
    m_Velocity = (position - m_LastPosition) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
    const Vector3f up = NormalizedOrZero(transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f)));
    const Vector3f forward = NormalizedOrZero(transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
    AudioManager* manager = GetAudioManagerPtr();
    // With no mixer system only the push is skipped; the position below is still stored, so the
    // first velocity after audio returns covers a single step.
    if (MixerKit::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr)
    {
        const MixerKit::Vector mixerPosition = ToMixer(position), mixerVelocity = ToMixer(m_Velocity);
        const MixerKit::Vector mixerForward = ToMixer(forward), mixerUp = ToMixer(up);
        system->set3DListenerAttributes(&mixerPosition, &mixerVelocity, &mixerForward, &mixerUp);
    }
    // Has to follow the velocity computation, which needs the previous value.
    m_LastPosition = position;
    // A listener has no distance to itself, so the curve is not evaluated: the value of its first
    // key is the level, and 0.5 gives 11005 Hz. Doing this at each update is what carries a new
    // SetCutoffFrequency value to the unit.
    if (Component* lowPass = gameObject->QueryComponentByType(AudioLowPassFilter::s_ClassTypeRecord))
    {
        auto& filter = *static_cast<AudioLowPassFilter*>(lowPass);
        // The key count is tested because key 0 is read without evaluating the curve.
        if (filter.GetDSP() != nullptr && filter.GetCurve().GetKeyCount() > 0)
            filter.ApplyCutoffLevel(filter.GetCurve().GetKey(0).value);
    }
}
