#pragma once

// The properties that scripts queue for a spatializer extension of a source
// or listener, named by property-name ids; the extension reads and clears
// them when it is made.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"

class AudioExtensionProperties
{
public:
    struct Property
    {
        int32_t extensionName;
        int32_t propertyName;
        float value;
    };

    int GetCount() const { return static_cast<int>(m_Properties.size()); }
    // 0 for an index outside [0, count).
    int32_t ReadExtensionName(int index) const;
    int32_t ReadPropertyName(int index) const;
    float ReadValue(int index) const;
    // Removes every property of the extension (the order of the rest is not kept).
    void Clear(int32_t extensionName);
    void ClearAll() { m_Properties.clear_dealloc(); }
    void Add(const Property& property) { m_Properties.push_back(property); }

private:
    const Property* At(int index) const;

    dynamic_array<Property> m_Properties;
};
