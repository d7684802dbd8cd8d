/*
 * Finds built-in assets by name and class and loads them on demand. InitializeResources turns the
 * constant table into rows with instance ids and sorts them; FindRow then searches the rows by
 * halves, and GetResource, FindInstanceID and UnloadResource all go through it. The rows hold ids,
 * not objects, so each use looks up the live object again. The manager itself is created and
 * destroyed by runtime callbacks, apart from the filling and emptying of its rows.
 */
#include "Runtime/Misc/BuiltinResourceManager.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"

namespace
{
// The one name that passes before the table is initialised.
constexpr const char* kEarlyResourceName = "Soft.psd";

// Listed by file id, not in search order; the rows made from it are sorted later. A name may
// repeat with different classes: "Arial.ttf" stands for a Material, a Font and a Texture2D. The
// file id identifies the asset in the resource file, while the name serves lookup and messages and
// is compared byte by byte, so callers must spell it exactly as here.
constexpr BuiltinResourceEntry kBuiltinResourceTable[] = {
    {17, "Internal-ErrorShader.shader", "Shader"},
    {68, "Internal-Clear.shader", "Shader"},
    {69, "Internal-Colored.shader", "Shader"},
    {10001, "Soft.psd", "Texture2D"},
    {10100, "Arial.ttf", "Material"},
    {10101, "Font.shader", "Shader"},
    {10102, "Arial.ttf", "Font"},
    {10103, "Arial.ttf", "Texture2D"},
    {10200, "Sphere.fbx", "Mesh"},
    {10202, "Cube.fbx", "Mesh"},
    {10203, "Cylinder.fbx", "Mesh"},
    {10204, "Plane.fbx", "Mesh"},
    {10205, "Capsule.fbx", "Mesh"},
    {10206, "New-Cylinder.fbx", "Mesh"},
    {10207, "New-Sphere.fbx", "Mesh"},
    {10208, "New-Capsule.fbx", "Mesh"},
    {10209, "New-Plane.fbx", "Mesh"},
    {10210, "Quad.fbx", "Mesh"},
    {10211, "icosphere.fbx", "Mesh"},
    {10212, "icosahedron.fbx", "Mesh"},
    {10213, "pyramid.fbx", "Mesh"},
    {10401, "EscToExit_back.png", "Texture2D"},
    {10402, "EscToExit_text.png", "Texture2D"},
    {10403, "FenraSplash-cube.png", "Texture2D"},
    {10404, "FenraSplash-cube.png", "Sprite"},
    {10411, "WarningSign.psd", "Texture2D"},
    {11000, "GameSkin/GameSkin.guiskin", "ScriptBehaviour"},
    {11001, "GameSkin/box.png", "Texture2D"},
    {11002, "GameSkin/button active.png", "Texture2D"},
    {11003, "GameSkin/button hover.png", "Texture2D"},
    {11004, "GameSkin/button on hover.png", "Texture2D"},
    {11005, "GameSkin/button on.png", "Texture2D"},
    {11006, "GameSkin/button.png", "Texture2D"},
    {11007, "GameSkin/horizontal scrollbar thumb.png", "Texture2D"},
    {11008, "GameSkin/horizontal scrollbar.png", "Texture2D"},
    {11009, "GameSkin/horizontalslider.png", "Texture2D"},
    {11010, "GameSkin/slider thumb active.png", "Texture2D"},
    {11011, "GameSkin/slider thumb.png", "Texture2D"},
    {11012, "GameSkin/slidert humb hover.png", "Texture2D"},
    {11013, "GameSkin/toggle active.png", "Texture2D"},
    {11014, "GameSkin/toggle hover.png", "Texture2D"},
    {11015, "GameSkin/toggle on hover.png", "Texture2D"},
    {11016, "GameSkin/toggle on.png", "Texture2D"},
    {11017, "GameSkin/toggle on active.png", "Texture2D"},
    {11018, "GameSkin/toggle.png", "Texture2D"},
    {11019, "GameSkin/vertical scrollbar thumb.png", "Texture2D"},
    {11020, "GameSkin/vertical scrollbar.png", "Texture2D"},
    {11021, "GameSkin/verticalslider.png", "Texture2D"},
    {11022, "GameSkin/window on.png", "Texture2D"},
    {11023, "GameSkin/window.png", "Texture2D"},
    {11024, "GameSkin/textfield.png", "Texture2D"},
    {11025, "GameSkin/textfield on.png", "Texture2D"},
    {11026, "GameSkin/textfield hover.png", "Texture2D"},
    {11981, "VisualContainerAsset", "ScriptAsset"},
    {11982, "IMGUIContainerAsset", "ScriptAsset"},
    {11983, "ButtonAsset", "ScriptAsset"},
    {11984, "ImageAsset", "ScriptAsset"},
    {11985, "LabelAsset", "ScriptAsset"},
    {11986, "PanelAsset", "ScriptAsset"},
    {11987, "RepeatButtonAsset", "ScriptAsset"},
    {11988, "ScrollerAsset", "ScriptAsset"},
    {11989, "ScrollerButtonAsset", "ScriptAsset"},
    {11990, "ScrollViewAsset", "ScriptAsset"},
    {11991, "SliderAsset", "ScriptAsset"},
    {11992, "TextFieldAsset", "ScriptAsset"},
    {11993, "ToggleAsset", "ScriptAsset"},
    {11994, "TemplateAsset", "ScriptAsset"},
    {11996, "VisualTreeAsset", "ScriptAsset"},
    {11997, "StyleSheet", "ScriptAsset"},
    {11998, "DeveloperConsole", "ScriptAsset"},
    {12001, "GUISkin", "ScriptAsset"},
    {13312, "Tile", "ScriptAsset"},
    {13313, "TileBase", "ScriptAsset"},
    {15000, "VR/FenraSplash-HolographicTrackingLoss.png", "Texture2D"},
    {17000, "internalskinning.compute", "ComputeShader"},
};

// Rows order by name, then class id; a row without class comes first.
bool RowLess(const char* nameA, const ClassTypeRecord* classA, const char* nameB, const ClassTypeRecord* classB)
{
    // strcmp goes by byte value, so capitals come before small letters: "Quad.fbx" sorts ahead of
    // "icosphere.fbx".
    const int byName = std::strcmp(nameA, nameB);
    if (byName != 0)
        return byName < 0;
    // Two rows without class count as equal, since neither is less than the other; the sort needs
    // that consistency.
    if (classA == nullptr || classB == nullptr)
        return classA == nullptr && classB != nullptr;
    return classA->persistentTypeID < classB->persistentTypeID;
}

BuiltinResourceManager* s_BuiltinResourceManager = nullptr;

void CreateBuiltinResourceManager(void*)
{
    s_BuiltinResourceManager = FENRA_NEW(BuiltinResourceManager, kMemResource)();
}

void DestroyBuiltinResourceManager(void*)
{
    // Deletes only the manager and its rows; destroying the loaded objects is the work of
    // UnloadAllResources.
    FENRA_DELETE(s_BuiltinResourceManager, kMemResource);
    s_BuiltinResourceManager = nullptr;
}

const RegisterRuntimeInitializeAndCleanup s_BuiltinResourceManagerInitializer(&CreateBuiltinResourceManager,
                                                                               &DestroyBuiltinResourceManager, 0);

void ReportNotLoadable(const char* name)
{
    ErrorString(core::string("The resource ") + name + " could not be loaded from the resource file!");
}
}

BuiltinResourceManager* GetBuiltinResourceManager()
{
    return s_BuiltinResourceManager;
}

BuiltinResourceManager::BuiltinResourceManager() : m_Resources(kMemResource), m_AllowAll(false) {}

int32_t BuiltinResourceManager::RegisterResource(int64_t fileID, const char* name, const ClassTypeRecord* classType)
{
    const int32_t instanceID = GetPersistentManager().GetInstanceIDFromPathAndFileID(m_ResourcePath.c_str(), fileID);
    m_Resources.push_back(BuiltinResource{name, classType, fileID, instanceID});
    return instanceID;
}

void BuiltinResourceManager::InitializeResources()
{
    InitializeResources(kBuiltinResourceTable);
}

void BuiltinResourceManager::InitializeResources(std::span<const BuiltinResourceEntry> table)
{
    // Set before the loop because RegisterResource uses the path to obtain each instance id.
    m_ResourcePath = kResourcePath;
    const ClassTypeRegistry& registry = GetClassTypeRegistry();
    for (const BuiltinResourceEntry& entry : table)
        RegisterResource(entry.fileID, entry.name, registry.FindByName(entry.className));
    // FindRow depends on this order, and RegisterResource only appends, so the sort has to follow
    // the last row added.
    std::sort(m_Resources.begin(), m_Resources.end(), [](const BuiltinResource& a, const BuiltinResource& b) {
        return RowLess(a.name, a.classType, b.name, b.classType);
    });
    // From here on GetResource lets names other than the early one through.
    m_AllowAll = true;
}

const BuiltinResource* BuiltinResourceManager::FindRow(const ClassTypeRecord& classType, const char* name) const
{
    // Finds the first row that is not less than the wanted name and class. That row may still be a
    // greater one, for example the next class under the same name, so the test below turns it down
    // if the key sorts before it. The key has a class, so rows without one do not match. The
    // returned pointer refers into the array and lasts only until the rows change.
    const BuiltinResource* found =
        std::lower_bound(m_Resources.begin(), m_Resources.end(), name, [&](const BuiltinResource& row, const char* key) {
            return RowLess(row.name, row.classType, key, &classType);
        });
    if (found == m_Resources.end() || RowLess(name, &classType, found->name, found->classType))
        return nullptr;
    return found;
}

int32_t BuiltinResourceManager::FindInstanceID(const ClassTypeRecord& classType, const char* name) const
{
    const BuiltinResource* row = FindRow(classType, name);
    return row != nullptr ? row->instanceID : 0;
}

Object* BuiltinResourceManager::GetResource(const ClassTypeRecord& classType, const char* name)
{
    // Before the table is ready, other names get null without an error message; the early name
    // goes on to the normal lookup and its error report.
    if (!m_AllowAll && std::strcmp(name, kEarlyResourceName) != 0)
        return nullptr;
    const int32_t instanceID = FindInstanceID(classType, name);
    Object* object = nullptr;
    if (instanceID != 0)
    {
        // A live object is reused; the read happens only when there is none, so repeated requests
        // do not load again.
        object = Object::FindLiveObject(instanceID);
        if (object == nullptr)
            object = ReadObjectByInstanceID(instanceID);
    }
    // A missing row, a failed read and an object of an unrelated class all end in the same error
    // and null.
    if (object != nullptr && object->IsDerivedFrom(classType))
        return object;
    ReportNotLoadable(name);
    return nullptr;
}

void BuiltinResourceManager::UnloadResource(const ClassTypeRecord& classType, const char* name)
{
    const BuiltinResource* row = FindRow(classType, name);
    if (row == nullptr)
        return;
    // The row stays in the table; an asset that is not loaded needs no work.
    if (Object* object = Object::FindLiveObject(row->instanceID))
        DeleteObjectLocked(object);
}

void BuiltinResourceManager::UnloadAllResources()
{
    for (const BuiltinResource& row : m_Resources)
    {
        if (Object* object = Object::FindLiveObject(row.instanceID))
            DestroyAndFreeObject(object);
    }
    // Cleared only after the loop, which needs the ids. m_AllowAll stays set, so a later request
    // ends in the error message rather than the silent null.
    m_Resources.clear();
}
