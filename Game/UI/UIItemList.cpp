/*
 * Fills a kit grid or table from a pool of rows, where usedCount marks how far the current fill
 * has got. Adding an item takes the pooled row at that position, or instantiates the template and
 * appends the result when the pool is used up. Row widths come from the size source at the moment
 * of the fill, so a later change of its width needs RefreshLabels. Reposition goes last, once the
 * rows and their widths are settled.
 */
#include "Game/UI/UIItemList.h"

#include <cmath>
#include <string>

#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{

using FenraEngine::Transform;

// Sets the object's own layer first and then goes down through its children, inactive ones
// included, so a whole made row ends up on the container's layer.
void SetLayerRecursively(Transform* transform, int32_t layer)
{
    transform->get_gameObject()->set_layer(layer);
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        SetLayerRecursively(transform->GetChild(i), layer);
}

// Rounds the position the layout gave each child. Halves go to the even neighbour in the default
// rounding mode, so 2.5 becomes 2 and 3.5 becomes 4.
void SnapToWholeUnits(FenraUI::Layout* layout)
{
    if (!Live(layout))
        return;
    for (Transform* child : *layout->GetChildList())
    {
        const FenraEngine::Vector3 p = child->get_localPosition();
        child->set_localPosition({std::nearbyint(p.x), std::nearbyint(p.y), std::nearbyint(p.z)});
    }
}

void RepositionIfPresent(FenraUI::Layout* layout)
{
    if (Live(layout))
        layout->Reposition();
}
}

void UIItemList::Construct()
{
    // The defaults come first because they include a null tintItems. The empty array assigned
    // afterwards lets RefreshAll loop without a null test.
    SetContentDefaults();
    rows = orrery::List<UIListRow*>::New();
    tintItems = orrery::ArrayOf<TimeTintItem*>::New(0);
}

void UIItemList::CollectChildren()
{
    // The earlier pool is dropped, not destroyed, and usedCount is left alone, so call Clear
    // before a fill that should begin at the first collected row.
    rows = orrery::List<UIListRow*>::New();
    Transform* parent = orrery::NullCheck(container);
    for (int32_t i = 0; i < parent->get_childCount(); ++i)
        if (UIListRow* row = parent->GetChild(i)->GetComponent<UIListRow>(); Live(row))
            rows->Add(row);
}

int32_t UIItemList::GetRowWidth()
{
    // With a source 1000 wide and a margin of 160, rows get 840.
    return Live(sizeSource) ? sizeSource->get_width() - widthMargin : 0;
}

UIListRow* UIItemList::AddItem(orrery::String* label, bool highlighted)
{
    return AddItemFull(label, orrery::String::New(""), highlighted, orrery::String::New(""), 0);
}

UIListRow* UIItemList::AddItemFull(orrery::String* label, orrery::String* value, bool highlighted, orrery::String* icon,
                                   int32_t iconIndex)
{
    const int32_t width = GetRowWidth();
    // With three pooled rows and usedCount 2, the third row is reused and the count becomes 3; the
    // next call makes a row. A reused row keeps the object name, anchors and tint it was made
    // with.
    if (usedCount < rows->get_Count())
    {
        UIListRow* reused = rows->get_Item(usedCount++);
        reused->Set(label, value, highlighted, width, icon, iconIndex);
        return reused;
    }
    UIListRow* row = MakeRow(label);
    row->Set(label, value, highlighted, width, icon, iconIndex);
    if (Live(row->background) && Live(sizeSource))
    {
        FenraUI::Widget* background = row->background;
        background->leftAnchor = {sizeSource->get_transform(), 0.0f, 0};
        background->rightAnchor = {sizeSource->get_transform(), 1.0f, 0};
        // The new row is not in the pool yet, so the count equals its index: rows 1, 3 and 5 are
        // tinted. Adding the row before this test would swap the stripes.
        if (rows->get_Count() % 2 == 1)
            background->set_color({0.0f, 0.0f, 0.0f, kOddRowAlpha});
    }
    rows->Add(row);
    ++usedCount;
    return row;
}

// Leaves the row out of the pool; the caller adds it. The pool's count is thus the row's index,
// and prefix "Row", index 3 and label "Easy" give "Row_3_Easy".
UIListRow* UIItemList::MakeRow(orrery::String* label)
{
    auto* made = FenraEngine::Object::Instantiate<FenraEngine::GameObject>(orrery::NullCheck(rowTemplate), FenraEngine::Vector3::get_zero(),
                                                              FenraEngine::Quaternion::get_identity());
    UIListRow* row = orrery::NullCheck(made->GetComponent<UIListRow>());
    Transform* transform = row->get_transform();
    transform->set_parent(orrery::NullCheck(container));
    // Local values are relative to the parent, so they are reset only after the row hangs under
    // the container.
    transform->set_localRotation(FenraEngine::Quaternion::get_identity());
    transform->set_localScale(FenraEngine::Vector3::get_one());
    transform->set_localPosition(FenraEngine::Vector3::get_zero());
    SetLayerRecursively(transform, container->get_gameObject()->get_layer());
    const int32_t index = rows->get_Count();
    const std::string prefix = namePrefix != nullptr ? namePrefix->ToUtf8() : std::string();
    made->set_name(orrery::String::New((prefix + kNameSeparator + std::to_string(index) + kNameSeparator +
                                        (label != nullptr ? label->ToUtf8() : std::string()))
                                           .c_str()));
    return row;
}

void UIItemList::HideUnused()
{
    for (int32_t i = usedCount; i < rows->get_Count(); ++i)
        rows->get_Item(i)->get_gameObject()->SetActive(false);
}

void UIItemList::SetAllActive(bool active)
{
    for (UIListRow* row : *rows)
        row->get_gameObject()->SetActive(active);
}

void UIItemList::RefreshLabels()
{
    const int32_t width = GetRowWidth();
    for (UIListRow* row : *rows)
        row->SetWidth(width);
    Reposition();
}

void UIItemList::Reposition()
{
    if (Live(sizeSource))
    {
        bool childWidgets = false;
        // The search also returns the size source itself, hence the comparison. With no other
        // widget below it, both refresh passes are skipped and only the snapping runs.
        for (FenraUI::Widget* widget : *sizeSource->GetComponentsInChildren<FenraUI::Widget>(true))
            childWidgets = childWidgets || widget != sizeSource;
        if (childWidgets)
            for (int pass = 0; pass < 2; ++pass)
            {
                sizeSource->BroadcastMessage(orrery::String::New(FenraUI::Widget::kRefreshMessage), nullptr,
                                             FenraEngine::SendMessageOptions::DontRequireReceiver);
                RepositionIfPresent(grid);
                RepositionIfPresent(table);
            }
    }
    // Snapping comes after the passes, since another layout run could bring fractions back.
    SnapToWholeUnits(grid);
    SnapToWholeUnits(table);
}

void UIItemList::RefreshAll()
{
    for (TimeTintItem* item : *tintItems)
        orrery::NullCheck(item)->Refresh();
}

void UIItemList::DestroyChildren()
{
    Transform* parent = orrery::NullCheck(container);
    // Runs backwards because DestroyImmediate removes the child at once and moves later siblings
    // down; a forward loop would step over rows. Children without a UIListRow stay.
    for (int32_t i = parent->get_childCount() - 1; i >= 0; --i)
        if (Transform* child = parent->GetChild(i); Live(child->GetComponent<UIListRow>()))
            FenraEngine::Object::DestroyImmediate(child->get_gameObject());
    rows->Clear();
    usedCount = 0;
}
}
