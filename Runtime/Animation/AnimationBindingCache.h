#pragma once

// Resolves a curve's generic binding (hashes of its path and property, its
// class and script) against a concrete object into a bound property: an
// address to write, a value kind and the object to notify. Serialized fields
// of engine components are found through their type trees, fields of scripts
// through their managed layouts, the game object's active flag by name, and
// every other property through the custom bindings other modules register
// (IAnimationBinding). Property tables are built once per class and searched
// by binary search. Main thread only.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Objects/Modules/AnimationBinding.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class GameObject;
class Object;
class Transform;
struct ClassTypeRecord;

// Bind kinds of a bound property; 20 to 30 are the custom binding types.
enum BoundPropertyKind : int32_t
{
    kBoundUnbound = 0,
    kBoundFloat = 5,
    kBoundBool = 6,
    kBoundGameObjectActive = 7,
    kBoundAnimatorValue = 8,
    kBoundScriptObjectReference = 9,
    kBoundInt = 10,
    kBoundEnum = 11,
    kFirstCustomBindingType = 20,
    kLastCustomBindingType = 30,
};

// What a curve animates, by hashes.
struct AnimationGenericBinding
{
    uint32_t pathHash = 0;
    uint32_t attributeHash = 0;
    int32_t scriptInstanceID = 0;
    int32_t classID = 0;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;
    uint8_t isEnum = 0;
};

struct BoundProperty
{
    void* targetAddress = nullptr;
    int32_t bindKind = kBoundUnbound;
    IAnimationBinding* customBinding = nullptr;
    Object* targetObject = nullptr;
    // The custom binding's own word for the property.
    int32_t customBindingIndex = -1;
};

// The standard CRC-32 of the text; 0 for the empty text.
uint32_t AnimationNameHash(const char* text);

class AnimationBindingCache
{
public:
    // Null while the animation module is not initialised.
    static AnimationBindingCache* Get();
    static void Create();
    static void Destroy();

    void RegisterIAnimationBinding(const ClassTypeRecord& classRecord, int customType, IAnimationBinding* binding);

    // The binding of a curve given by names; classRecord may be null.
    void CreateGenericBinding(const char* path, const ClassTypeRecord* classRecord, int32_t scriptInstanceID,
                              const char* attribute, bool isPPtrCurve, AnimationGenericBinding& out) const;
    // The value's type descriptor, or null (out then says kind 0).
    const ClassTypeRecord* BindGenericBinding(const AnimationGenericBinding& binding, Transform& transform,
                                              BoundProperty& out);
    // Only custom and script bindings are tried.
    const ClassTypeRecord* BindScriptOrCustomBinding(const AnimationGenericBinding& binding, Transform& transform,
                                                     BoundProperty& out);

    // Drops the property tables of scripts (their classes may be gone).
    void ClearScriptTables();

    AnimationBindingCache();
    ~AnimationBindingCache();
    AnimationBindingCache(const AnimationBindingCache&) = delete;
    AnimationBindingCache& operator=(const AnimationBindingCache&) = delete;

private:
    struct PropertyEntry
    {
        uint32_t hash;
        int32_t offset;
        int32_t kind;
        const ClassTypeRecord* extra;
    };
    struct PropertyTable
    {
        ScriptingClassPtr managedClass;
        const ClassTypeRecord* classRecord;
        uint64_t count;
        PropertyEntry* entries;
    };
    struct CustomBindingEntry
    {
        const ClassTypeRecord* classRecord;
        int customType;
    };

    PropertyTable* BuildPropertyTable(Object& object, ScriptingClassPtr managedClass, const ClassTypeRecord& classRecord);
    const ClassTypeRecord* Lookup(const PropertyTable& table, const AnimationGenericBinding& binding, void* base,
                                  Object& target, BoundProperty& out) const;
    Object* FindTarget(const AnimationGenericBinding& binding, GameObject& gameObject) const;

    dynamic_array<CustomBindingEntry> m_CustomBindings{kMemDynamicArray};
    IAnimationBinding* m_CustomBindingTable[kLastCustomBindingType + 1] = {};
    dynamic_array<PropertyTable*> m_ClassTables{kMemAnimation};
    dynamic_array<PropertyTable*> m_ScriptTables{kMemAnimation};
    uint32_t m_ActiveFlagHash = 0;
};

// Value access on a bound property.
float GetBoundFloatValue(const BoundProperty& bound);
// Whether the stored value changed (always false for the active flag and custom kinds).
bool SetBoundFloatValue(const BoundProperty& bound, float value);
int32_t GetBoundPPtrValue(const BoundProperty& bound);
bool SetBoundPPtrValue(const BoundProperty& bound, int32_t instanceID);
// The written object hears of it (AwakeAfterLoad with mode 16).
void NotifyAnimatedObject(Object& object);
