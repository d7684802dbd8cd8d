/*
 * Keeps at most one handler per service type and updates the listed ones each frame through a
 * player loop callback. Handlers are made on demand, join the update list when initialized, leave
 * it at shutdown, and take themselves out of the map when destroyed. The map's own reference is
 * given up in ReleaseAllHandlers.
 */
#include "Runtime/FenraConnect/CloudWebService/CloudWebServicesManager.h"

#include <algorithm>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/ModuleCallbacks.h"
#include "Runtime/FenraConnect/CloudWebService/CloudServiceHandler.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopSlots.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Serialization/ObjectTransfers.h"

using namespace FenraEngine::CloudWebService;

// constinit makes this a constant initialization, so the record is filled in before any dynamic
// initializer runs.
constinit ClassTypeRecord CloudWebServicesManager::s_ClassTypeRecord{
    .base = &GlobalGameManager::s_ClassTypeRecord,
    .factory = &ObjectFactory<CloudWebServicesManager>,
    .className = "CloudWebServicesManager",
    .module = "Core",
    .persistentTypeID = 301,
    .size = sizeof(CloudWebServicesManager)};

void RegisterClass_CloudWebServicesManager(ClassTypeRegistry& registry)
{
    registry.RegisterClass(ClassRegistration{&CloudWebServicesManager::s_ClassTypeRecord, nullptr, nullptr, nullptr});
}

namespace
{
// The module has nothing to start or stop: the manager is made with the global managers.
void CloudWebServicesModuleNothing()
{
}
}

void RegisterModule_CloudWebServices()
{
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    callbacks.initialize.Register(&CloudWebServicesModuleNothing);
    callbacks.cleanup.Register(&CloudWebServicesModuleNothing);
}

CloudWebServicesManager* GetCloudWebServicesManager()
{
    // The cast is unchecked: the slot must hold this class or null, and callers test for null.
    return static_cast<CloudWebServicesManager*>(GetGameManagerAt(kCloudWebServicesManagerSlot));
}

namespace
{
void CloudServicesUpdate()
{
    if (CloudWebServicesManager* manager = GetCloudWebServicesManager())
        manager->Update();
}
}

CloudWebServicesManager::CloudWebServicesManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_UpdateList(kMemCloudService)
{
    // The callback carries no manager pointer; it looks the manager up each frame and does nothing
    // when there is none.
    GetPlayerLoopCallbacks().slots[kPlayerLoopCloudServicesUpdate] = &CloudServicesUpdate;
}

CloudWebServicesManager::~CloudWebServicesManager()
{
    ReleaseAllHandlers();
    m_UpdateList.clear();
    m_Handlers.clear();
}

void CloudWebServicesManager::ReleaseAllHandlers()
{
    // The last Release destroys the handler, whose destructor erases its map entry through
    // RemoveHandler. Walking a copy keeps that from invalidating the loop.
    dynamic_array<CloudServiceHandler*> handlers(kMemTempAlloc);
    for (const auto& [type, handler] : m_Handlers)
        handlers.push_back(handler);
    for (CloudServiceHandler* handler : handlers)
        handler->Release();
    m_Handlers.clear();
}

CloudServiceHandler* CloudWebServicesManager::GetOrCreateHandler(int32_t type)
{
    // Only types 1 and 2 get a handler; 0 and unknown values give null.
    if (type != kCloudServiceAnalytics && type != kCloudServiceEditor)
        return nullptr;
    auto found = m_Handlers.find(type);
    if (found != m_Handlers.end())
        return found->second;
    auto* handler = FENRA_NEW(CloudServiceHandler, kMemCloudService)(type);
    m_Handlers[type] = handler;
    // Returned unstarted and without an added reference: the count of 1 is the map's, so a caller
    // that keeps the pointer must Retain it.
    return handler;
}

void CloudWebServicesManager::AddToUpdateList(CloudServiceHandler* handler)
{
    // Inserted at the front, so the latest handler updates first: adding A, then B, gives B, A.
    m_UpdateList.insert(m_UpdateList.begin(), handler);
}

void CloudWebServicesManager::RemoveFromUpdateList(CloudServiceHandler* handler)
{
    m_UpdateList.erase(std::remove(m_UpdateList.begin(), m_UpdateList.end(), handler), m_UpdateList.end());
}

void CloudWebServicesManager::RemoveHandler(CloudServiceHandler* handler)
{
    RemoveFromUpdateList(handler);
    for (auto entry = m_Handlers.begin(); entry != m_Handlers.end(); ++entry)
    {
        if (entry->second == handler)
        {
            // Erasing invalidates the iterator, so the loop ends here; a handler is stored under
            // one type only.
            m_Handlers.erase(entry);
            return;
        }
    }
}

void CloudWebServicesManager::Update()
{
    // A handler's update may end in its leaving the list: walk a copy.
    dynamic_array<CloudServiceHandler*> handlers(m_UpdateList);
    for (CloudServiceHandler* handler : handlers)
    {
        if (handler->Update())
            RemoveFromUpdateList(handler);
    }
}

// Adds no serialized fields of its own.
template<typename TransferFunction>
void CloudWebServicesManager::TransferFields(TransferFunction&)
{
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(CloudWebServicesManager, GlobalGameManager)
