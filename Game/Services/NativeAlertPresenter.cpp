/*
 * Treats presentedAlerts as a cursor into the list of shown native alerts, moved by at most one
 * entry per update.
 */
#include "Game/Services/NativeAlertPresenter.h"

#include <algorithm>

#include "Game/Plugins/Linux/NativeAlerts.h"
#include "Game/UI/DialogBox.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"

namespace Game
{
void NativeAlertPresenter::Awake()
{
    presentedAlerts = static_cast<int32_t>(GetShownNativeAlerts().size());
}

void NativeAlertPresenter::Update()
{
    const std::vector<NativeAlert>& alerts = GetShownNativeAlerts();
    // Pulls the cursor back when the list has shrunk: with 5 presented and 2 left it becomes 2, so
    // the index below stays in range.
    presentedAlerts = std::min(presentedAlerts, static_cast<int32_t>(alerts.size()));
    if (presentedAlerts == static_cast<int32_t>(alerts.size()))
        return;
    DialogBox* dialog = Live(DialogBox::get_Instance());
    if (dialog == nullptr || dialog->visible)
        return;
    // Advances only once the box is free, so an alert that finds it busy waits for a later update.
    const NativeAlert& alert = alerts[presentedAlerts++];
    dialog->Show(DialogBox::kOneButton, Text(alert.title), Text(alert.message), Text(alert.buttonTitle), nullptr, false);
}
}
