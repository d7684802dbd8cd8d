#include "Modules/Audio/Public/AudioListener.h"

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

void RegisterClass_AudioListener(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&AudioListener::s_ClassTypeRecord});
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
    m_ExtensionProperties.clear_dealloc();
}

void AudioListener::AddToManager()
{
    GameObject* gameObject = GetGameObjectPtr();
    auto* transform = gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
    if (transform != nullptr)
        m_LastPosition = transform->GetPosition();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddListener(*this);
    DoUpdate();
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveListener(*this);
}

AudioListener::VelocityUpdateMode AudioListener::ResolveVelocityUpdateMode()
{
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
    m_Velocity = (position - m_LastPosition) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
    const Vector3f up = NormalizedOrZero(transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f)));
    const Vector3f forward = NormalizedOrZero(transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
    AudioManager* manager = GetAudioManagerPtr();
    if (MixerKit::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr)
    {
        const MixerKit::Vector mixerPosition = ToMixer(position), mixerVelocity = ToMixer(m_Velocity);
        const MixerKit::Vector mixerForward = ToMixer(forward), mixerUp = ToMixer(up);
        system->set3DListenerAttributes(&mixerPosition, &mixerVelocity, &mixerForward, &mixerUp);
    }
    m_LastPosition = position;
}

const AudioListener::ExtensionProperty* AudioListener::PropertyAt(int index) const
{
    return index >= 0 && index < GetNumExtensionProperties() ? &m_ExtensionProperties[static_cast<size_t>(index)] : nullptr;
}

int32_t AudioListener::ReadExtensionName(int index) const
{
    const ExtensionProperty* property = PropertyAt(index);
    return property != nullptr ? property->extensionName : 0;
}

int32_t AudioListener::ReadExtensionPropertyName(int index) const
{
    const ExtensionProperty* property = PropertyAt(index);
    return property != nullptr ? property->propertyName : 0;
}

float AudioListener::ReadExtensionPropertyValue(int index) const
{
    const ExtensionProperty* property = PropertyAt(index);
    return property != nullptr ? property->value : 0.0f;
}

void AudioListener::ClearExtensionProperties(int32_t extensionName)
{
    for (size_t i = m_ExtensionProperties.size(); i-- > 0;)
    {
        if (m_ExtensionProperties[i].extensionName != extensionName)
            continue;
        m_ExtensionProperties[i] = m_ExtensionProperties.back();
        m_ExtensionProperties.pop_back();
    }
}
