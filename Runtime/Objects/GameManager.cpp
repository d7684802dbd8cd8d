/*
 * Keeps the process-wide table of managers and fills it from the managers file in two passes.
 * InitializeManagerClassRecords has to run before either pass, because a loaded object is accepted
 * only when it derives from the class record of its slot. A slot without a record fails the first
 * pass but is skipped by the second. Both passes report problems as text and leave the managers
 * stored so far in the table. A manager that is cleaned up takes itself out of the table, so
 * lookups do not return it afterwards.
 */
#include "Runtime/Objects/GameManager.h"

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/PreloadData.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Utilities/StringFormat.h"

// The three records here are abstract and have no factory; they exist as bases for type tests.
// Constant initialization makes them usable from the static initializers of other files, whatever
// order those run in.
constinit ClassTypeRecord GameManager::s_ClassTypeRecord{.base = &Object::s_ClassTypeRecord,
                                                         .className = "GameManager",
                                                         .persistentTypeID = 9,
                                                         .size = sizeof(GameManager),
                                                         .isAbstract = true};
constinit ClassTypeRecord GlobalGameManager::s_ClassTypeRecord{.base = &GameManager::s_ClassTypeRecord,
                                                               .className = "GlobalGameManager",
                                                               .persistentTypeID = 6,
                                                               .size = sizeof(GlobalGameManager),
                                                               .isAbstract = true};
constinit ClassTypeRecord LevelGameManager::s_ClassTypeRecord{.base = &GameManager::s_ClassTypeRecord,
                                                              .className = "LevelGameManager",
                                                              .persistentTypeID = 3,
                                                              .size = sizeof(LevelGameManager),
                                                              .isAbstract = true};

void RegisterClass_GameManager(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&GameManager::s_ClassTypeRecord});
}

void RegisterClass_GlobalGameManager(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&GlobalGameManager::s_ClassTypeRecord});
}

void RegisterClass_LevelGameManager(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&LevelGameManager::s_ClassTypeRecord});
}

// The header writes the array size as a literal. The loops here run to kManagerSlotCount, so a
// longer slot list with the old literal would index past the arrays.
static_assert(sizeof(ManagerTable::managers) / sizeof(Object*) == kManagerSlotCount);

constinit ManagerTable g_GameManagerTable{};

namespace
{
// The global managers the engine needs before graphics, in loading order.
constexpr int kFirstPassSlots[] = {kPlayerSettingsSlot,  kInputManagerSlot,     kBuildSettingsSlot,
                                   kGraphicsSettingsSlot, kQualitySettingsSlot, kRuntimeInitializeOnLoadManagerSlot};

// The object with the local identifier in the file, loaded when needed.
Object* LoadObjectOfFile(const char* path, int64_t localIdentifier)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager == nullptr)
        return nullptr;
    return ResolvePPtr(manager->InstanceIDFromPathAndLocalID(path, localIdentifier));
}

// Managers are stored under the local identifier slot + 1.
Object* LoadManagerOfSlot(const char* path, int slot)
{
    return LoadObjectOfFile(path, slot + 1);
}
}

void GameManager::CleanupBeforeDestroy()
{
    // The loop goes on after a match because one manager may be stored in several slots. Iterating
    // by reference is what lets the assignment reach the table.
    for (Object*& manager : g_GameManagerTable.managers)
    {
        if (manager == this)
            manager = nullptr;
    }
    Object::CleanupBeforeDestroy();
}

ManagerTable& GetGameManagerTable()
{
    return g_GameManagerTable;
}

void SetGameManagerAt(int slot, Object* manager)
{
    g_GameManagerTable.managers[slot] = manager;
}

bool HasGameManagerAt(int slot)
{
    return g_GameManagerTable.managers[slot] != nullptr;
}

void InitializeManagerClassRecords()
{
    InitializeManagerClassRecords(GetClassTypeRegistry());
}

void InitializeManagerClassRecords(const ClassTypeRegistry& registry)
{
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        g_GameManagerTable.classRecords[slot] = registry.FindByName(kManagerSlotClassNames[slot], kClassNameExact);
}

void ClearGameManagerTable()
{
    // Drops the pointers and the class records together; the manager objects are not destroyed
    // here.
    g_GameManagerTable = ManagerTable{};
}

core::string LoadGlobalGameManagers(const char* path)
{
    for (int slot : kFirstPassSlots)
    {
        Object* manager = LoadManagerOfSlot(path, slot);
        const ClassTypeRecord* record = g_GameManagerTable.classRecords[slot];
        // Only an object of the slot's class is stored: the shutdown frees
        // the slots' objects, so another object there would be freed twice.
        const bool isManagerOfSlot = manager != nullptr && record != nullptr && manager->IsDerivedFrom(*record);
        // Written before the failure is reported, so a failed slot holds null and not the pointer
        // of an earlier load. Later slots are not touched after a failure.
        g_GameManagerTable.managers[slot] = isManagerOfSlot ? manager : nullptr;
        if (!isManagerOfSlot)
        {
            return FormatString("Failed to load %s (internal index #%i) of '%s'.\r\nMost likely data file is "
                                "corrupted, or built with mismatching\r\neditor and platform support versions.",
                                kManagerSlotClassNames[slot], slot, path);
        }
    }
    return core::string();
}

core::string LoadRemainingGlobalGameManagers(const char* managersPath, const char* assetsPath, uint32_t slotMask)
{
    for (int slot = 0; slot < kGlobalManagerSlotCount; ++slot)
    {
        const ClassTypeRecord* record = g_GameManagerTable.classRecords[slot];
        // Bit n stands for slot n: a mask of 5 selects slots 0 and 2. A slot that is not selected
        // keeps the manager it already has.
        if ((slotMask & (1u << slot)) == 0 || record == nullptr)
            continue;
        // An object of another class leaves the slot empty.
        Object* manager = LoadManagerOfSlot(managersPath, slot);
        g_GameManagerTable.managers[slot] = manager != nullptr && manager->IsDerivedFrom(*record) ? manager : nullptr;
    }

    Object* preloadObject = LoadObjectOfFile(assetsPath, 1);
    if (preloadObject == nullptr || !preloadObject->IsDerivedFrom(PreloadData::s_ClassTypeRecord))
        return core::string("PreloadData is missing. It should always be there.");

    // Needs no null check: without a persistent manager LoadObjectOfFile gives null, and the
    // function has already returned above.
    PersistentManager* manager = GetPersistentManagerPtr();
    dynamic_array<int> preloadIDs(kMemTempJobAlloc);
    static_cast<PreloadData*>(preloadObject)->CollectAssetInstanceIDs(preloadIDs);
    // The collected objects are requested before the whole file is read below.
    manager->LoadObjectsThreaded(preloadIDs.data(), preloadIDs.size());

    if (manager->LoadFileCompletely(assetsPath) != 0)
        return core::string("PlayerInitEngineGraphics: Loading game manager assets failed");
    return core::string();
}

TagManager* GetTagManagerPtr()
{
    // The cast is unchecked and relies on the slot holding a TagManager; code that fills the slot
    // through SetGameManagerAt has to respect that.
    return static_cast<TagManager*>(g_GameManagerTable.managers[kTagManagerSlot]);
}

TagManager& GetTagManager()
{
    // Requires a filled slot. Where the tag manager may not be loaded yet, call GetTagManagerPtr
    // and test the result.
    return *GetTagManagerPtr();
}
