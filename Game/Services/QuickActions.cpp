/*
 * Connects the home-screen quick actions to the game. On the first update the handler builds two
 * items and hands them to the bridge, which stores them in the preferences, passes them to the
 * native plug-in and keeps the ones accepted. At launch and on resume the handler asks the bridge
 * for the pending shortcut, starts the controller's load routine in the matching mode and clears
 * the shortcut so that it acts once. The request flags go through the same resume path without a
 * shortcut.
 */
#include "Game/Services/QuickActions.h"

#include "Game/Flow/GameController.h"
#include "Game/Plugins/Linux/QuickActions.h"
#include "Game/Services/NativeBoundary.h"
#include "Game/Services/ServicesTexts.h"
#include "Game/UI/GameHUD.h"
#include "Game/UI/Localization.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
using FenraEngine::Debug;
using FenraEngine::PlayerPrefs;

namespace
{
constexpr int32_t kLaunchSceneKind = 0;
constexpr int32_t kResumeSceneKind = 1;
constexpr float kLoadDelay = 1.0f;
// In seconds of engine time. OnApplicationPause ignores a resume before this moment and leaves the
// pending shortcut uncleared.
constexpr float kEarliestResumeTime = 1.0f;

void StoreList(orrery::String* json)
{
    PlayerPrefs::SetString(Text(services_texts::kShortcutListKey), json);
}

// A null shortcut or a null type matches nothing, so callers can pass the result of
// GetLaunchShortcut unchecked.
bool IsType(LaunchShortcut* shortcut, const char* type)
{
    return shortcut != nullptr && shortcut->type != nullptr && shortcut->type->ToUtf8() == type;
}

// The game controller's scene-load routine for the kind, started on the
// controller. The routine is the controller's; while its class has none, nothing starts.
void StartLoadRoutine(int32_t sceneKind, bool secondMode)
{
    GameController* controller = GameController::get_Instance();
    // The routine is looked up by name and parameter count, so a change of either in the
    // controller is not caught by the compiler.
    const orrery::Method* routine =
        orrery::FindMethodInHierarchy(orrery::ClassOf<GameController>(), "MakeLoadRoutine", 3);
    if (!Live(controller) || routine == nullptr)
        return;
    int32_t kind = sceneKind;
    bool mode = secondMode;
    float delay = kLoadDelay;
    // The invoker gets the address of each argument in parameter order: kind, mode, delay. The
    // types of the locals have to match the routine's parameters, as nothing converts them here.
    void* arguments[] = {&kind, &mode, &delay};
    orrery::Object* enumerator = routine->invoker(routine, controller, arguments);
    controller->StartCoroutine(orrery::ReferenceAs<orrery::IEnumerator>(enumerator));
}

// The title is used as given, while the subtitle is a localization key that is looked up now. The
// icon keeps its default of -1.
QuickActionItem* NewItem(const char* type, const char* title, const char* subtitleKey)
{
    auto* item = orrery::New<QuickActionItem>();
    item->Construct();
    item->type = Text(type);
    item->title = Text(title);
    item->subtitle = Localization::Get(Text(subtitleKey), true);
    item->image = Text("");
    return item;
}
}

QuickActionsBridge::Statics& QuickActionsBridge::GetStatics()
{
    return StaticsOf<Statics>(orrery::ClassOf<QuickActionsBridge>());
}

LaunchShortcut* QuickActionsBridge::GetLaunchShortcut()
{
    uint8_t* buffer = nullptr;
    const int32_t length = QuickActions_GetShortcut(&buffer);
    // The buffer starts with a 16-bit flag, followed by the bytes of the type. A length of 7 means
    // two flag bytes and a type of five bytes. With fewer than two bytes there is no new shortcut,
    // and the cached one is returned, which may be null.
    if (orrery::ArrayOf<uint8_t>* bytes = TakeNativeBuffer(buffer, length); bytes != nullptr && length >= 2)
    {
        auto* shortcut = orrery::New<LaunchShortcut>();
        shortcut->fromBackground = ReadInt16(bytes, 0) > 0;
        shortcut->type = orrery::String::New(reinterpret_cast<const char*>(bytes->Data()) + 2,
                                             static_cast<size_t>(length - 2));
        GetStatics().cachedShortcut = shortcut;
    }
    return GetStatics().cachedShortcut;
}

// Both sides have to be cleared. With the cache left in place, GetLaunchShortcut would return the
// old shortcut again even when the plug-in reports none.
void QuickActionsBridge::ClearShortcut()
{
    GetStatics().cachedShortcut = nullptr;
    QuickActions_ClearShortcut();
}

QuickActionItemList* QuickActionsBridge::SetDynamicShortcuts(QuickActionItemList* items)
{
    orrery::String* json = orrery::NullCheck(items)->ToJson();
    StoreList(json);
    uint8_t* buffer = nullptr;
    int32_t length;
    {
        NativeUtf8 nativeJson(json);
        length = QuickActions_SetDynamicShortcuts(nativeJson.get(), &buffer);
    }
    // Taken over before the first return, so the native buffer is handled on every path.
    orrery::ArrayOf<uint8_t>* accepted = TakeNativeBuffer(buffer, length);
    // The plug-in answers with one 16-bit index for each accepted item, so the length in bytes is
    // twice their number. For two items, 4 means both were accepted and the list stored above
    // stands; 2 means one was, and the list is rebuilt below.
    if (length / 2 == items->items->get_Count())
        return items;
    if (length >= -1 && length <= 1)
    {
        Debug::Log(Text(services_texts::kShortcutsNoneAccepted));
        StoreList(Text(services_texts::kEmptyShortcutList));
        auto* empty = orrery::New<QuickActionItemList>();
        empty->Construct();
        return empty;
    }
    Debug::Log(Text(services_texts::kShortcutsSomeAccepted + json->ToUtf8()));
    auto* installed = orrery::New<QuickActionItemList>();
    installed->Construct();
    // Steps through the answer two bytes at a time; an odd byte at the end is not read. Items are
    // added in the order of the answer, which need not be that of the list.
    for (int32_t i = 0; accepted != nullptr && i + 1 < accepted->GetLength(); i += 2)
    {
        const int32_t index = ReadInt16(accepted, i);
        Debug::Log(Text(services_texts::kShortcutsAcceptedIndex + std::to_string(index)));
        // An index the list does not hold is dropped.
        if (index >= 0 && index < items->items->get_Count())
            installed->items->Add(items->items->get_Item(index));
    }
    orrery::String* stored = installed->ToJson();
    StoreList(stored);
    Debug::Log(Text(services_texts::kShortcutsStored + stored->ToUtf8()));
    return installed;
}

// With nothing stored, the text of an empty list is parsed instead, so the caller gets a list and
// not null.
QuickActionItemList* QuickActionsBridge::LoadStoredShortcuts()
{
    return QuickActionItemList::FromJson(
        PlayerPrefs::GetString(Text(services_texts::kShortcutListKey), Text(services_texts::kEmptyShortcutList)));
}

int32_t QuickActionsBridge::GetForceTouchCapability()
{
    return QuickActions_GetForceTouchCapability();
}

void QuickActionHandler::Start()
{
    LaunchShortcut* shortcut = QuickActionsBridge::GetLaunchShortcut();
    const bool first = IsType(shortcut, services_texts::kFirstQuickActionType);
    if (first || IsType(shortcut, services_texts::kSecondQuickActionType))
    {
        // The flag is set before the routine starts, so the routine finds it from its first step.
        if (GameController* controller = GameController::get_Instance();
            Live(controller))
            controller->waitForLaunchDelay = true;
        StartLoadRoutine(kLaunchSceneKind, !first);
    }
    // Cleared whether or not the type was known; otherwise the next resume would act on the launch
    // shortcut again.
    QuickActionsBridge::ClearShortcut();
}

void QuickActionHandler::OnApplicationPause(bool paused)
{
    if (paused || FenraEngine::Time::get_time() < kEarliestResumeTime)
        return;
    LaunchShortcut* shortcut = QuickActionsBridge::GetLaunchShortcut();
    bool secondMode;
    // The first action is tested before the second, so a pending shortcut of the first type wins
    // even over requestSecond.
    if (requestFirst || IsType(shortcut, services_texts::kFirstQuickActionType))
        secondMode = false;
    else if (requestSecond || IsType(shortcut, services_texts::kSecondQuickActionType))
        secondMode = true;
    else
    {
        QuickActionsBridge::ClearShortcut();
        return;
    }
    if (GameHUD* hud = GameHUD::get_Instance(); Live(hud))
        hud->skipNextResume = true;
    StartLoadRoutine(kResumeSceneKind, secondMode);
    QuickActionsBridge::ClearShortcut();
}

void QuickActionHandler::Update()
{
    if (requestFirst)
    {
        orrery::NullCheck(GameController::get_Instance())->HandleQuickAction(false);
        // OnApplicationPause reads requestFirst to choose the mode, so the flag is reset only
        // afterwards. It is down again before the block below, so two requests in one frame are
        // handled one after the other, each in its own mode.
        OnApplicationPause(false);
        requestFirst = false;
    }
    if (requestSecond)
    {
        orrery::NullCheck(GameController::get_Instance())->HandleQuickAction(false);
        OnApplicationPause(false);
        requestSecond = false;
    }
    if (!shortcutsInstalled)
    {
        // Set before the installation, so the list is offered once per handler whatever the
        // plug-in accepts.
        shortcutsInstalled = true;
        auto* items = orrery::New<QuickActionItemList>();
        items->Construct();
        items->items->Add(NewItem(services_texts::kFirstQuickActionType, services_texts::kFirstQuickActionTitle,
                                  services_texts::kFirstQuickActionKey));
        items->items->Add(NewItem(services_texts::kSecondQuickActionType, services_texts::kSecondQuickActionTitle,
                                  services_texts::kSecondQuickActionKey));
        QuickActionsBridge::SetDynamicShortcuts(items);
    }
}
}
