/*
 * Runs the lifetime of the interface root and keeps its measurements current. Awake lets the first
 * instance build its children, persist and take the first measurement; a further instance destroys
 * its object instead. Update then compares the screen with the stored size, and a difference leads
 * through UpdateScreenMetrics to the page scale, FitPages and the active menus. Page requests take
 * another path: a coroutine waits out the delay and then drives the page's panel. The shared
 * statics carry the instance flag and the navigable widgets.
 */
#include "Game/UI/UIPages.h"

#include <algorithm>
#include <cmath>

#include "Game/Flow/GameController.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Presentation/QualityTier.h"
#include "Game/Services/PlatformQueries.h"
#include "Game/UI/LocalizedFontSwitcher.h"
#include "Game/UI/MenuPages.h"
#include "Game/UI/PagePanel.h"
#include "Game/UI/PanelClosers.h"
#include "Game/UI/PopupManager.h"
#include "Game/UI/StatePage.h"
#include "Game/UI/TitleMenu.h"
#include "Game/UI/UiRootChildBuilder.h"
#include "Game/Util/Live.h"
#include "Game/Util/ManagedGenerics.h"
#include "Kits/UIKit/Panel.h"
#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
UIPages::Statics& UIPages::GetStatics()
{
    // The array is made on first use, so callers of this accessor get an empty array rather than
    // null even before Awake has run.
    Statics& statics = StaticsOf<Statics>(orrery::ClassOf<UIPages>());
    if (statics.navigableWidgets == nullptr)
        statics.navigableWidgets = orrery::ArrayOf<FenraUI::KeyNavigation*>::New(0);
    return statics;
}

bool UIPages::AnyOpen()
{
    UIPages* pages = get_Instance();
    return Live(pages) && pages->openWindows->get_Count() > 0;
}

float UIPages::GetScreenScale()
{
    return ScreenMetricsBridge::GetScreenScale();
}

bool UIPages::IsWholeMultipleHeight()
{
    // A screen height of 2160 over a virtual height of 1080 leaves remainder 0 and gives true;
    // 1500 over 1080 leaves 420 and gives false. Before the first measurement both heights are 0,
    // fmod yields NaN, and the result is false.
    return std::fmod(screenHeight, virtualHeight) == 0.0f;
}

void UIPages::ShowPage(bool show, float duration, float delay)
{
    // Scenes without a loading overlay skip it.
    if (!Live(overlayPage))
        return;
    overlayPage->get_gameObject()->SetActive(true);
    StartCoroutine(PageRoutine(overlayPage, show, duration, delay));
}

void UIPages::StartPageRoutine(StatePage* page, bool show, float duration, float delay)
{
    StartCoroutine(PageRoutine(page, show, duration, delay));
}

orrery::Enumerator UIPages::PageRoutine(StatePage* page, bool show, float duration, float delay)
{
    if (delay > 0.0f)
    {
        // The deadline is fixed once in unscaled time: a 0.5 second delay starting at 10 ends on
        // the first frame at or after 10.5, even with the time scale at 0.
        const float waitUntil = FenraEngine::Time::get_unscaledTime() + delay;
        while (FenraEngine::Time::get_unscaledTime() < waitUntil)
            co_yield nullptr;
    }
    // Tested after the wait, because the page may have been destroyed while the delay ran.
    if (!Live(page))
        co_return;
    page->shown = show;
    page->lastDuration = duration;
    // A page without a panel only records the request.
    if (PagePanel* panel = page->panel; Live(panel))
        show ? panel->Show(duration) : panel->Hide(duration);
}

void UIPages::UpdateScreenMetrics()
{
    screenWidth = float(FenraEngine::Screen::get_width());
    screenHeight = float(FenraEngine::Screen::get_height());
    if (QualityTier* tier = QualityTier::get_Instance(); Live(tier))
        tier->UpdateForScreen();
    if (LocalizedFontSwitcher* fonts = LocalizedFontSwitcher::get_Instance(); Live(fonts))
    {
        fonts->SetRootHeight(screenHeight);
        fonts->SelectFontSetForSize(screenHeight);
    }
    // What the kit's density sizing reads.
    FenraUI::Root::set_screenDensity(GetScreenScale());
    // The density and the size range are handed to the kit before the root's active height is read
    // below, so that the height can reflect the new screen.
    FenraUI::Root::set_physicalSizeRange({physicalSizeRange.min, physicalSizeRange.max});
    // Without a root one virtual unit is one pixel.
    const float activeHeight = Live(uiRoot) ? float(uiRoot->get_activeHeight()) : screenHeight;
    // On a 1920 by 1080 screen with an active height of 720, the scale is 720 / 1080, about 0.667,
    // and the virtual size is 1280 by 720.
    uiScale = activeHeight / screenHeight;
    virtualWidth = screenWidth * uiScale;
    virtualHeight = screenHeight * uiScale;
    aspect = screenWidth / screenHeight;
    // The scale is capped at 1, so wide screens gain room instead of larger pages. With a layout
    // width of 1280, a virtual size of 960 by 720 gives scale 0.75 and a page size of 1280 by 960;
    // a virtual width of 1600 keeps scale 1 and page width 1600. FitPages and the menu layout
    // below depend on these results.
    pageScale = std::min(1.0f, virtualWidth / pageLayoutWidth);
    pageWidth = virtualWidth / pageScale;
    pageHeight = virtualHeight / pageScale;
    FitPages();
    if (MenuPages* menu = MenuPages::get_Instance(); Live(menu) && menu->get_gameObject()->get_activeSelf())
        menu->Layout(pageWidth, pageHeight);
    if (TitleMenu* title = TitleMenu::get_Instance(); Live(title) && title->get_gameObject()->get_activeSelf())
        title->Layout();
}

void UIPages::FitPages()
{
    if (!Live(uiRoot))
        return;
    FenraEngine::Transform* root = uiRoot->get_transform();
    const FenraEngine::Vector3 scale(pageScale, pageScale, 1.0f);
    // Only direct children of the root are scaled; whatever lies deeper follows through its
    // parent's transform.
    for (int32_t i = 0; i < root->get_childCount(); ++i)
    {
        FenraEngine::Transform* child = root->GetChild(i);
        // A page is a panel, or the holder of a page its tap toggle opens (the links panel).
        const bool holdsPage =
            child->GetComponent<FenraUI::Panel>() != nullptr || child->GetComponent<PanelTapToggle>() != nullptr;
        if (!holdsPage || child->GetComponent<PopupManager>() != nullptr)
            continue;
        if (StatePage* page = child->GetComponent<StatePage>(); page != nullptr && page->stateId == kPlayingState)
            continue;
        child->set_localScale(scale);
    }
}

void UIPages::Awake()
{
    if (!FenraEngine::Application::get_isPlaying())
        return;
    Statics& statics = GetStatics();
    // The duplicate leaves before createdInterface is set, so its OnDestroy returns early and the
    // first instance's flag and widget list stay as they are.
    if (statics.instanceCreated)
    {
        Object::Destroy(get_gameObject());
        return;
    }
    // The children must exist before the two last steps of Awake: FitPages, reached through the
    // measurement, scales them, and the widget search collects their navigation components.
    if (prefabBuilders != nullptr)
        for (UiRootChildBuilder* builder : *prefabBuilders)
            orrery::NullCheck(builder)->CreateNamedChild();
    statics.instanceCreated = true;
    createdInterface = true;
    Object::DontDestroyOnLoad(get_gameObject());
    UpdateScreenMetrics();
    statics.navigableWidgets = GetComponentsInChildren<FenraUI::KeyNavigation>(true);
}

void UIPages::OnDestroy()
{
    // The player is shutting down (the game never destroys the first instance): a later one takes over.
    if (!createdInterface)
        return;
    Statics& statics = GetStatics();
    statics.instanceCreated = false;
    statics.navigableWidgets = orrery::ArrayOf<FenraUI::KeyNavigation*>::New(0);
}

FenraEngine::SceneManagement::SceneManager::LoadedHandler* UIPages::SceneLoadedHandler()
{
    using Handler = FenraEngine::SceneManagement::SceneManager::LoadedHandler;
    // The handler is looked up by name and parameter count and has no target object because it is
    // static. Renaming OnSceneLoaded or changing its two parameters means changing this lookup
    // too.
    return static_cast<Handler*>(orrery::Delegate::Create(
        orrery::ClassOf<Handler>(), nullptr, orrery::FindMethodInHierarchy(orrery::ClassOf<UIPages>(), "OnSceneLoaded", 2)));
}

void UIPages::OnEnable()
{
    FenraEngine::SceneManagement::SceneManager::add_sceneLoaded(SceneLoadedHandler());
}

void UIPages::OnDisable()
{
    FenraEngine::SceneManagement::SceneManager::remove_sceneLoaded(SceneLoadedHandler());
}

void UIPages::OnSceneLoaded(FenraEngine::SceneManagement::Scene, FenraEngine::SceneManagement::LoadSceneMode)
{
    if (MenuPages* menu = MenuPages::get_Instance(); Live(menu))
    {
        menu->jumpedAfterRun = false;
        menu->jumpedInMenu = false;
    }
}

void UIPages::Update()
{
    // The countdown runs on scaled time and only in the playing state, so a time scale of 0 holds
    // it. After 2 of the default 5 seconds, leaving that state keeps the remaining 3 for the next
    // time.
    if (hideWhilePlaying && GameController::GetStatics().state == kPlayingState)
    {
        hideCountdown -= FenraEngine::Time::get_deltaTime();
        if (hideCountdown <= 0.0f)
        {
            get_gameObject()->SetActive(false);
            return;
        }
    }
    // Exact comparison works here because both sides are the same integer pixel counts converted
    // to float in the same way.
    if (float(FenraEngine::Screen::get_width()) != screenWidth || float(FenraEngine::Screen::get_height()) != screenHeight)
        UpdateScreenMetrics();
    // Written on every frame in play, so an enabled state set elsewhere lasts only until the next
    // Update.
    if (FenraEngine::Application::get_isPlaying() && Live(gameplayInput))
        gameplayInput->set_enabled(!AnyOpen());
}

void UIPages::Construct()
{
    SetContentDefaults();
    // AnyOpen and the tween buttons use this list without a null check, so it has to be created
    // during construction.
    openWindows = orrery::List<FenraEngine::GameObject*>::New();
    Singleton::Construct();
}
}
