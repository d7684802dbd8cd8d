#pragma once

// A component that can be switched on and off. While it is enabled and its
// game object is active in the hierarchy it is registered with the behaviour
// managers (AddToManager), which call its per-frame hooks; otherwise it is not
// (RemoveFromManager). Subclasses own the list nodes of the managers they use.
// The destructor does not touch the managers: a behaviour is unregistered
// before it is destroyed.

#include <cstdint>

#include "Runtime/Objects/Component.h"

class Behaviour : public Component
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    Behaviour(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}

    // The managers' hooks; nothing by default.
    virtual void CallUpdate() {}
    virtual void CallFixedUpdate() {}
    virtual void CallLateUpdate() {}

    // Registers (registered) with the managers the subclass uses.
    virtual void AddToManager() = 0;
    virtual void RemoveFromManager() = 0;

    // Registers or unregisters as the game object's activity and the enabled flag say.
    void UpdateEnabledState(bool active);
    bool IsAddedToManager() const { return m_AddedToManager != 0; }

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(int mode) override;
    bool HasEnabledProperty() const override { return true; }
    bool GetEnabled() const override { return m_Enabled != 0; }
    void SetEnabled(bool enabled) override;

    FENRA_DECLARE_OBJECT_TRANSFERS;

private:
    bool IsGameObjectActiveInHierarchy() const;

    uint8_t m_Enabled = 1;
    uint8_t m_AddedToManager = 0;
};
