/*
 * Defines the type records of the five serialization test classes and enters them in the class
 * registry. Each record ties a name, an id and a size to the factory for that class. Registration
 * runs in a fixed order: the build's own classes, then these, then the numbering of them all.
 */
#include "Runtime/Serialization/Tests/SerializationTestClasses.h"

#include "Tests/Support/PlayerClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"

// The record is constant-initialized, so other records can take its address as their base
// regardless of the order in which source files are initialized.
constinit ClassTypeRecord ReferenceTarget::s_ClassTypeRecord{.base = &Object::s_ClassTypeRecord,
                                                             .factory = &ObjectFactory<ReferenceTarget>,
                                                             .className = "ReferenceTarget",
                                                             .persistentTypeID = 9101,
                                                             .size = sizeof(ReferenceTarget)};
constinit ClassTypeRecord OtherTarget::s_ClassTypeRecord{.base = &Object::s_ClassTypeRecord,
                                                         .factory = &ObjectFactory<OtherTarget>,
                                                         .className = "OtherTarget",
                                                         .persistentTypeID = 9102,
                                                         .size = sizeof(OtherTarget)};
constinit ClassTypeRecord LinkedNode::s_ClassTypeRecord{.base = &Object::s_ClassTypeRecord,
                                                        .factory = &ObjectFactory<LinkedNode>,
                                                        .className = "LinkedNode",
                                                        .persistentTypeID = 9103,
                                                        .size = sizeof(LinkedNode)};
// The base is the LinkedNode record and not Object's, matching the C++ inheritance, so the base
// chain of an OtherNode passes through LinkedNode.
constinit ClassTypeRecord OtherNode::s_ClassTypeRecord{.base = &LinkedNode::s_ClassTypeRecord,
                                                       .factory = &ObjectFactory<OtherNode>,
                                                       .className = "OtherNode",
                                                       .persistentTypeID = 9104,
                                                       .size = sizeof(OtherNode)};
constinit ClassTypeRecord ShapedNode::s_ClassTypeRecord{.base = &Object::s_ClassTypeRecord,
                                                        .factory = &ObjectFactory<ShapedNode>,
                                                        .className = "ShapedNode",
                                                        .persistentTypeID = 9105,
                                                        .size = sizeof(ShapedNode)};

void RegisterSerializationTestClasses()
{
    // A test fixture calls this before each of its tests. The flag turns later calls into no-ops,
    // because the registrations below don't check whether a record is already present.
    static bool s_Registered = false;
    if (s_Registered)
        return;
    s_Registered = true;
    RegisterAllClasses();
    ClassTypeRegistry& registry = GetClassTypeRegistry();
    registry.RegisterClass({&ReferenceTarget::s_ClassTypeRecord});
    registry.RegisterClass({&OtherTarget::s_ClassTypeRecord});
    // Has to stay ahead of OtherNode, whose record names this one as its base.
    registry.RegisterClass({&LinkedNode::s_ClassTypeRecord});
    registry.RegisterClass({&OtherNode::s_ClassTypeRecord});
    registry.RegisterClass({&ShapedNode::s_ClassTypeRecord});
    // Comes last so that all five records are in the registry when the indices are given out.
    registry.AssignRuntimeTypeIndices();
}
