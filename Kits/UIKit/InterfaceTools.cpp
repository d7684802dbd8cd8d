/*
 * Applies one operation to a whole branch of the interface by collecting the widgets and panels
 * below an object. The searches pass false and so cover active objects only, which makes
 * activation a precondition for the rest.
 */
#include "Kits/UIKit/InterfaceTools.h"

#include "Kits/UIKit/Panel.h"
#include "Kits/UIKit/Widget.h"

namespace FenraUI
{
void InterfaceTools::SetActive(FenraEngine::GameObject* gameObject, bool state)
{
    if (!FenraEngine::Object::op_Implicit(gameObject))
        return;
    // Activation comes first, since MarkChanged would not find widgets that are still inactive.
    gameObject->SetActive(state);
    if (state)
        MarkChanged(gameObject);
}

void InterfaceTools::SetUpNow(FenraEngine::GameObject* gameObject)
{
    if (!FenraEngine::Object::op_Implicit(gameObject))
        return;
    orrery::ArrayOf<Widget*>* widgets = gameObject->GetComponentsInChildren<Widget>(false);
    auto* panels = orrery::List<Panel*>::New();
    for (Widget* widget : *widgets)
    {
        // Every widget's anchors are applied before the first panel refreshes. A widget's panel
        // may lie above the object, so it is asked for here; the search below adds panels that no
        // widget named.
        widget->UpdateAnchors();
        if (Panel* panel = widget->get_panel(); panel != nullptr && !panels->Contains(panel))
            panels->Add(panel);
    }
    for (Panel* panel : *gameObject->GetComponentsInChildren<Panel>(false))
        if (!panels->Contains(panel))
            panels->Add(panel);
    for (Panel* panel : *panels)
        panel->Refresh();
}

void InterfaceTools::MarkChanged(FenraEngine::GameObject* gameObject)
{
    if (!FenraEngine::Object::op_Implicit(gameObject))
        return;
    for (Widget* widget : *gameObject->GetComponentsInChildren<Widget>(false))
        widget->MarkChanged();
}

FenraEngine::Bounds InterfaceTools::CalculateRelativeBounds(FenraEngine::Transform* relativeTo,
                                                            FenraEngine::Transform* content)
{
    FenraEngine::Bounds bounds;
    bool any = false;
    for (Widget* widget : *orrery::NullCheck(content)->GetComponentsInChildren<Widget>(false))
    {
        if (!widget->get_enabled())
            continue;
        for (const FenraEngine::Vector3& corner : *widget->get_worldCorners())
        {
            const FenraEngine::Vector3 point = orrery::NullCheck(relativeTo)->InverseTransformPoint(corner);
            // The first corner starts the box. Encapsulating into the default box would pull in
            // the origin: corners from 10 to 20 would give 0 to 20.
            if (!any)
                bounds = FenraEngine::Bounds(point, FenraEngine::Vector3(0.0f, 0.0f, 0.0f)), any = true;
            else
                bounds.Encapsulate(point);
        }
    }
    return bounds;
}
}
