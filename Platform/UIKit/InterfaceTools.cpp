/*
 * Switches interface objects on or off and brings the widgets and panels below them up to date.
 * All three functions do nothing for a null or destroyed object.
 */
#include "Platform/UIKit/InterfaceTools.h"

#include "Platform/UIKit/Panel.h"
#include "Platform/UIKit/Widget.h"

namespace FenraUI
{
void InterfaceTools::SetActive(FenraEngine::GameObject* gameObject, bool state)
{
    if (!FenraEngine::Object::op_Implicit(gameObject))
        return;
    gameObject->SetActive(state);
    // Comes after the activation, because the search for widgets passes over inactive objects.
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
        // Anchors settle before any panel refreshes, and the list holds each panel once however
        // many widgets share it.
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
}
