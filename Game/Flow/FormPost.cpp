/*
 * Posts the player's text as a two-field web form from a coroutine and reports the outcome. The
 * address comes from the FormPost singleton and is checked before a request is made; a bad address
 * and a failed request both end in the same dialog. Only a successful post touches the panel,
 * swapping its form for the confirmations.
 */
#include "Game/Flow/FormPost.h"

#include <string>

#include "Game/Flow/FlowTexts.h"
#include "Game/UI/DialogBox.h"
#include "Game/UI/FeedbackPanel.h"
#include "Game/UI/Localization.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/WebRequest/FenraWebRequest.h"
#include "Runtime/Export/WebRequest/WebForm.h"

namespace Game
{
namespace
{
constexpr int32_t kNoticeDialog = 1;

void SetPanelObjectActive(FenraEngine::GameObject* object, bool active)
{
    if (Live(object))
        object->SetActive(active);
}

bool IsWebAddress(orrery::String* address)
{
    if (address == nullptr)
        return false;
    const std::string text = address->ToUtf8();
    // rfind with start position 0 can match only at the very beginning, which makes it a prefix
    // test.
    return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

void ShowFailure()
{
    DialogBox* dialog = DialogBox::get_Instance();
    if (!Live(dialog))
        return;
    dialog->Show(kNoticeDialog, Localization::Get(Text(flow_texts::kFormErrorTitleKey), true),
                 Localization::Get(Text(flow_texts::kFormErrorTextKey), true),
                 Localization::Get(Text(flow_texts::kDialogButtonKey), true), Text(flow_texts::kDialogThirdText), false);
}
}

orrery::Enumerator FormPost::MakePostRoutine(FeedbackPanel* owner, orrery::String* text)
{
    FormPost* settings = get_Instance();
    // Without a live singleton the address stays null and takes the same path as a malformed one.
    orrery::String* address = Live(settings) ? settings->url : nullptr;
    if (!IsWebAddress(address))
    {
        FenraEngine::Debug::LogWarning(Text(flow_texts::kFormNoAddress));
        ShowFailure();
        co_return;
    }
    auto* form = orrery::New<FenraEngine::WebForm>();
    form->Construct();
    // A null text is posted as an empty field, so the form has both fields either way.
    form->AddField(Text(flow_texts::kFormTextField), text != nullptr ? text : Text(""));
    form->AddField(Text(flow_texts::kFormSecondField), Text(""));
    auto* request = FenraEngine::Networking::FenraWebRequest::Post(address, form);
    request->set_chunkedTransfer(false);
    request->SendWebRequest();
    // Yielding null gives the frame back to the engine; completion is looked at again when the
    // coroutine resumes.
    while (!request->get_isDone())
        co_yield nullptr;
    // Read before Dispose, after which the request must not be asked again.
    const bool failed = request->get_isNetworkError() || request->get_isHttpError();
    request->Dispose();
    if (failed)
    {
        ShowFailure();
        co_return;
    }
    // The panel may have been destroyed while the request was under way, so it is checked after
    // the wait.
    if (Live(owner))
    {
        SetPanelObjectActive(owner->formObject, false);
        SetPanelObjectActive(owner->confirmationObject, true);
        SetPanelObjectActive(owner->secondConfirmationObject, true);
    }
}
}
