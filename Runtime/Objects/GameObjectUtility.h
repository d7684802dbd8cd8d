#pragma once

// Small services over game objects shared by the engine and the managed API:
// tag lookups, searches of the active game objects by tag, the main camera,
// component searches up and down a hierarchy, broadcasts to every active game
// object, and the names used in messages. Main thread only.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"

struct ClassTypeRecord;
struct EngineMessage;
struct MessageData;
class Behaviour;
class Component;
class GameObject;
class Object;

// The tag number of the name; -1, logged with the context object, for a null,
// empty or unknown name.
int TagFromName(const char* name, int contextInstanceID = 0);

// The first active game object with the tag, in the active list's order.
GameObject* FindGameObjectWithTag(uint16_t tag);
void FindGameObjectsWithTag(uint16_t tag, dynamic_array<GameObject*>& result);

// The camera class installs itself here (null removes it).
void SetCameraClass(const ClassTypeRecord* cameraClass);
// The enabled camera of the first active game object tagged "MainCamera", or null.
Behaviour* FindMainCamera();

// On the game object, else on its parent's, up to the root.
Component* GetComponentInParents(const GameObject& gameObject, const ClassTypeRecord& type);
// Pre-order over the hierarchy below and including the game object; the
// components of game objects inactive in the hierarchy only with includeInactive.
void GetComponentsInChildren(const GameObject& gameObject, bool includeInactive, const ClassTypeRecord& type,
                             dynamic_array<Component*>& result);
// The transform of a game object or of a component's game object, else null.
Component* GetTransformOf(Object* object);

// Sends the message to every game object active in the hierarchy when the
// broadcast starts; ones made or destroyed by a receiver are not visited.
void SendMessageToAllActiveGameObjects(const EngineMessage& message, MessageData& data);

// "Root/Arm/Hand" for a game object or a component on one; else empty.
core::string GetHierarchyPath(Object* object);
// "Scene hierarchy path \"Root/Arm/Hand\"", or empty without a path.
core::string GetSceneHierarchyPathText(Object* object);
// "null", or "Name (FenraEngine.ClassName)".
core::string GetObjectDebugName(Object* object);

// Once per process, when the boot option "wait-for-native-debugger" is set,
// tells on the console that a native debugger may be attached now.
void ShowNativeDebuggerAttachMessage();
