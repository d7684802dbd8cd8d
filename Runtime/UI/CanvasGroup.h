#pragma once

// A UI subtree's group settings: its alpha fades everything below it, its
// interactable and blocks-raycasts flags are read by the managed controls and
// raycast filter, and ignore-parent-groups cuts the groups above it off. The
// group stores the values only; readers combine them up the hierarchy after
// the "OnCanvasGroupChanged" message that every change sends down the subtree.

#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/EngineMessage.h"

class ClassTypeRegistry;
class Transform;

class CanvasGroup : public Behaviour
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    CanvasGroup(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    float GetAlpha() const { return m_Alpha; }
    bool GetInteractable() const { return m_Interactable; }
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }

    // Clamped to [0, 1]; an equal value changes nothing; an enabled group announces the change.
    void SetAlpha(float alpha);
    // Sends "OnCanvasGroupChanged" to the group's game object and all below it, depth first.
    void NotifyChanged();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void AddToManager() override { NotifyChanged(); }
    void RemoveFromManager() override { NotifyChanged(); }

    // Registers the group's handlers of the transform tree's changes.
    static void InitializeClass();

    FENRA_DECLARE_OBJECT_TRANSFERS;

private:
    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

// Sent down a group's subtree when one of its values or its place changes.
extern RegisteredEngineMessage kCanvasGroupChangedMessage;

// The product of the enabled groups' alphas from start up to (not including)
// stop, times inherited; a group that ignores its parents ends the walk
// without the inherited factor.
float ComputeCanvasGroupAlpha(const Transform* start, const Transform* stop, float inherited);

void RegisterClass_CanvasGroup(ClassTypeRegistry& registry);
