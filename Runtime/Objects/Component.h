#pragma once

// The base of everything attached to a game object: transforms, behaviours,
// renderers, colliders and the rest. A component holds its owner; the owner
// calls the component-level operations below as it activates, deactivates
// and destroys.

#include <cstdint>

#include "Runtime/Objects/EditorExtension.h"

class GameObject;
struct EngineMessage;
struct MessageData;
struct ObjectReferenceCollector;

class Component : public EditorExtension
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    Component(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode), m_GameObject(nullptr) {}
    ~Component() override;

    GameObject* GetGameObjectPtr() const { return m_GameObject; }
    void SetGameObjectInternal(GameObject* gameObject) { m_GameObject = gameObject; }

    // The engine messages this component wants (bits of the masked messages).
    virtual uint32_t GetMessageMask() const { return 0; }
    // The owner's combined message mask changed.
    virtual void SupportedMessagesChanged(uint32_t) {}
    // The owner is being destroyed.
    virtual void WillDestroyComponent() {}
    // The owner became inactive in the hierarchy (mode 0 switch-off, 2 destruction).
    virtual void Deactivate(int) {}
    virtual bool HasEnabledProperty() const { return false; }
    virtual bool GetEnabled() const { return true; }
    // Components without an enabled switch report the call and change nothing.
    virtual void SetEnabled(bool enabled);

    // Re-attaches a component that its game object does not list.
    void CheckConsistency() override;
    // The game object's name when attached, else the class name.
    const char* GetName() const override;
    // Renames the game object; nothing while detached.
    void SetName(const char* name) override;

    // Delivers the message to the whole game object; nothing while detached.
    void SendEngineMessage(const EngineMessage& message, MessageData& data);
    // Delivers the message to this component alone when its class handles it.
    void HandleEngineMessage(const EngineMessage& message, MessageData& data);
    // Hands the game object's instance id (0 while detached) to the collector.
    void CollectGameObjectReference(const ObjectReferenceCollector& collector) const;

    FENRA_DECLARE_OBJECT_TRANSFERS;

private:
    GameObject* m_GameObject;
};
