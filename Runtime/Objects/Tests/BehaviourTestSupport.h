#pragma once

// A behaviour for the tests: registered with all three managers at its queue
// index; records its hooks in a shared log.
//
//   Behaviour
//   +- TestBehaviour (9201)

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BehaviourManager.h"

class ClassTypeRegistry;

// "update <label>", "fixed <label>", "late <label>".
extern std::vector<std::string> g_BehaviourCalls;

class TestBehaviour : public Behaviour
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    TestBehaviour(MemLabelId label, ObjectCreationMode mode);

    void CallUpdate() override;
    void CallFixedUpdate() override { g_BehaviourCalls.push_back("fixed " + label); }
    void CallLateUpdate() override { g_BehaviourCalls.push_back("late " + label); }
    void AddToManager() override;
    void RemoveFromManager() override;

    std::string label;
    int queueIndex = 0;
    int addCount = 0;
    int removeCount = 0;
    std::function<void()> onUpdate;

private:
    BehaviourManagerNode m_UpdateNode{this};
    BehaviourManagerNode m_FixedUpdateNode{this};
    BehaviourManagerNode m_LateUpdateNode{this};
};

void RegisterBehaviourTestClasses(ClassTypeRegistry& registry);
