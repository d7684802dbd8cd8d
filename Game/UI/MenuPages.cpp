/*
 * Runs the main menu's horizontal strip of sections, turning a section index into a scroll
 * position and a scroll position back into an index. Awake collects and lays out the sections,
 * Start drops those that refuse to refresh, and Update then handles input, scrolling and the
 * leaderboard. ScrollToPage moves the strip, by spring or at once, and TrackScroll reads where it
 * really is to set visibility, header fading and currentSection. Both rely on the cell width and
 * header spans that Layout prepares, and share lastScrollX, where -1 asks for a fresh computation.
 */
#include "Game/UI/MenuPages.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Flow/GameSounds.h"
#include "Game/UI/MenuTexts.h"
#include "Game/UI/SafeAreaLayout.h"
#include "Game/UI/UIPages.h"
#include "Game/Util/DebugSettings.h"
#include "Game/Util/Live.h"
#include "Kits/UIKit/InterfaceTools.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Input.h"

namespace Game
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Object;
using FenraEngine::Transform;


// To the nearest whole number, halves to the even neighbour.
float RoundEven(float x)
{
    // nearbyint obeys the current rounding mode, so this holds for the default one: 2.5 gives 2
    // and 3.5 gives 4.
    return std::nearbyint(x);
}

bool ControllerScheme()
{
    return FenraUI::EventCamera::get_currentScheme() == static_cast<int32_t>(FenraUI::ControlScheme::Controller);
}

void SetActiveIfPresent(GameObject* object, bool active)
{
    if (Live(object))
        object->SetActive(active);
}

// The argument is cast to Component without a check, so pass components only; a GameObject has to
// broadcast for itself, as fullLayoutObject does in RefreshWidgets.
void BroadcastRefresh(Object* component)
{
    if (auto* behaviour = static_cast<FenraEngine::Component*>(component); Live(behaviour))
        behaviour->BroadcastMessage(orrery::String::New(FenraUI::Widget::kRefreshMessage), nullptr,
                                    FenraEngine::SendMessageOptions::DontRequireReceiver);
}

void SetClipRegion(FenraUI::Panel* panel, float x, float y, float width, float height)
{
    if (Live(panel))
        panel->set_baseClipRegion({x, y, width, height});
}
}

void MenuPages::Construct()
{
    SetContentDefaults();
    sections = orrery::List<MenuSection*>::New();
    lastScrollX = -1.0f;
    for (UIItemList** list : {&statsList, &goalList, &leaderboardList})
    {
        *list = orrery::New<UIItemList>();
        (*list)->Construct();
    }
    Singleton::Construct();
}

FenraEngine::Vector2 MenuPages::VirtualSize()
{
    // Without a page manager the size is zero, which is why Awake tests for one before calling
    // Layout.
    UIPages* pages = UIPages::get_Instance();
    return Live(pages) ? FenraEngine::Vector2(pages->pageWidth, pages->pageHeight)
                                      : FenraEngine::Vector2(0.0f, 0.0f);
}

float MenuPages::InsetFactor()
{
    SafeAreaLayout* safeArea = SafeAreaLayout::get_Instance();
    // Callers divide by this factor, so 1 is the neutral value when there is no safe area.
    return Live(safeArea) ? safeArea->GetHorizontalInsetFactor() : 1.0f;
}

void MenuPages::Awake()
{
    if (Live(mainGrid))
        LayoutGrid(mainGrid);
    // Has to come before Layout, which sizes and positions the sections in this list.
    CollectSections();
    lastScrollX = -1.0f;
    RefreshGoals();
    RefreshStatistics();
    RefreshLeaderboard();
    if (Live(UIPages::get_Instance()))
        Layout(VirtualSize().x, VirtualSize().y);
}

void MenuPages::Start()
{
    // Runs backwards so that RemoveAt does not shift entries still to be visited. A section whose
    // Refresh returns false is moved away and its header hidden, so LayoutHeaders leaves no gap
    // for it.
    for (int32_t i = sections->get_Count() - 1; i >= 0; --i)
    {
        MenuSection* section = sections->get_Item(i);
        if (section->Refresh())
            continue;
        section->get_transform()->set_parent(removedSectionsParent);
        SetActiveIfPresent(Live(section->header) ? section->header->get_gameObject() : nullptr, false);
        sections->RemoveAt(i);
    }
    Refresh();
    // Set last, so that the OnEnable before Start does not refresh sections that are still being
    // sorted out; later ones do.
    started = true;
}

void MenuPages::OnEnable()
{
    if (started)
        Refresh();
}

void MenuPages::Update()
{
    UpdateInput();
    UpdateScroll();
    FollowLeaderboard();
}

void MenuPages::CollectSections()
{
    // A new list each time keeps a second call from adding sections twice, and leaves it empty,
    // not null, when the strip or its holder is missing.
    sections = orrery::List<MenuSection*>::New();
    if (!Live(stripContent))
        return;
    Transform* holder = stripContent->Find(orrery::String::New(menu_texts::kSectionsChild));
    if (!Live(holder))
        return;
    for (int32_t i = 0; i < holder->get_childCount(); ++i)
    {
        Transform* child = holder->GetChild(i);
        MenuSection* section = child->GetComponent<MenuSection>();
        if (!Live(section))
        {
            FenraEngine::Debug::LogWarning(
                orrery::String::New((menu_texts::kNotASection + child->get_gameObject()->get_name()->ToUtf8()).c_str()), this);
            continue;
        }
        if (section->BindWidgets(headerRow))
            sections->Add(section);
    }
    // By object name (ordinal: the invariant culture's order of the names the scene uses).
    for (int32_t i = 1; i < sections->get_Count(); ++i)
        for (int32_t j = i; j > 0; --j)
        {
            // Insertion sort by the bytes of the names, so Page10 comes before Page2; number the
            // objects with leading zeros if order matters. Equal names stop the inner loop and
            // keep their order in the scene.
            MenuSection* a = sections->get_Item(j - 1);
            MenuSection* b = sections->get_Item(j);
            if (a->get_gameObject()->get_name()->ToUtf8() <= b->get_gameObject()->get_name()->ToUtf8())
                break;
            sections->set_Item(j - 1, b);
            sections->set_Item(j, a);
        }
}

void MenuPages::NextPage()
{
    if (currentSection >= sections->get_Count() - 1)
        return;
    FenraUI::EventCamera::SetSelection(nullptr);
    // Scrolling must precede selecting: it sets currentSection, which SelectCurrentSection reads,
    // and under a controller it enables that header's collider.
    ScrollToPage(currentSection + 1, true);
    SelectCurrentSection();
}

void MenuPages::PreviousPage()
{
    if (currentSection <= 0)
        return;
    FenraUI::EventCamera::SetSelection(nullptr);
    ScrollToPage(currentSection - 1, true);
    SelectCurrentSection();
}

void MenuPages::SelectCurrentSection()
{
    // The range test is needed because TrackScroll derives currentSection from the scroll position
    // without clamping it, so a strip pulled far past an end can give an index outside the list.
    if (currentSection >= 0 && currentSection < sections->get_Count())
        if (Transform* header = sections->get_Item(currentSection)->header; Live(header))
            FenraUI::EventCamera::SetSelection(header->get_gameObject());
}

void MenuPages::OnHeaderClicked(GameObject* headerObject)
{
    for (int32_t i = 0; i < sections->get_Count(); ++i)
    {
        Transform* header = sections->get_Item(i)->header;
        if (Live(header) && Live(headerObject) && header == headerObject->get_transform())
        {
            ScrollToPage(i, true);
            return;
        }
    }
}

void MenuPages::ShowSection(MenuSection* section)
{
    // A section that Start removed is no longer in the list, so asking for it does nothing.
    const int32_t index = sections->IndexOf(section);
    if (index < 0)
        return;
    if (get_gameObject()->get_activeInHierarchy())
    {
        ScrollToPage(index, true);
        return;
    }
    // An inactive menu cannot be seen scrolling, so the strip jumps. A spring left from earlier is
    // stopped first, or it could pull the strip back to its old target.
    jumpedInMenu = true;
    if (Live(stripPanel))
        FenraUI::SpringPanel::Stop(stripPanel->get_gameObject());
    ScrollToPage(index, false);
}

void MenuPages::SetCurrentPage(int32_t index)
{
    const int32_t last = sections->get_Count() - 1;
    // With three sections, 7 becomes 2 and -4 becomes 0; with none, last is -1 and the result is
    // still 0.
    currentSection = index < 0 ? 0 : (index > last ? std::max(last, 0) : index);
    if (!FenraEngine::Application::get_isPlaying() && currentSection != trackedSection)
        ScrollToPage(currentSection, false);
}

void MenuPages::SetPanelDepth(int32_t depth)
{
    panelDepth = depth;
    if (Live(stripPanel))
        stripPanel->set_depth(depth);
    if (Live(headerPanel))
        headerPanel->set_depth(depth);
    for (MenuSection* section : *sections)
        if (Live(section->scrollPanel))
            section->scrollPanel->set_depth(depth);
}

// Sizes come first, then the grid, then the scroll position, because each step uses the one
// before. In compact layout a page takes two thirds of the width, so 960 gives pages of 640.
void MenuPages::Layout(float width, float height)
{
    float p = width;
    if (compactLayout)
    {
        SetClipRegion(compactPanel, 0.0f, 0.0f, width, height);
        if (Live(compactPanel))
            compactPanel->set_clipOffset({0.0f, 0.0f});
        p = RoundEven(width * 2.0f / 3.0f);
    }
    p = RoundEven(p);
    const float f = InsetFactor();
    // Dividing by the inset factor widens the clip region beyond the page: 640 with a factor of
    // 0.8 gives 800.
    SetClipRegion(stripPanel, 0.0f, 0.0f, p / f, height);
    SetClipRegion(headerPanel, 0.0f, 0.0f, p / f, 200.0f);
    if (Live(sectionGrid))
    {
        sectionGrid->cellWidth = p;
        sectionGrid->cellHeight = height;
    }
    for (MenuSection* section : *sections)
    {
        if (Live(section->dragArea))
            section->dragArea->SetDimensions(int32_t(RoundEven(width * 2.0f / 3.0f)), int32_t(height));
        // Sections without scroll content must leave here, as scrollRoot is used next without a
        // test. For a height of 1200 the root sits at 550 and the clip height is 1100.
        if (!section->hasScrollContent)
            continue;
        section->scrollRoot->set_localPosition({0.0f, RoundEven(height / 2.0f - 50.0f), 0.0f});
        SetClipRegion(section->scrollPanel, 0.0f, RoundEven(-height / 2.0f), p, height - 100.0f);
        if (Live(section->scrollPanel))
            section->scrollPanel->set_clipOffset({0.0f, 10.0f});
    }
    if (Live(compactPanel))
        compactPanel->get_gameObject()->SetActive(compactLayout);
    SetActiveIfPresent(fullLayoutObject, !compactLayout);
    if (Live(sectionGrid))
        sectionGrid->Reposition();
    // ScrollToPage resets lastScrollX, so the TrackScroll at the end does its full work even if
    // the strip has not moved. LayoutHeaders must run before it to supply the spans.
    ScrollToPage(currentSection, false);
    RefreshWidgets();
    LayoutHeaders();
    TrackScroll();
}

void MenuPages::RefreshWidgets()
{
    // All sections are switched on for the refresh; TrackScroll, called at the end of Layout,
    // switches the hidden ones off again where toggleSectionObjects asks for it.
    for (MenuSection* section : *sections)
        section->get_gameObject()->SetActive(true);
    if (goalList != nullptr)
        goalList->RefreshLabels();
    BroadcastRefresh(stripPanel);
    BroadcastRefresh(headerPanel);
    if (compactLayout)
        BroadcastRefresh(compactPanel);
    else if (Live(fullLayoutObject))
        fullLayoutObject->BroadcastMessage(orrery::String::New(FenraUI::Widget::kRefreshMessage), nullptr,
                                           FenraEngine::SendMessageOptions::DontRequireReceiver);
}

void MenuPages::LayoutHeaders()
{
    // Each header is placed by its centre. With label widths 100 and 80, scale 1 and a gap of 30,
    // the first sits at 0 and the second at 50 + 40 + 30 = 120, which becomes the first section's
    // span. The last section's span is not set here.
    float x = 0.0f;
    for (int32_t i = 0; i < sections->get_Count(); ++i)
    {
        MenuSection* section = sections->get_Item(i);
        const float labelScale = section->headerLabel->get_transform()->get_localScale().x;
        const float halfWidth = labelScale * float(section->headerLabel->get_width() / 2);
        if (i > 0)
        {
            x += halfWidth + float(headerGap);
            MenuSection* previous = sections->get_Item(i - 1);
            previous->span = x - previous->header->get_localPosition().x;
        }
        section->header->set_localPosition({x, 0.0f, 0.0f});
        section->FitHeaderCollider(headerGap);
        x += halfWidth;
    }
}

void MenuPages::ScrollToPage(int32_t index, bool animated)
{
    currentSection = index;
    const float width = VirtualSize().x;
    float w = RoundEven(width);
    float o = 0.0f;
    if (compactLayout)
    {
        // The sixth on the left centres a page of two thirds. For a width of 960 and index 2, the
        // target is 160 - 2 * 640 = -1120; in full layout it is -1920.
        o = RoundEven(width / 6.0f);
        w = RoundEven(width * 2.0f / 3.0f);
    }
    const FenraEngine::Vector3 target(RoundEven(o - w * float(index)), 0.0f, 0.0f);
    if (animated && FenraEngine::Application::get_isPlaying())
    {
        // Called after currentSection is set, since that is the value the sound check compares.
        CheckPageSound(true);
        if (Live(stripPanel))
            FenraUI::SpringPanel::Begin(stripPanel->get_gameObject(), target, springStrength);
    }
    else
    {
        // Half of the extra clip width from Layout, so 640 with a factor of 0.8 gives 80. The clip
        // offset moves opposite to the content and both must change together, or the strip would
        // show the wrong page.
        const float a = compactLayout ? (w / InsetFactor() - w) / 2.0f : 0.0f;
        if (Live(stripPanel))
            stripPanel->set_clipOffset({w * float(index) + a, 0.0f});
        if (Live(stripContent))
            stripContent->set_localPosition(target);
    }
    SetHeaderColliders();
    lastScrollX = -1.0f;
}

void MenuPages::SetHeaderColliders()
{
    const bool controller = ControllerScheme();
    // Under a controller only the current header can be hit; with other schemes all of them can.
    for (int32_t i = 0; i < sections->get_Count(); ++i)
        if (FenraUI::HitBox* collider = sections->get_Item(i)->GetHeaderCollider(); Live(collider))
            collider->set_enabled(!controller || i == currentSection);
}

void MenuPages::TrackScroll()
{
    // The cell width is a divisor below, so a grid that has not been laid out stops the work here.
    if (!get_gameObject()->get_activeInHierarchy() || !Live(stripContent) ||
        !Live(sectionGrid) || sectionGrid->cellWidth <= 0.0f)
        return;
    const float scrollX = stripContent->get_localPosition().x;
    if (scrollX == lastScrollX)
        return;
    const FenraEngine::Vector2 size = VirtualSize();
    float position = scrollX;
    // Takes out the centring shift that ScrollToPage added, so that page 0 at rest gives position
    // 0.
    if (compactLayout)
        position -= size.x / 6.0f;
    const float cell = sectionGrid->cellWidth;
    // The page at the left and the fraction scrolled past it. With cells of 640, a width of 960
    // and the compact strip at -320, position is -480, so n is 0 and frac 0.75. Truncation goes
    // toward zero, so a slight pull before the first page still gives 0, with a negative fraction.
    const int32_t n = int32_t(std::trunc(-position / cell));
    trackedSection = currentSection = n;
    const float frac = std::fmod(-position, cell) / cell;
    const bool playing = FenraEngine::Application::get_isPlaying();
    float sum = 0.0f;
    for (int32_t i = 0; i < sections->get_Count(); ++i)
    {
        MenuSection* section = sections->get_Item(i);
        // The 5 percent margins keep a neighbour hidden when the strip is almost at rest: at 0.03
        // only page n shows, at 0.97 only the next.
        section->visible = (i == n && frac < 0.95f) || (i == n + 1 && frac > 0.05f);
        section->get_gameObject()->SetActive(toggleSectionObjects && playing ? section->visible : true);
        // Content once shown stays active; lazily made content gets the kit's refresh when it first shows.
        if (section->hasScrollContent && !section->scrollRoot->get_gameObject()->get_activeSelf() &&
            (section->visible || !lazySectionContent))
        {
            section->scrollRoot->get_gameObject()->SetActive(true);
            if (lazySectionContent)
                BroadcastRefresh(section->scrollRoot);
        }
        if (i < n)
            sum += section->span;
        // Header brightness is shared by the two pages in view: at a fraction of 0.75 the left one
        // gets alpha 0.325 and the right one 0.775, and the rest stay at 0.1.
        const float t = i == n ? 1.0f - frac : (i == n + 1 ? frac : 0.0f);
        if (Live(section->headerLabel))
            section->headerLabel->set_alpha(fadeHeaders ? 0.1f + 0.9f * t : 1.0f);
    }
    // The header row moves by the spans already passed plus a part of the current one, so it keeps
    // step with the pages although headers differ in width.
    const float offset = n >= 0 && n < sections->get_Count() ? frac * sections->get_Item(n)->span : 0.0f;
    if (moveHeaderRow)
    {
        const float f = InsetFactor();
        const float u = compactLayout ? size.x * 2.0f / 3.0f : 0.0f;
        const float g = compactLayout ? (u / f - u) / 2.0f : 0.0f;
        if (Live(headerPanel))
            headerPanel->set_clipOffset({sum + offset + g, 0.0f});
        if (Live(headerMarker))
            headerMarker->set_localPosition({u / 4.0f - sum - offset, size.y / 2.0f - 60.0f, 0.0f});
    }
    lastScrollX = scrollX;
    // Half a cell is added to pick the nearest page: the same strip at 0.75 gives 1, while
    // trackedSection stays 0.
    currentSection = int32_t(std::trunc((cell / 2.0f - position) / cell));
}

void MenuPages::UpdateInput()
{
    CheckPageSound(false);
    if (FenraEngine::Input::GetMouseButtonDown(0))
        pressPosition = FenraEngine::Input::get_mousePosition();
    if (FenraEngine::Input::GetMouseButton(0) && !dragDecided)
    {
        const FenraEngine::Vector3 d = FenraEngine::Input::get_mousePosition() - pressPosition;
        // Equal distances, including no movement yet, leave the choice open until a later frame. A
        // move of (12, 5) counts as sideways and gives the drag areas depth 2, one of (5, 12)
        // gives -2, and the choice then holds until release.
        if (std::fabs(d.x) != std::fabs(d.y))
        {
            dragDecided = true;
            const int32_t depth = std::fabs(d.x) > std::fabs(d.y) ? 2 : -2;
            for (MenuSection* section : *sections)
                if (Live(section->dragArea) && Live(section->scrollPanel) &&
                    Live(section->scrollRoot))
                    section->dragArea->set_depth(depth);
        }
    }
    if (FenraEngine::Input::GetMouseButtonUp(0))
    {
        dragDecided = false;
        for (MenuSection* section : *sections)
            if (Live(section->dragArea) && Live(section->scrollPanel) &&
                Live(section->scrollRoot))
                section->dragArea->set_depth(-2);
    }
}

void MenuPages::CheckPageSound(bool forced)
{
    // With an interval of 10, ten unforced calls only count and the eleventh checks. A forced call
    // checks at once and restarts the count.
    if (!forced && soundCheckCounter < soundCheckInterval)
    {
        ++soundCheckCounter;
        return;
    }
    soundCheckCounter = 0;
    checkedSection = currentSection;
    if (checkedSection == lastSoundSection)
    {
        // A check that finds the section unchanged allows the next sound. Going from 0 to 1 to 2
        // in successive checks therefore plays one sound, and the next change after a rest on 2
        // plays again.
        soundPlayed = false;
        return;
    }
    if (!soundPlayed)
    {
        soundPlayed = true;
        PostGameSound(menu_texts::kSectionChangeEvent, get_gameObject());
        if (DebugSettings::IsLogging())
            FenraEngine::Debug::Log(orrery::String::New((menu_texts::kSectionChanged + std::to_string(checkedSection)).c_str()));
    }
    lastSoundSection = checkedSection;
}
}
