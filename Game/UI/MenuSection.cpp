/*
 * Ties one menu section to the objects it works with and passes on clicks that lead to it.
 * BindWidgets comes first: it fills the header, label and scroll fields that GetHeaderCollider and
 * FitHeaderCollider read later. A missing drag area, header or collider is logged with the
 * section's name.
 */
#include "Game/UI/MenuSection.h"

#include <string>

#include "Game/Services/NoSaveModeMarker.h"
#include "Game/UI/MenuPages.h"
#include "Game/UI/MenuTexts.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"

namespace Game
{
using FenraEngine::Object;

bool MenuSection::Refresh()
{
    // A live marker object is what signals the mode, and hiding wins over `available`.
    if (hiddenInNoSaveMode && Live(NoSaveModeMarker::get_Instance()))
        return false;
    return available;
}

bool MenuSection::BindWidgets(FenraEngine::Transform* headerRow)
{
    self = get_transform();
    const std::string sectionName = get_gameObject()->get_name()->ToUtf8();
    FenraEngine::Transform* dragChild = self->Find(orrery::String::New(kDragAreaChild));
    dragArea = Live(dragChild) ? dragChild->GetComponent<FenraUI::Widget>() : nullptr;
    // A missing drag area is only warned about: binding goes on with `dragArea` null.
    if (!Live(dragChild))
        FenraEngine::Debug::LogWarning(orrery::String::New((menu_texts::kNoDragArea + sectionName).c_str()), this);
    header = orrery::NullCheck(headerRow)->Find(get_gameObject()->get_name());
    // Without a header the method stops here, so the label, title and scroll fields keep whatever
    // they held before the call.
    if (!Live(header))
    {
        FenraEngine::Debug::LogWarning(orrery::String::New((menu_texts::kNoHeader + sectionName).c_str()), this);
        return false;
    }
    headerLabel = header->GetComponentInChildren<FenraUI::Label>();
    title = orrery::NullCheck(headerLabel)->get_text();
    scrollRoot = self->Find(orrery::String::New(kScrollChild));
    hasScrollContent = Live(scrollRoot);
    scrollPanel = hasScrollContent ? scrollRoot->GetComponent<FenraUI::Panel>() : nullptr;
    scrollView = hasScrollContent ? scrollRoot->GetComponent<FenraUI::ScrollView>() : nullptr;
    return true;
}

FenraUI::HitBox* MenuSection::GetHeaderCollider()
{
    return Live(header) ? header->GetComponent<FenraUI::HitBox>() : nullptr;
}

void MenuSection::FitHeaderCollider(int32_t headerGap)
{
    FenraUI::HitBox* collider = GetHeaderCollider();
    if (!Live(collider))
    {
        FenraEngine::Debug::LogWarning(
            orrery::String::New((menu_texts::kNoHeaderCollider + get_gameObject()->get_name()->ToUtf8()).c_str()), this);
        return;
    }
    // The gap is divided by the label's scale to bring it into the units the label's width already
    // has: a gap of 40 at scale 0.5 with a width of 200 gives 40 / 0.5 + 200 = 280.
    const float scale = headerLabel->get_transform()->get_localScale().x;
    collider->size = {float(headerGap) / scale + float(headerLabel->get_width()), 100.0f, 0.0f};
}

void MenuSectionButton::OnClick()
{
    MenuPages* pages = MenuPages::get_Instance();
    if (Live(pages) && Live(section))
        pages->ShowSection(section);
}
}
