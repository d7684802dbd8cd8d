/*
 * Index-checked reads over a flat array of queued properties, where a bad index reads as zero, and
 * removal by extension.
 */
#include "Modules/Audio/Public/AudioExtensionProperties.h"

const AudioExtensionProperties::Property* AudioExtensionProperties::At(int index) const
{
    return index >= 0 && index < GetCount() ? &m_Properties[static_cast<size_t>(index)] : nullptr;
}

int32_t AudioExtensionProperties::ReadExtensionName(int index) const
{
    const Property* property = At(index);
    return property != nullptr ? property->extensionName : 0;
}

int32_t AudioExtensionProperties::ReadPropertyName(int index) const
{
    const Property* property = At(index);
    return property != nullptr ? property->propertyName : 0;
}

float AudioExtensionProperties::ReadValue(int index) const
{
    const Property* property = At(index);
    return property != nullptr ? property->value : 0.0f;
}

void AudioExtensionProperties::Clear(int32_t extensionName)
{
    // Going from the back makes the swap harmless, since the last element was already examined and
    // kept. Clearing A from [A, B, A] pops the end, keeps B, then moves B to the front: [B].
    for (size_t i = m_Properties.size(); i-- > 0;)
    {
        if (m_Properties[i].extensionName != extensionName)
            continue;
        m_Properties[i] = m_Properties.back();
        m_Properties.pop_back();
    }
}
