#include "Runtime/Objects/PreloadData.h"

#include "Runtime/Objects/ClassAttributes.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/ObjectTransfers.h"

namespace
{
constexpr ClassAttribute kPreloadDataAttributes[] = {{&kCollectionLeafAttribute, nullptr}};
}

constinit ClassTypeRecord PreloadData::s_ClassTypeRecord{.base = &NamedObject::s_ClassTypeRecord,
                                                         .factory = &ObjectFactory<PreloadData>,
                                                         .className = "PreloadData",
                                                         .persistentTypeID = 150,
                                                         .size = sizeof(PreloadData),
                                                         .attributes = kPreloadDataAttributes,
                                                         .attributeCount = 1};

void RegisterClass_PreloadData(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&PreloadData::s_ClassTypeRecord});
}

PreloadData::PreloadData(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Assets(label), m_Dependencies(label)
{
}

PreloadData::~PreloadData() = default;

template<typename TransferFunction>
void PreloadData::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Assets, "m_Assets");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(PreloadData, NamedObject)

void PreloadData::CollectAssetInstanceIDs(dynamic_array<int>& instanceIDs) const
{
    for (const PPtr<Object>& asset : m_Assets)
        instanceIDs.push_back(asset.GetInstanceID());
}
