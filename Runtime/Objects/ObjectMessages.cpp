#include "Runtime/Objects/ObjectMessages.h"

#include "Runtime/Objects/Component.h"

RegisteredEngineMessage kLayersChangedMessage("OnLayersChanged", kMessageOptionNone, nullptr);
RegisteredEngineMessage kCullSceneChangedMessage("OnCullSceneChanged", kMessageOptionNone, nullptr);
RegisteredEngineMessage kDidAddComponentMessage("OnDidAddComponent", kMessageOptionNone, &Component::s_ClassTypeRecord);
RegisteredEngineMessage kDidRemoveComponentMessage("OnDidRemoveComponent", kMessageOptionNone,
                                                   &Component::s_ClassTypeRecord);
