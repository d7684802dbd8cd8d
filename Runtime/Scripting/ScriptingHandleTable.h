#pragma once

// Records of managed class and method handles looked up by name, one handle
// per table entry in entry order. A record is built on first use in the
// current domain. Both class-cache lists free it: a new domain may open
// without the table's assembly (the data builder's does), so a record is never
// filled ahead of its first use, and one from an earlier domain never
// survives into the next. A handle that could not be found is null.

#include <cstring>
#include <span>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingClassCacheCallbacks.h"

namespace scripting_handles
{
enum LookupKind
{
    kClassSilent,
    kClassReported,
    // A class of an engine module not built yet: looked up silently until the
    // module's classes are registered and the entry becomes kClassReported.
    kClassOfModuleNotBuilt,
    kMethodSilent,
    kMethodReported,
};

struct Entry
{
    LookupKind kind;
    const char* namespaceName;
    const char* className;
    const char* methodName;
};

struct Table
{
    const char* assemblyName;
    std::span<const Entry> entries;
    // The record: null until built, and again once cleared.
    void** record;
};

// Fills one handle slot of the record, with its own pointer type.
inline void FillEntry(unsigned char* slot, const char* assemblyName, const Entry& entry)
{
    if (entry.kind == kClassSilent || entry.kind == kClassReported || entry.kind == kClassOfModuleNotBuilt)
    {
        ScriptingClassPtr found = entry.kind == kClassReported
                                      ? FindScriptingClassOrLog(assemblyName, entry.namespaceName, entry.className)
                                      : FindScriptingClass(assemblyName, entry.namespaceName, entry.className);
        std::memcpy(slot, &found, sizeof(found));
    }
    else
    {
        ScriptingMethodPtr found =
            entry.kind == kMethodReported
                ? FindScriptingMethodOrLog(assemblyName, entry.namespaceName, entry.className, entry.methodName)
                : FindScriptingMethod(assemblyName, entry.namespaceName, entry.className, entry.methodName);
        std::memcpy(slot, &found, sizeof(found));
    }
}

template<const Table& T>
void Clear()
{
    FENRA_FREE(kMemScriptManager, *T.record);
    *T.record = nullptr;
}

// The new record is the current one, all null, before the first lookup.
template<const Table& T>
void Build()
{
    size_t size = T.entries.size() * sizeof(void*);
    auto* record = static_cast<unsigned char*>(FENRA_MALLOC_ALIGNED(kMemScriptManager, size, 16));
    std::memset(record, 0, size);
    *T.record = record;
    for (size_t i = 0; i < T.entries.size(); ++i)
        FillEntry(record + i * sizeof(void*), T.assemblyName, T.entries[i]);
}

template<typename Record, const Table& T>
Record* Get()
{
    static_assert(sizeof(Record) == T.entries.size() * sizeof(void*), "a record holds one handle per entry");
    if (*T.record == nullptr)
    {
        Build<T>();
        RegisterScriptingClassCacheCallbacks(&Clear<T>, &Clear<T>);
    }
    return static_cast<Record*>(*T.record);
}
}
