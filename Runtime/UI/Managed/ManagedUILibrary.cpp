#include "Runtime/UI/Managed/ManagedUILibrary.h"

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/Attributes.h"
#include "Runtime/UI/Managed/Dropdown.h"
#include "Runtime/UI/Managed/InputField.h"
#include "Runtime/UI/Managed/Slider.h"
#include "Runtime/UI/Managed/Text.h"

namespace FenraEngine::UI
{
namespace
{
using orrery::ClassOf;
using orrery::kFieldPrivate;

constexpr const char* kNamespace = "FenraEngine.UI";
const orrery::AttributeDefinition kSerialized[] = {{&ClassOf<SerializeField>}};

const orrery::MethodDefinition kBehaviourMethods[] = {ORRERY_CONSTRUCTOR(EventSystems::UIBehaviour, Construct)};

const orrery::FieldDefinition kSelectableFields[] = {ORRERY_FIELD(Selectable, m_Interactable, kFieldPrivate, kSerialized)};
const orrery::MethodDefinition kSelectableMethods[] = {ORRERY_CONSTRUCTOR(Selectable, Construct),
                                                       ORRERY_METHOD(Selectable, get_interactable),
                                                       ORRERY_METHOD(Selectable, set_interactable)};

const orrery::FieldDefinition kSliderFields[] = {
    ORRERY_FIELD(Slider, m_MinValue, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Slider, m_MaxValue, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Slider, m_WholeNumbers, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Slider, m_Value, kFieldPrivate, kSerialized)};
const orrery::MethodDefinition kSliderMethods[] = {
    ORRERY_CONSTRUCTOR(Slider, Construct),  ORRERY_METHOD(Slider, get_value),    ORRERY_METHOD(Slider, set_value),
    ORRERY_METHOD(Slider, get_minValue),    ORRERY_METHOD(Slider, get_maxValue), ORRERY_METHOD(Slider, get_wholeNumbers)};

const orrery::FieldDefinition kInputFieldFields[] = {ORRERY_FIELD(InputField, m_Text, kFieldPrivate, kSerialized)};
const orrery::MethodDefinition kInputFieldMethods[] = {ORRERY_CONSTRUCTOR(InputField, Construct),
                                                       ORRERY_METHOD(InputField, get_text),
                                                       ORRERY_METHOD(InputField, set_text)};

const orrery::FieldDefinition kTextFields[] = {ORRERY_FIELD(Text, m_Text, kFieldPrivate, kSerialized)};
const orrery::MethodDefinition kTextMethods[] = {ORRERY_CONSTRUCTOR(Text, Construct), ORRERY_METHOD(Text, get_text),
                                                 ORRERY_METHOD(Text, set_text)};

const orrery::FieldDefinition kOptionFields[] = {ORRERY_FIELD(OptionData, m_Text, kFieldPrivate, kSerialized),
                                                 ORRERY_FIELD(OptionData, m_Image, kFieldPrivate, kSerialized)};
const orrery::MethodDefinition kOptionMethods[] = {ORRERY_CONSTRUCTOR(OptionData, Construct)};
const orrery::FieldDefinition kOptionListFields[] = {
    ORRERY_FIELD(OptionDataList, m_Options, kFieldPrivate, kSerialized)};
const orrery::MethodDefinition kOptionListMethods[] = {ORRERY_CONSTRUCTOR(OptionDataList, Construct)};

const orrery::FieldDefinition kDropdownFields[] = {ORRERY_FIELD(Dropdown, m_CaptionText, kFieldPrivate, kSerialized),
                                                   ORRERY_FIELD(Dropdown, m_Value, kFieldPrivate, kSerialized),
                                                   ORRERY_FIELD(Dropdown, m_Options, kFieldPrivate, kSerialized)};
const orrery::MethodDefinition kDropdownMethods[] = {
    ORRERY_CONSTRUCTOR(Dropdown, Construct), ORRERY_METHOD(Dropdown, get_value), ORRERY_METHOD(Dropdown, set_value),
    ORRERY_METHOD(Dropdown, RefreshShownValue), ORRERY_METHOD(Dropdown, get_options)};

constexpr uint32_t kSerializable = orrery::kTypePublic | orrery::kTypeSerializable;

const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "FenraEngine.EventSystems", .name = "UIBehaviour", ORRERY_CLASS(EventSystems::UIBehaviour),
     .parent = &ClassOf<ScriptBehaviour>, .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract,
     .methods = kBehaviourMethods},
    {.namespaceName = kNamespace, .name = "Selectable", ORRERY_CLASS(Selectable),
     .parent = &ClassOf<EventSystems::UIBehaviour>, .fields = kSelectableFields, .methods = kSelectableMethods},
    {.namespaceName = kNamespace, .name = "Button", ORRERY_CLASS(Button), .parent = &ClassOf<Selectable>},
    {.namespaceName = kNamespace, .name = "Slider", ORRERY_CLASS(Slider), .parent = &ClassOf<Selectable>,
     .fields = kSliderFields, .methods = kSliderMethods},
    {.namespaceName = kNamespace, .name = "InputField", ORRERY_CLASS(InputField), .parent = &ClassOf<Selectable>,
     .fields = kInputFieldFields, .methods = kInputFieldMethods},
    {.namespaceName = kNamespace, .name = "Text", ORRERY_CLASS(Text), .parent = &ClassOf<EventSystems::UIBehaviour>,
     .fields = kTextFields, .methods = kTextMethods},
    {.namespaceName = kNamespace, .name = "OptionData", ORRERY_CLASS(OptionData), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kSerializable, .fields = kOptionFields, .methods = kOptionMethods},
    {.namespaceName = kNamespace, .name = "OptionDataList", ORRERY_CLASS(OptionDataList),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = kSerializable, .fields = kOptionListFields,
     .methods = kOptionListMethods},
    {.namespaceName = kNamespace, .name = "Dropdown", ORRERY_CLASS(Dropdown), .parent = &ClassOf<Selectable>,
     .fields = kDropdownFields, .methods = kDropdownMethods},
};
const orrery::AssemblyDefinition kAssembly{"FenraEngine.UI", kClasses};
}
}

void RegisterManagedUILibrary()
{
    static const bool s_Registered = (orrery::RegisterAssembly(FenraEngine::UI::kAssembly), true);
    (void)s_Registered;
}
