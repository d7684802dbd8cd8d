/*
 * Produces the serialized bytes of a freshly constructed array or list element, so that omitted
 * fields can start from the class's own defaults. WriteManagedElementDefaults resolves the path
 * with FieldAtPath, takes the element class from ElementClassOf, lets IsRecordElementClass decide
 * whether it is written field by field, and then constructs an instance and streams it.
 */
#include "Tools/DataBuilder/ManagedElementDefaults.h"

#include <algorithm>

#include "Platform/Orrery/MetadataFlags.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Serialization/ManagedFieldSelection.h"
#include "Runtime/Serialization/ManagedSerialization.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/SerializationCommands.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"

ScriptingClassPtr ElementClassOf(ScriptingTypePtr type)
{
    if (ScriptingTypeGetTypeCode(type) == orrery::kTypeSZArray)
        return ScriptingTypeToClass(type);
    ScriptingClassPtr klass = ScriptingClassFromType(type);
    if (klass == nullptr || !ScriptingClassIsCoreLibraryList(klass))
        return nullptr;
    ScriptingFieldPtr items = ScriptingListGetItemsField(klass);
    // A list keeps its elements in an array field, so the element class is read from that field's
    // type.
    return items != nullptr ? ScriptingTypeToClass(ScriptingFieldGetType(items)) : nullptr;
}

namespace
{
// The field at the path: each name a field of the class before it, an index stepping into the elements.
ScriptingFieldPtr FieldAtPath(ScriptingClassPtr klass, const core::string& path)
{
    for (size_t begin = 0;;)
    {
        // Without a further dot the end is clamped to the path's size, which marks the last
        // segment. In "m_Groups[2].m_Members" the first end is 11 and the next segment begins at
        // 12.
        const size_t end = std::min(path.find('.', begin), path.size());
        const core::string segment = path.substr(begin, end - begin);
        // The number in the brackets is not read, since all elements share one declared class. On
        // the last segment the index is dropped and the field itself is returned.
        const size_t index = segment.find('[');
        ScriptingFieldPtr field =
            klass != nullptr ? ScriptingClassGetFieldFromName(klass, segment.substr(0, index).c_str()) : nullptr;
        if (field == nullptr || end == path.size())
            return field;
        ScriptingTypePtr type = ScriptingFieldGetType(field);
        klass = index != core::string::npos ? ElementClassOf(type) : ScriptingClassFromType(type);
        begin = end + 1;
    }
}

// An element of the class is serialized as a record of its fields, as the field rules make it.
bool IsRecordElementClass(ScriptingClassPtr klass, ScriptingFieldPtr field)
{
    // Value types are refused because their elements start as zero and need no constructor run.
    if (klass == nullptr || ScriptingClassIsValueType(klass) || !IsSerializableManagedClass(klass))
        return false;
    const SerializationCommandProvider* provider = GetSerializationCommandProvider(kManagedStreamWrite);
    return provider != nullptr &&
           FindBuiltinTypeBinding(*provider, klass, field, GetManagedSerializationClasses()) == nullptr;
}
}

bool WriteManagedElementDefaults(ScriptingClassPtr scriptClass, const core::string& arrayPath,
                                 dynamic_array<uint8_t>& bytes)
{
    ScriptingFieldPtr field = FieldAtPath(scriptClass, arrayPath);
    ScriptingClassPtr elementClass = field != nullptr ? ElementClassOf(ScriptingFieldGetType(field)) : nullptr;
    if (!IsRecordElementClass(elementClass, field))
        return false;
    // Constructed before the buffer is cleared, so a failure leaves the caller's bytes as they
    // were.
    ScriptingObjectPtr element = ScriptingObjectCreateAndConstructLogged(elementClass);
    if (element == nullptr)
        return false;
    bytes.clear();
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer write;
    write.GetCachedWriter().InitWrite(sink);
    TransferManagedObjectStreamWrite(write, element, elementClass, nullptr);
    // The writer is cached, so the bytes are to be read after this call.
    write.GetCachedWriter().CompleteWriting();
    return true;
}
