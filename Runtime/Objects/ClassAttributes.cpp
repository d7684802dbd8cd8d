/*
 * Links attribute bit sets into one intrusive list as their registrars are constructed, and
 * answers the collection leaf test from the set defined here.
 */
#include "Runtime/Objects/ClassAttributes.h"

namespace
{
// Constant initialisation makes the list head valid before any registrar's constructor runs.
constinit ClassAttributeBitSet* s_BitSets = nullptr;
constinit ClassAttributeBitSet s_CollectionLeafClasses{&kCollectionLeafAttribute};
const RegisterClassAttributeBitSet s_RegisterCollectionLeafClasses(s_CollectionLeafClasses);
}

constinit const ClassAttributeType kCollectionLeafAttribute{"CollectionLeafAttribute"};

RegisterClassAttributeBitSet::RegisterClassAttributeBitSet(ClassAttributeBitSet& bitSet)
{
    bitSet.next = s_BitSets;
    s_BitSets = &bitSet;
}

ClassAttributeBitSet* GetClassAttributeBitSets()
{
    return s_BitSets;
}

bool IsCollectionLeafClass(uint32_t runtimeTypeIndex)
{
    return s_CollectionLeafClasses.Test(runtimeTypeIndex);
}
