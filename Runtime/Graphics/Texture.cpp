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

Vector4f GetTextureDecodeValues(int usageMode, int linear)
{
    switch (usageMode)
    {
        case 2:
        case 5:
        case 9:
            return linear != 0 ? Vector4f(34.493244f, 2.2f, 0.0f, 1.0f) : Vector4f(5.0f, 1.0f, 0.0f, 1.0f);
        case 1:
        case 7:
            return linear != 0 ? Vector4f(4.5947938f, 1.0f, 0.0f, 0.0f) : Vector4f(2.0f, 1.0f, 0.0f, 0.0f);
        case 4:
            return Vector4f(2.0f, 1.0f, -1.0f, 0.0f);
        default:
            return Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    }
}
