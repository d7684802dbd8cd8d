#pragma once

// The ear of the mix: while enabled and active the listener is linked in the
// audio manager's listener list (the most recently linked one is the active
// listener) and, at each update, gives the mixer's 3D listener its game
// object's position, velocity, forward and up vectors. The velocity is
// computed in the fixed step when the game object or an ancestor has a
// Rigidbody, else in the frame update; the choice is made once. Main thread
// only.

#include <cstdint>

#include "Modules/Audio/Public/AudioBehaviour.h"
#include "Modules/Audio/Public/AudioExtensionProperties.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

class AudioListener final : public AudioBehaviour, public AudioManagerClient
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    enum VelocityUpdateMode : int32_t
    {
        kVelocityUndecided = 0,
        kVelocityInFixedUpdate = 1,
        kVelocityInUpdate = 2,
    };

    using ExtensionProperty = AudioExtensionProperties::Property;

    AudioListener(MemLabelId label, ObjectCreationMode mode);

    void ResetToDefaults() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void CallUpdate() override;
    void CallFixedUpdate() override;

    // Gives the mixer's listener this transform's place, velocity and orientation.
    void DoUpdate();

    int GetNumExtensionProperties() const { return m_ExtensionProperties.GetCount(); }
    // 0 for an index outside [0, count).
    int32_t ReadExtensionName(int index) const { return m_ExtensionProperties.ReadExtensionName(index); }
    int32_t ReadExtensionPropertyName(int index) const { return m_ExtensionProperties.ReadPropertyName(index); }
    float ReadExtensionPropertyValue(int index) const { return m_ExtensionProperties.ReadValue(index); }
    // Removes every property of the extension (the order of the rest is not kept).
    void ClearExtensionProperties(int32_t extensionName) { m_ExtensionProperties.Clear(extensionName); }
    // For the owner of the extensions: appends a property.
    void AddExtensionProperty(const ExtensionProperty& property) { m_ExtensionProperties.Add(property); }
    // The low-pass filters on the listener's game object act on everything heard (below the listener group).
    void ApplyFilters();

    const Vector3f& GetVelocity() const { return m_Velocity; }
    VelocityUpdateMode GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }

private:
    // Decides the mode the first time it is asked.
    VelocityUpdateMode ResolveVelocityUpdateMode();
    Vector3f m_LastPosition = Vector3f::zero;
    Vector3f m_Velocity = Vector3f::zero;
    VelocityUpdateMode m_VelocityUpdateMode = kVelocityUndecided;
    Matrix4x4f m_TransformMatrix;
    AudioExtensionProperties m_ExtensionProperties;
};
