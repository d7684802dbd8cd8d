/*
 * Defines the type record of the abstract EditorExtension class, based on Object's, and hands it
 * to the class registry.
 */
#include "Runtime/Objects/EditorExtension.h"

#include "Runtime/Objects/ClassTypeRegistry.h"

// Only the address of the base record is taken, so constant initialization works whichever file is
// initialized first.
constinit ClassTypeRecord EditorExtension::s_ClassTypeRecord{.base = &Object::s_ClassTypeRecord,
                                                             .className = "EditorExtension",
                                                             .persistentTypeID = 18,
                                                             .size = sizeof(EditorExtension),
                                                             .isAbstract = true};

EditorExtension::~EditorExtension() = default;

void RegisterClass_EditorExtension(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&EditorExtension::s_ClassTypeRecord});
}
