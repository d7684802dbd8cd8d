#pragma once

// The preload table of a shared-assets file (its object with local identifier
// 1): the objects to load before the file's scene or managers are used, and
// the names of the files they depend on.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Serialization/PPtr.h"

class PreloadData : public NamedObject
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    PreloadData(MemLabelId label, ObjectCreationMode mode);
    ~PreloadData() override;

    FENRA_DECLARE_OBJECT_TRANSFERS;

    // Appends the instance ids of the listed objects.
    void CollectAssetInstanceIDs(dynamic_array<int>& instanceIDs) const;

    dynamic_array<PPtr<Object>> m_Assets;
    dynamic_array<core::string> m_Dependencies;
};
