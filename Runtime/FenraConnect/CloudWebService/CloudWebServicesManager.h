#pragma once

// Global manager 19: the cloud service handlers by service type, and their
// per-frame update in the player loop's cloud services phase. It stores no
// fields of its own.

#include <map>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/GameManager.h"

namespace FenraEngine::CloudWebService
{
class CloudServiceHandler;
}

class CloudWebServicesManager : public GlobalGameManager
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    // Installs the per-frame update.
    CloudWebServicesManager(MemLabelId label, ObjectCreationMode mode);
    // Releases the map's reference of every handler.
    ~CloudWebServicesManager() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    // The handler of an "Analytics" or "Editor" type, made on first asking; null for other types.
    FenraEngine::CloudWebService::CloudServiceHandler* GetOrCreateHandler(int32_t type);
    // A started handler joins the front of the update list; Forget takes every entry of it out.
    void AddToUpdateList(FenraEngine::CloudWebService::CloudServiceHandler* handler);
    void RemoveFromUpdateList(FenraEngine::CloudWebService::CloudServiceHandler* handler);
    // A handler being destroyed leaves the map.
    void RemoveHandler(FenraEngine::CloudWebService::CloudServiceHandler* handler);

    // The player-loop phase: each listed handler's Update; a handler that answers true leaves the list.
    void Update();

private:
    void ReleaseAllHandlers();

    std::map<int32_t, FenraEngine::CloudWebService::CloudServiceHandler*> m_Handlers;
    dynamic_array<FenraEngine::CloudWebService::CloudServiceHandler*> m_UpdateList;
};

// The manager at table slot 19, or null.
CloudWebServicesManager* GetCloudWebServicesManager();
