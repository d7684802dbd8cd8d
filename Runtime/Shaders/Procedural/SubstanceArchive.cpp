/*
 * Registers the package class and, once a transfer has filled the stored bytes, builds at awake
 * the runtime data that materials share, so that data exists only after awake.
 */
#include "Runtime/Shaders/Procedural/SubstanceArchive.h"

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Shaders/Serialized/SerializedFieldTransfers.h"

constinit ClassTypeRecord SubstanceArchive::s_ClassTypeRecord{.base = &NamedObject::s_ClassTypeRecord,
                                                              .factory = &ObjectFactory<SubstanceArchive>,
                                                              .className = "SubstanceArchive",
                                                              .persistentTypeID = 184,
                                                              .size = sizeof(SubstanceArchive)};

void RegisterClass_SubstanceArchive(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&SubstanceArchive::s_ClassTypeRecord, nullptr, nullptr, nullptr});
}

SubstanceArchive::~SubstanceArchive() = default;

void SubstanceArchive::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    NamedObject::AwakeAfterLoad(mode);
    // Another awake makes a new object instead of editing the old one, so holders of the earlier
    // pointer keep an assembly that does not change under them.
    auto data = std::make_shared<SubstancePackageData>();
    data->assembly = m_PackageData;
    m_RuntimeData = std::move(data);
}

template<typename TransferFunction>
void SubstanceArchive::TransferFields(TransferFunction& transfer)
{
    // The package is raw bytes without object references, so a remap has nothing to visit.
    if constexpr (!std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        TransferVectorField(m_PackageData, "m_PackageData", transfer);
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(SubstanceArchive, NamedObject)
