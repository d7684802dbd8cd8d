#pragma once

// Engine-wide settings and services are game managers: the project-wide ones
// (GlobalGameManager) are stored in "globalgamemanagers", the per-scene ones
// (LevelGameManager) in each scene file. Every manager is reached through one
// table of 28 slots (ManagerSlots.h); slots are 0 to 27, unchecked.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Objects/BaseObject.h"

class ClassTypeRegistry;

class GameManager : public Object
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    GameManager(MemLabelId label, ObjectCreationMode mode) : Object(label, mode) {}

    virtual bool QueryFlag() const { return true; }
    // The application quits (network managers stop their connections).
    virtual void ApplicationQuit() {}
    // Once per frame, for the network managers.
    virtual void FrameUpdate() {}

    // Clears every table slot that holds the manager.
    void CleanupBeforeDestroy() override;
};

class GlobalGameManager : public GameManager
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    using GameManager::GameManager;
    const char* GetName() const override { return GetClassTypeRecord()->className; }
};

class LevelGameManager : public GameManager
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    using GameManager::GameManager;
    const char* GetName() const override { return GetClassTypeRecord()->className; }
};

struct ManagerTable
{
    Object* managers[28];
    const ClassTypeRecord* classRecords[28];
};

// The table itself is read directly only by the inline getter, which the
// per-frame and per-key lookups call.
extern ManagerTable g_GameManagerTable;
ManagerTable& GetGameManagerTable();
inline Object* GetGameManagerAt(int slot)
{
    return g_GameManagerTable.managers[slot];
}
void SetGameManagerAt(int slot, Object* manager);
bool HasGameManagerAt(int slot);

// Sets the class record of every slot from its class name (exact match);
// classes the build does not have leave their slot without record. Once the
// runtime type indices are assigned.
void InitializeManagerClassRecords();
void InitializeManagerClassRecords(const ClassTypeRegistry& registry);
// Empties the managers and the records (engine cleanup).
void ClearGameManagerTable();

// Loads the managers the engine needs before graphics, from the file at the
// path; returns an error text, empty on success.
core::string LoadGlobalGameManagers(const char* path);
// Loads every global manager selected by the slot mask from the managers file
// again; returns an error text, empty on success. The preload data of the
// assets file and the rest of the file are loaded by the persistent manager.
core::string LoadRemainingGlobalGameManagers(const char* managersPath, const char* assetsPath, uint32_t slotMask);

class TagManager;
TagManager& GetTagManager();
TagManager* GetTagManagerPtr();
