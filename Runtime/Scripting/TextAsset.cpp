/*
 * Registers the text asset class and moves its one field through the serialization transfers.
 */
#include "Runtime/Scripting/TextAsset.h"

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/ObjectTransfers.h"

// Set up at compile time, so other static records can point at it before any constructor has run.
// The base pointer ties the class to NamedObject.
constinit ClassTypeRecord TextAsset::s_ClassTypeRecord{.base = &NamedObject::s_ClassTypeRecord,
                                                       .factory = &ObjectFactory<TextAsset>,
                                                       .className = "TextAsset",
                                                       .persistentTypeID = 49,
                                                       .size = sizeof(TextAsset)};

namespace
{
// The meta flag of "m_Script", which its character array inherits; the
// string's transfer adds the alignment flags.
constexpr uint32_t kScriptMetaFlags = kStringCharacterArrayFlag;
}

TextAsset::TextAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

TextAsset::~TextAsset() = default;

void RegisterClass_TextAsset(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&TextAsset::s_ClassTypeRecord});
}

template<typename TransferFunction>
void TextAsset::TransferFields(TransferFunction& transfer)
{
    // The field name becomes part of the type tree, where the text is looked up as "m_Script".
    transfer.Transfer(m_Script, "m_Script", kScriptMetaFlags);
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(TextAsset, NamedObject)
