/*
 * Single entry point that registers the engine's modules by calling each module's own registration
 * function in a fixed sequence.
 */
#include "Runtime/Export/EngineModules.h"

#include "Runtime/Export/Advertisements/Advertisement.h"
#include "Runtime/Export/Audio/AudioSettings.h"
#include "Runtime/Export/Core/CoreModule.h"
#include "Runtime/Export/FenraConnect/AnalyticsSessionInfo.h"
#include "Runtime/Export/GameCenter/GameCenterPlatform.h"
#include "Runtime/Export/IMGUI/GUI.h"
#include "Runtime/Export/JSON/JsonUtility.h"
#include "Runtime/Export/Physics2D/Physics2D.h"
#include "Runtime/Export/TextRendering/Font.h"
#include "Runtime/Export/UI/CanvasGroup.h"
#include "Runtime/Export/WebRequest/WebRequestModule.h"

void RegisterEngineModules()
{
    // Nothing here remembers earlier calls, so a second call repeats all eleven registrations. An
    // exception leaving one of them would skip those listed below it.
    RegisterEngineCoreModule();
    RegisterEngineJsonModule();
    RegisterEnginePhysics2DModule();
    RegisterEngineGameCenterModule();
    RegisterEngineAdvertisementsModule();
    RegisterEngineWebRequestModule();
    RegisterEngineUIModule();
    RegisterEngineTextRenderingModule();
    RegisterEngineIMGUIModule();
    RegisterEngineAudioModule();
    RegisterEngineFenraConnectModule();
}
