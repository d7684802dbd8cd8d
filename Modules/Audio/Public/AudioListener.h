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
#include "Modules/Audio/Public/AudioManager.h"
#include "Runtime/Core/Containers/DynamicArray.h"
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

    // A property of a listener extension: names as property-name ids.
    struct ExtensionProperty
    {
        int32_t extensionName;
        int32_t propertyName;
        float value;
    };

    AudioListener(MemLabelId label, ObjectCreationMode mode);

    void ResetToDefaults() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void CallUpdate() override;
    void CallFixedUpdate() override;

    // Gives the mixer's listener this transform's place, velocity and orientation.
    void DoUpdate();

    int GetNumExtensionProperties() const { return static_cast<int>(m_ExtensionProperties.size()); }
    // 0 for an index outside [0, count).
    int32_t ReadExtensionName(int index) const;
    int32_t ReadExtensionPropertyName(int index) const;
    float ReadExtensionPropertyValue(int index) const;
    // Removes every property of the extension (the order of the rest is not kept).
    void ClearExtensionProperties(int32_t extensionName);
    // For the owner of the extensions: appends a property.
    void AddExtensionProperty(const ExtensionProperty& property) { m_ExtensionProperties.push_back(property); }

    const Vector3f& GetVelocity() const { return m_Velocity; }
    VelocityUpdateMode GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }

private:
    // Decides the mode the first time it is asked.
    VelocityUpdateMode ResolveVelocityUpdateMode();
    const ExtensionProperty* PropertyAt(int index) const;

    Vector3f m_LastPosition = Vector3f::zero;
    Vector3f m_Velocity = Vector3f::zero;
    VelocityUpdateMode m_VelocityUpdateMode = kVelocityUndecided;
    Matrix4x4f m_TransformMatrix;
    dynamic_array<ExtensionProperty> m_ExtensionProperties;
};
