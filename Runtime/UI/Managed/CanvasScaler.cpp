/*
 * Computes a root canvas's scale factor and reference pixels per unit from the chosen scale mode.
 * Handle picks the calculation, and its results go through SetScaleFactor and
 * SetReferencePixelsPerUnit, which remember the last value sent and skip repeats. Disabling sends
 * the neutral values 1 and 100.
 */
#include "Runtime/UI/Managed/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Screen.h"

namespace FenraEngine::UI
{
namespace
{
// The base cancels out, because the blended logarithm is raised to the same base again.
constexpr float kLogBase = 2.0f;

// Keeps a divisor off zero while keeping its sign: 0 becomes 0.00001 and -0.000001 becomes
// -0.00001.
float AwayFromZero(float value)
{
    if (value > -1e-5f && value < 1e-5f)
        return value < 0.0f ? -1e-5f : 1e-5f;
    return value;
}

// Units per inch of each physical unit; an unknown unit counts as one.
float UnitsPerInch(CanvasScaler::PhysicalUnit unit)
{
    switch (unit)
    {
        case CanvasScaler::PhysicalUnit::Centimeters: return 2.54f;
        case CanvasScaler::PhysicalUnit::Millimeters: return 25.4f;
        case CanvasScaler::PhysicalUnit::Inches: return 1.0f;
        case CanvasScaler::PhysicalUnit::Points: return 72.0f;
        case CanvasScaler::PhysicalUnit::Picas: return 6.0f;
    }
    return 1.0f;
}
}

void CanvasScaler::Construct()
{
    m_UiScaleMode = ScaleMode::ConstantPixelSize;
    m_ReferencePixelsPerUnit = 100.0f;
    m_ScaleFactor = 1.0f;
    m_ReferenceResolution = Vector2(800.0f, 600.0f);
    m_ScreenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    m_MatchWidthOrHeight = 0.0f;
    m_PhysicalUnit = PhysicalUnit::Points;
    m_FallbackScreenDPI = 96.0f;
    m_DefaultSpriteDPI = 96.0f;
    m_DynamicPixelsPerUnit = 1.0f;
    // The remembered pair matches the default settings, so an untouched scaler sends nothing to
    // its canvas.
    m_PrevScaleFactor = 1.0f;
    m_PrevReferencePixelsPerUnit = 100.0f;
    UIBehaviour::Construct();
}

// Only stores the value; the canvas receives it when Handle next runs in constant pixel size mode.
void CanvasScaler::set_scaleFactor(float value)
{
    m_ScaleFactor = std::max(0.01f, value);
}

void CanvasScaler::set_referenceResolution(Vector2 value)
{
    // Both components are later divisors of the screen size.
    m_ReferenceResolution = Vector2(AwayFromZero(value.x), AwayFromZero(value.y));
}

void CanvasScaler::set_defaultSpriteDPI(float value)
{
    // At least 1, since the physical size mode divides by it.
    m_DefaultSpriteDPI = std::max(1.0f, value);
}

void CanvasScaler::OnEnable()
{
    UIBehaviour::OnEnable();
    // Must come before Handle, which does nothing without a canvas.
    m_Canvas = GetComponent<Canvas>();
    Handle();
}

void CanvasScaler::OnDisable()
{
    SetScaleFactor(1.0f);
    SetReferencePixelsPerUnit(100.0f);
    UIBehaviour::OnDisable();
}

void CanvasScaler::Handle()
{
    // A nested canvas is left alone; only the root is scaled.
    if (FenraEngine::Object::op_Equality(m_Canvas, nullptr) || !m_Canvas->get_isRootCanvas())
        return;
    // World-space canvases ignore the scale mode and use the dynamic pixels per unit as their
    // factor.
    if (m_Canvas->get_renderMode() == RenderMode::WorldSpace)
    {
        HandleWorldCanvas();
        return;
    }
    switch (m_UiScaleMode)
    {
        case ScaleMode::ConstantPixelSize: HandleConstantPixelSize(); break;
        case ScaleMode::ScaleWithScreenSize: HandleScaleWithScreenSize(); break;
        case ScaleMode::ConstantPhysicalSize: HandleConstantPhysicalSize(); break;
    }
}

void CanvasScaler::HandleWorldCanvas()
{
    SetScaleFactor(m_DynamicPixelsPerUnit);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleConstantPixelSize()
{
    SetScaleFactor(m_ScaleFactor);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleScaleWithScreenSize()
{
    Vector2 screenSize(static_cast<float>(Screen::get_width()), static_cast<float>(Screen::get_height()));
    const int32_t displayIndex = m_Canvas->get_targetDisplay();
    orrery::ArrayOf<Display*>* displays = Display::GetStatics().displays;
    // Display 0, or an index outside the array, keeps the main screen's size.
    if (displays != nullptr && displayIndex > 0 && displayIndex < displays->GetLength())
    {
        Display* display = (*displays)[displayIndex];
        screenSize = Vector2(float(display->get_renderingWidth()), float(display->get_renderingHeight()));
    }
    float scaleFactor = 0.0f;
    switch (m_ScreenMatchMode)
    {
        case ScreenMatchMode::MatchWidthOrHeight:
        {
            // Blending in log space makes doubling and halving cancel. A 1600 by 300 screen
            // against 800 by 600 gives logs 1 and -1; a match of 0.5 blends them to 0, a factor of
            // 1, where averaging the ratios 2 and 0.5 would give 1.25. For the same screen, Expand
            // takes 0.5 and Shrink 2.
            const float logWidth = std::log(screenSize.x / m_ReferenceResolution.x) / std::log(kLogBase);
            const float logHeight = std::log(screenSize.y / m_ReferenceResolution.y) / std::log(kLogBase);
            const float blended = Mathf::Lerp(logWidth, logHeight, m_MatchWidthOrHeight);
            scaleFactor = std::pow(kLogBase, blended);
            break;
        }
        case ScreenMatchMode::Expand:
            scaleFactor = std::min(screenSize.x / m_ReferenceResolution.x, screenSize.y / m_ReferenceResolution.y);
            break;
        case ScreenMatchMode::Shrink:
            scaleFactor = std::max(screenSize.x / m_ReferenceResolution.x, screenSize.y / m_ReferenceResolution.y);
            break;
    }
    SetScaleFactor(scaleFactor);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleConstantPhysicalSize()
{
    const float currentDpi = Screen::get_dpi();
    // A reported DPI of 0 means it is unknown.
    const float dpi = currentDpi == 0.0f ? m_FallbackScreenDPI : currentDpi;
    const float targetDpi = UnitsPerInch(m_PhysicalUnit);
    // At 96 DPI in points the factor is 96 / 72, about 1.33, and with a sprite DPI of 96 the
    // reference of 100 becomes 100 * 72 / 96 = 75.
    SetScaleFactor(dpi / targetDpi);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit * targetDpi / m_DefaultSpriteDPI);
}

void CanvasScaler::SetScaleFactor(float scaleFactor)
{
    // Without a canvas the remembered value stays as it was, so the same factor is still sent once
    // a canvas is there.
    if (scaleFactor == m_PrevScaleFactor || FenraEngine::Object::op_Equality(m_Canvas, nullptr))
        return;
    m_Canvas->set_scaleFactor(scaleFactor);
    m_PrevScaleFactor = scaleFactor;
}

void CanvasScaler::SetReferencePixelsPerUnit(float referencePixelsPerUnit)
{
    if (referencePixelsPerUnit == m_PrevReferencePixelsPerUnit || FenraEngine::Object::op_Equality(m_Canvas, nullptr))
        return;
    m_Canvas->set_referencePixelsPerUnit(referencePixelsPerUnit);
    m_PrevReferencePixelsPerUnit = referencePixelsPerUnit;
}
}
