#include "Runtime/Scripting/ScriptingManager.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
struct CommonClassName
{
    ScriptingClassPtr CommonScriptingClasses::*member;
    const char* namespaceName;
    const char* name;
};

constexpr CommonClassName kCommonClassNames[] = {
    {&CommonScriptingClasses::enumClass, "System", "Enum"},
    {&CommonScriptingClasses::iEnumerator, "System.Collections", "IEnumerator"},
    {&CommonScriptingClasses::systemObject, "System", "Object"},
    {&CommonScriptingClasses::systemType, "System", "Type"},
    {&CommonScriptingClasses::valueType, "System", "ValueType"},
    {&CommonScriptingClasses::attribute, "System", "Attribute"},
    {&CommonScriptingClasses::fixedBufferAttribute, "System.Runtime.CompilerServices", "FixedBufferAttribute"},
    {&CommonScriptingClasses::intPtr, "System", "IntPtr"},
    {&CommonScriptingClasses::uInt16, "System", "UInt16"},
    {&CommonScriptingClasses::uInt32, "System", "UInt32"},
    {&CommonScriptingClasses::uInt64, "System", "UInt64"},
    {&CommonScriptingClasses::int16, "System", "Int16"},
    {&CommonScriptingClasses::int32, "System", "Int32"},
    {&CommonScriptingClasses::int64, "System", "Int64"},
    {&CommonScriptingClasses::boolean, "System", "Boolean"},
    {&CommonScriptingClasses::multicastDelegate, "System", "MulticastDelegate"},
    {&CommonScriptingClasses::attributeUsageAttribute, "System", "AttributeUsageAttribute"},
    {&CommonScriptingClasses::hashtable, "System.Collections", "Hashtable"},
    {&CommonScriptingClasses::arrayList, "System.Collections", "ArrayList"},
    {&CommonScriptingClasses::dateTime, "System", "DateTime"},
    {&CommonScriptingClasses::iDictionary, "System.Collections", "IDictionary"},
    {&CommonScriptingClasses::iList, "System.Collections", "IList"},
    {&CommonScriptingClasses::sByte, "System", "SByte"},
    {&CommonScriptingClasses::byte, "System", "Byte"},
    {&CommonScriptingClasses::charClass, "System", "Char"},
    {&CommonScriptingClasses::string, "System", "String"},
    {&CommonScriptingClasses::single, "System", "Single"},
    {&CommonScriptingClasses::doubleClass, "System", "Double"},
};

struct CommonMethodName
{
    ScriptingMethodPtr CommonScriptingClasses::*member;
    const char* namespaceName;
    const char* className;
    const char* name;
};

constexpr CommonMethodName kCommonMethodNames[] = {
    {&CommonScriptingClasses::iEnumeratorMoveNext, "System.Collections", "IEnumerator", "MoveNext"},
    {&CommonScriptingClasses::iEnumeratorGetCurrent, "System.Collections", "IEnumerator", "get_Current"},
    {&CommonScriptingClasses::iDisposableDispose, "System", "IDisposable", "Dispose"},
};

ScriptingClassPtr FindCorlibClass(ScriptingImagePtr coreLibrary, const char* namespaceName, const char* name)
{
    ScriptingClassPtr found = orrery_api_find_class(coreLibrary, namespaceName, name);
    if (found == nullptr)
        ErrorString(FormatString("Unable to find corlib type %s.%s", namespaceName, name));
    return found;
}
}

void FindCommonScriptingClasses(ScriptingImagePtr coreLibrary, ScriptingImagePtr coreModule,
                                CommonScriptingClasses& classes)
{
    classes.coreModuleImage = coreModule;
    for (const CommonClassName& entry : kCommonClassNames)
        classes.*entry.member = FindCorlibClass(coreLibrary, entry.namespaceName, entry.name);
    classes.singleArray = orrery_api_array_class_of(classes.single, 1);
    for (const CommonMethodName& entry : kCommonMethodNames)
    {
        ScriptingClassPtr owner = FindCorlibClass(coreLibrary, entry.namespaceName, entry.className);
        ScriptingMethodPtr method = ScriptingClassGetMethodByName(owner, entry.name);
        if (method == nullptr)
            ErrorString(FormatString("Unable to find method %s in corlib %s.%s", entry.name, entry.namespaceName,
                                     entry.className));
        classes.*entry.member = method;
    }
}

void ScriptAssetSet::Normalize()
{
    auto byInstanceID = [](const ScriptAssetReference& a, const ScriptAssetReference& b) {
        return a.instanceID < b.instanceID;
    };
    std::sort(entries.begin(), entries.end(), byInstanceID);
    auto end = std::unique(entries.begin(), entries.end(), [](const ScriptAssetReference& a, const ScriptAssetReference& b) {
        return a.instanceID == b.instanceID;
    });
    entries.resize_uninitialized(static_cast<size_t>(end - entries.begin()));
}

ScriptingManager::ScriptingManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    SetGameManagerAt(kScriptDomainManagerSlot, this);
}

ScriptingManager* GetScriptingManagerPtr()
{
    return static_cast<ScriptingManager*>(GetGameManagerAt(kScriptDomainManagerSlot));
}

ScriptingManager& GetScriptingManager()
{
    return *GetScriptingManagerPtr();
}
