#include "Runtime/Scripting/TextAsset.h"

#include "Runtime/Objects/ClassTypeRegistry.h"

constinit ClassTypeRecord TextAsset::s_ClassTypeRecord{.base = &NamedObject::s_ClassTypeRecord,
                                                       .factory = &ObjectFactory<TextAsset>,
                                                       .className = "TextAsset",
                                                       .persistentTypeID = 49,
                                                       .size = sizeof(TextAsset)};

void RegisterClass_TextAsset(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&TextAsset::s_ClassTypeRecord});
}
