// Feeds arbitrary bytes to a whole serialized file loaded and awakened as a
// scene's objects are (read on the loading side, checked for consistency,
// awakened), then as a whole file is loaded (awakened without the check);
// each time the objects are destroyed. Every input must load or be refused,
// never crash or hang (a Transform hierarchy that loops was one such input).

#include <cstddef>
#include <cstdint>

#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Misc/ProcessExit.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Serialization/AfterLoadQueue.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Tools/Fuzz/FuzzInputFile.h"
#include "Tools/Fuzz/FuzzSupport.h"

namespace
{
// Incompatible build settings ask to end the process: the read goes on along its failure path instead.
void StayInTheProcess(int)
{
}
}

void FuzzTargetInitialize()
{
    SetProcessExitHandler(&StayInTheProcess);
    // The player's start of its classes and modules, and the message table its graphics start builds: without
    // them no object hears the messages of another (an animator would not hear that its controller goes).
    InitializeEngine();
    GetEngineMessageHandler().BuildSupportTable();
}

namespace
{
void DestroyLiveObjects(const dynamic_array<int>& instanceIDs)
{
    for (int instanceID : instanceIDs)
    {
        if (Object* object = Object::FindLiveObject(instanceID))
            DestroyObjectImmediate(object, true);
    }
    // The playable graphs of destroyed animators go at the director's next step, as in a frame of the player.
    if (DirectorManager* director = GetDirectorManagerIfExists())
        director->DeferredStep();
}

void LoadAsAWholeFile(const std::string& path)
{
    CreatePersistentManager();
    PathNamePersistentManager& persistent = GetPersistentManager();
    persistent.LoadFileCompletely(path.c_str());
    dynamic_array<int64_t> localIdentifiers(kMemTempAlloc);
    persistent.GetAllFileIDs(path.c_str(), localIdentifiers);
    dynamic_array<int> instanceIDs(kMemTempAlloc);
    for (int64_t localIdentifier : localIdentifiers)
        instanceIDs.push_back(persistent.GetInstanceIDFromPathAndFileID(path.c_str(), localIdentifier));
    DestroyLiveObjects(instanceIDs);
    DestroyPersistentManager();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WriteFuzzInput("scene", data, size);
    CreatePersistentManager();
    PathNamePersistentManager& persistent = GetPersistentManager();
    dynamic_array<int64_t> localIdentifiers(kMemTempAlloc);
    persistent.GetAllFileIDs(path.c_str(), localIdentifiers);
    dynamic_array<int> instanceIDs(kMemTempAlloc);
    instanceIDs.resize_fill(localIdentifiers.size(), 0);
    LoadProgress progress;
    if (!localIdentifiers.empty() &&
        persistent.LoadFileCompletelyThreaded(path.c_str(), localIdentifiers.data(), instanceIDs.data(),
                                              static_cast<int>(localIdentifiers.size()), true, progress) == 0 &&
        persistent.GetReadErrorMessage(path.c_str()).empty())
    {
        AfterLoadQueue queue(kMemTempAlloc);
        persistent.ExtractThreadedObjects(instanceIDs.data(), instanceIDs.size(), queue);
        queue.RegisterAllInInstanceIDMap();
        queue.ProcessAll(kAwakeAfterLoad, true);
    }
    // Objects read but never awakened go with the manager.
    DestroyLiveObjects(instanceIDs);
    DestroyPersistentManager();
    LoadAsAWholeFile(path);
    return 0;
}
