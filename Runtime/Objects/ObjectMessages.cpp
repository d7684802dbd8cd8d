#include "Runtime/Objects/ObjectMessages.h"

#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/PlainTypes.h"

RegisteredEngineMessage kLayersChangedMessage("OnLayersChanged", kMessageOptionNone, nullptr);
RegisteredEngineMessage kCullSceneChangedMessage("OnCullSceneChanged", kMessageOptionNone, nullptr);
RegisteredEngineMessage kDidAddComponentMessage("OnDidAddComponent", kMessageOptionNone, &Component::s_ClassTypeRecord);
RegisteredEngineMessage kDidRemoveComponentMessage("OnDidRemoveComponent", kMessageOptionNone,
                                                   &Component::s_ClassTypeRecord);
RegisteredEngineMessage kLevelWasLoadedMessage("OnLevelWasLoaded", kMessageForScripts, &PlainType::Int);
