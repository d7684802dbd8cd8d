/*
 * Implements the behaviour the tests use: it links one node into each of the three managers,
 * unlinks them again, counts both operations, and logs its update before running an optional
 * action.
 */
#include "Runtime/Objects/Tests/BehaviourTestSupport.h"

#include "Runtime/Objects/ClassTypeRegistry.h"

std::vector<std::string> g_BehaviourCalls;

// constinit demands constant initialization, so the record is already filled in when dynamic
// initializers run.
constinit ClassTypeRecord TestBehaviour::s_ClassTypeRecord{.base = &Behaviour::s_ClassTypeRecord,
                                                           .factory = &ObjectFactory<TestBehaviour>,
                                                           .className = "TestBehaviour",
                                                           .persistentTypeID = 9201,
                                                           .size = sizeof(TestBehaviour)};

void RegisterBehaviourTestClasses(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&TestBehaviour::s_ClassTypeRecord});
}

TestBehaviour::TestBehaviour(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

void TestBehaviour::CallUpdate()
{
    // Logged before the action, so calls that the action causes appear after this entry.
    g_BehaviourCalls.push_back("update " + label);
    if (onUpdate)
        onUpdate();
}

void TestBehaviour::AddToManager()
{
    ++addCount;
    GetBehaviourManager().AddBehaviour(m_UpdateNode, queueIndex);
    GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, queueIndex);
    GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, queueIndex);
}

void TestBehaviour::RemoveFromManager()
{
    ++removeCount;
    m_UpdateNode.Unlink();
    m_FixedUpdateNode.Unlink();
    m_LateUpdateNode.Unlink();
}
