/*
 * Registers the abstract Motion type under NamedObject and clears a motion's user list before the
 * base cleanup runs.
 */
#include "Runtime/Animation/Motion.h"

#include "Runtime/Objects/ClassTypeRegistry.h"

// Abstract because the class leaves its queries pure virtual; constinit guarantees the record
// needs no dynamic initialization.
constinit ClassTypeRecord Motion::s_ClassTypeRecord{.base = &NamedObject::s_ClassTypeRecord,
                                                    .className = "Motion",
                                                    .persistentTypeID = 207,
                                                    .size = sizeof(Motion),
                                                    .isAbstract = true};

void RegisterClass_Motion(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&Motion::s_ClassTypeRecord});
}

void Motion::CleanupBeforeDestroy()
{
    m_Users.Clear();
    NamedObject::CleanupBeforeDestroy();
}
