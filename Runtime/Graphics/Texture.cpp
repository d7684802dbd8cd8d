#include "Runtime/Graphics/Texture.h"

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/ObjectTransfers.h"

constinit ClassTypeRecord Texture::s_ClassTypeRecord{.base = &NamedObject::s_ClassTypeRecord,
                                                     .className = "Texture",
                                                     .persistentTypeID = 27,
                                                     .size = sizeof(Texture),
                                                     .isAbstract = true};

Texture::~Texture() = default;

void RegisterClass_Texture(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&Texture::s_ClassTypeRecord});
}

template<typename TransferFunction>
void Texture::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_ForcedFallbackFormat, "m_ForcedFallbackFormat");
    transfer.Transfer(m_DownscaleFallback, "m_DownscaleFallback");
    transfer.Align();
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(Texture, NamedObject)
