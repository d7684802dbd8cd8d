/*
 * Runs the day clock, the moon and calendar cycles and the weather, and turns them into colours,
 * materials, sounds and sky meshes. Each frame, Update steps the weather weights and the clock,
 * and a changed clock leads to Refresh. Refresh blends schemes into the shared values object in
 * ApplyColors, sends it to the scene in ApplyToScene, and repaints the sky in UpdateSkyObjects,
 * which may be held back for a while. That order matters, because the later steps read what the
 * earlier ones left in values. State outlives a scene through the static savedState, written in
 * OnDestroy and read back in Start.
 */
#include "Game/Presentation/LightingManager.h"

#include <algorithm>
#include <cmath>

#include "Game/Flow/GameController.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Flow/PlayerData.h"
#include "Game/Flow/RunRecord.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Presentation/AudioSourceFader.h"
#include "Game/Presentation/LightingTexts.h"
#include "Game/Presentation/LightningBolt.h"
#include "Game/Presentation/PooledParticles.h"
#include "Game/Presentation/SilhouetteSettings.h"
#include "Game/Util/CurveValues.h"
#include "Game/Util/DebugSettings.h"
#include "Game/Util/GameUtil.h"
#include "Game/Util/Live.h"
#include "Game/World/BiomeList.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"
#include "Kits/Tween/Tweens.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
using FenraEngine::Color;
using FenraEngine::Material;
using FenraEngine::Mathf;
using FenraEngine::Quaternion;
using FenraEngine::Shader;
using FenraEngine::Vector3;
using FenraEngine::Vector4;
using namespace lighting_texts;

namespace
{
// Position of sunrise on a clock that runs from 0 to 100. CountSunrise compares with it, and
// LoadState and ResetState start the clock there, so changing it moves all three.
constexpr float kSunrise = 25.0f;
constexpr float kFixedSunHeight = -700.0f;
constexpr int32_t kInOutCubicEase = 7;

// A curve that is not set counts as 0, which switches off whatever it scales. With useSpeedCurve
// on and no speedCurve, for example, the clock's rate becomes 0 and time stands still.
float SampleCurve(FenraEngine::AnimationCurve* curve, float t) { return curve != nullptr ? curve->Evaluate(t) : 0.0f; }

float HeightOf(FenraEngine::Transform* transform) { return transform->get_position().y; }

// Wraps once into [0, period].
float WrapOnce(float value, float period)
{
    // With a period of 100, 105 becomes 5, -5 becomes 95 and exactly 100 stays 100. A value
    // further out is not fully brought back: 230 becomes 130. Callers must therefore move by less
    // than one period at a time.
    if (value > period)
        return value - period;
    if (value < 0.0f)
        return value + period;
    return value;
}

void TintMesh(VertexGradient* mesh, Color color)
{
    if (Live(mesh))
        mesh->SetColors(color.r, color.g, color.b, color.a);
}

void SetOverrideGroup(VertexGradient* mesh, int32_t group, Color color)
{
    // The mesh itself must not be null, but a missing group is skipped, so meshes with fewer
    // groups keep working. Only the group's colour is written; the caller has to run Apply on the
    // mesh afterwards.
    if (mesh->overrides != nullptr && group < mesh->overrides->get_Count() && mesh->overrides->get_Item(group) != nullptr)
        mesh->overrides->get_Item(group)->color = color;
}

int32_t ColorCount(VertexGradient* mesh) { return mesh->colors != nullptr ? mesh->colors->GetLength() : 0; }

// The calendar and weather fields that the manager and its saved state share by name.
template<class From, class To>
void CopyCarriedState(const From& from, To& to)
{
    // The same template serves SaveState and RestoreState with the arguments swapped, so a field
    // added here travels both ways and one left out is lost between scenes. The clock and its
    // speed have different names in the two classes, and the weights live in the weather types, so
    // those are copied by the callers.
    to.phase1 = from.phase1;
    to.phase2 = from.phase2;
    to.phase3 = from.phase3;
    to.weatherTimer = from.weatherTimer;
    to.currentWeather = from.currentWeather;
    to.previousWeather = from.previousWeather;
    to.weatherCursor = from.weatherCursor;
    to.weatherTarget = from.weatherTarget;
    to.weatherEnabled = from.weatherEnabled;
    to.weatherActive = from.weatherActive;
}
}

// The values object must exist from the start, because OnEnable may already paint the sky from it.
// sunriseCounted begins as true, so a scene that opens after sunrise does not count one; the clock
// first has to drop below 25.
void LightingManager::Construct()
{
    SetContentDefaults();
    values = orrery::New<LightingValues>();
    lastAmbient = lastSkyBottom = lastFogColor = lastLightColor = Color::get_white();
    sunriseCounted = true;
    Singleton::Construct();
}

// The delegate must be built from the same method constant and argument count as the one in
// OnDisable, so that the subscription added here is the one removed there.
void LightingManager::OnEnable()
{
    ScoreManager::add_ComboChanged(MethodDelegate<ComboCallback>(this, kComboCommittedMethod, 3));
    if (HasSceneReferences())
        UpdateSkyObjects();
    // Clears event progress that an interrupted weather event may have left on the types, so no
    // stale flash is blended in.
    if (weathers != nullptr)
        for (WeatherType* weather : *weathers)
            if (weather != nullptr)
                weather->eventAmount = 0.0f;
}

void LightingManager::OnDisable()
{
    ScoreManager::remove_ComboChanged(MethodDelegate<ComboCallback>(this, kComboCommittedMethod, 3));
}

// The order matters. The camera is looked up first because Refresh gives up without it, and the
// saved state is restored before Refresh(true) so that the first colours come from the restored
// clock. The weather defaults at the top are overwritten if there is a state to restore.
void LightingManager::Start()
{
    currentWeather = 1;
    previousWeather = 1;
    if (weathers != nullptr)
        for (WeatherType* weather : *weathers)
            if (weather != nullptr)
                weather->eventAmount = 0.0f;
    set_Instance(this);
    mainCamera = FenraEngine::Camera::get_main();
    cameraTransform = Live(mainCamera) ? mainCamera->get_transform() : nullptr;
    UpdateTimePeriod();
    RestoreState();
    Refresh(true);
    if (Live(sunPivot))
        TurnSun();
    if (Live(coronaMesh) && coronaMesh->colors != nullptr)
    {
        // The corona starts invisible; ApplyCorona gives it colour once the moon is close enough
        // to the sun.
        for (Color& color : *coronaMesh->colors)
            color = Color::get_clear();
        coronaMesh->Apply();
    }
}

void LightingManager::Update() { UpdateWeather(); }

void LightingManager::OnDestroy() { SaveState(); }

// Weather weights move before the refresh so that this frame's colours use them. Events are
// stepped after it, so an event that starts now shows from a later refresh.
void LightingManager::UpdateWeather()
{
    if (!FenraEngine::Application::get_isPlaying())
        return;
    UpdateTimePeriod();
    const float deltaTime = FenraEngine::Time::get_deltaTime();
    if (weatherEnabled)
        StepWeather(deltaTime);
    float rate = timeSpeed * kTimeUnitsPerGameSecond;
    if (useSpeedCurve)
        rate *= SampleCurve(speedCurve, GetTimeFraction());
    AddTime(rate * deltaTime);
    FenraSound::SoundEngine::SetGlobalParameter(Text(kTimeOfDayParameter), timeOfDay);
    UpdateWeatherSoundParameters();
    // Refresh also drives wind, particles and weather sounds, so those follow the clock as well.
    // lastRefreshTime is stored only afterwards, because Refresh compares it with the new time to
    // detect jumps.
    if (timeOfDay != lastRefreshTime)
    {
        Refresh(false);
        lastRefreshTime = timeOfDay;
    }
    StepWeatherEvents(deltaTime);
    if (GameController::GetStatics().state == GameController::kPlaying)
        CountSunrise();
}

// sunriseCounted works as a latch. At 24.9 it is released, at 25.1 the sunrise is counted once for
// the run, the player's data and the score, and it then stays set until the clock has wrapped
// round below 25 again.
void LightingManager::CountSunrise()
{
    if (timeOfDay >= kSunrise && !sunriseCounted)
    {
        sunriseCounted = true;
        if (RunStats* stats = RunStats::get_Instance(); Live(stats) && stats->run != nullptr)
            ++(stats->run->*RunRecord::kSunrises);
        ++(RunStats::GetData()->*PlayerData::kSunrises);
        if (ScoreManager* score = ScoreManager::get_Instance(); Live(score) && sunriseScoreEvent != nullptr)
            score->AddScoreEvent(sunriseScoreEvent, false);
    }
    else if (timeOfDay < kSunrise && sunriseCounted)
        sunriseCounted = false;
}

// Advances the clock and the three nested cycles together, so they stay in step. The cycle lengths
// must not be zero, and one call should add less than a whole day because each value is wrapped
// only once.
void LightingManager::AddTime(float units)
{
    timeOfDay += units;
    // With 10 units, cycle1Days 10, cycle2Length 5 and cycle3Length 2, phase1 moves by 10 / 100 /
    // 10 = 0.01, phase2 by 0.002 and phase3 by 0.001.
    float step = units / 100.0f / static_cast<float>(cycle1Days);
    phase1 += step;
    step /= static_cast<float>(cycle2Length);
    phase2 += step;
    phase3 += step / static_cast<float>(cycle3Length);
    timeOfDay = WrapOnce(timeOfDay, 100.0f);
    phase1 = WrapOnce(phase1, 1.0f);
    phase2 = WrapOnce(phase2, 1.0f);
    phase3 = WrapOnce(phase3, 1.0f);
}

// Sets the clock alone, without moving the three phases as AddTime does. It also receives the
// steps of TweenTimeTo, whose values can lie up to a day outside the range and are wrapped here.
void LightingManager::SetTime(float time)
{
    if (time > 100.0f)
        time -= 100.0f;
    if (time < 0.0f)
        time += 100.0f;
    timeOfDay = time;
    Refresh(true);
}

void LightingManager::TweenTimeTo(float target, float seconds)
{
    const float current = timeOfDay;
    // Compares the target one day back, as it is, and one day on, to take the shortest way round
    // the clock. From 90 to 10 the distances are 180, 80 and 20, so the tween runs to 110 and
    // SetTime turns 110 into 10. On a tie with the direct way, the direct way wins.
    const float below = std::fabs(target - 100.0f - current);
    const float direct = std::fabs(target - current);
    const float above = std::fabs(target + 100.0f - current);
    float destination = target;
    if (below < direct && below < above)
        destination = target - 100.0f;
    else if (below > above && above < direct)
        destination = target + 100.0f;
    auto* onUpdate = MethodDelegate<FenraEngine::Events::FenraAction<float>>(this, kSetTimeMethod, 1);
    FenraTween::Tweens::Value(get_gameObject(), onUpdate, current, destination, seconds)->SetEase(kInOutCubicEase);
}

// Switches between a spell of weather and a clear spell and draws the length of the new one. It
// normally changes only the targets, and StepWeather fades the weights towards them; with
// immediate set, the weights jump at once.
void LightingManager::AdvanceWeather(bool immediate)
{
    ++weatherAdvances;
    const int32_t count = WeatherCount();
    float target = 0.0f;
    if (weatherActive)
    {
        weatherTimer = clearDuration.Sample();
        weatherActive = false;
        previousWeather = currentWeather;
        // Remembers the type that is ending, so that StepWeather can count the episode while it
        // fades. The index -1 then matches no type, which sends all weights towards 0.
        pendingWeatherCount = currentWeather;
        currentWeather = -1;
    }
    else
    {
        weatherTimer = weatherDuration.Sample();
        // One lap at most: with no type in rotation the clear spell simply goes on.
        int32_t next = -1;
        for (int32_t step = 1; step <= count && next < 0; ++step)
        {
            // Searches onward from the last type used and wraps round: with cursor 2 and 4 types,
            // the candidates are 3, 0, 1 and 2. The cursor's own type comes last, so a single type
            // in rotation can repeat. Adding count before the second remainder keeps the result
            // non-negative even for a negative cursor. With no types the loop never runs, so there
            // is no division by zero.
            const int32_t candidate = ((weatherCursor + step) % count + count) % count;
            if (WeatherType* weather = (*weathers)[candidate]; weather != nullptr && weather->inRotation)
                next = candidate;
        }
        if (next >= 0)
        {
            weatherCursor = next;
            weatherActive = true;
            currentWeather = next;
            target = weatherIntensity.Sample();
        }
        else
            currentWeather = -1;
    }
    weatherTarget = target;
    if (immediate)
        for (int32_t i = 0; i < count; ++i)
            if (WeatherType* weather = (*weathers)[i])
                weather->weight = i == currentWeather ? weatherTarget : 0.0f;
}

// Fades to one type by tweens, starting at index 1 and leaving type 0 alone. currentWeather and
// weatherTarget are set too, so that StepWeather, if the weather is enabled, pulls towards the
// same weights instead of against the tweens.
void LightingManager::SetWeather(int32_t index, float intensity, float seconds)
{
    currentWeather = index;
    weatherTarget = intensity;
    for (int32_t i = 1; i < WeatherCount(); ++i)
    {
        WeatherType* weather = (*weathers)[i];
        if (weather == nullptr)
            continue;
        // One callback serves all the tweens, so each carries its type's index as a boxed
        // parameter, which OnWeatherTweenStep unboxes.
        auto* onStep = MethodDelegate<FenraEngine::Events::FenraAction<float, orrery::Object*>>(this, kWeatherStepMethod, 2);
        FenraTween::Tweens::Value(get_gameObject(), weather->weight, i == index ? intensity : 0.0f, seconds)
            ->SetOnUpdate(onStep)
            ->SetOnUpdateParam(orrery::Box(i))
            ->SetEase(kInOutCubicEase);
    }
}

void LightingManager::OnWeatherTweenStep(float value, orrery::Object* boxedIndex)
{
    if (WeatherType* weather = WeatherAt(orrery::Unbox<int32_t>(orrery::NullCheck(boxedIndex))))
        weather->weight = value;
}

void LightingManager::StepWeather(float deltaTime)
{
    // A timer at or below zero starts the next spell at once, which ResetState relies on when it
    // sets the timer to 0.
    if (weatherTimer <= 0.0f)
        AdvanceWeather(false);
    else
        weatherTimer -= deltaTime;
    for (int32_t i = 0; i < WeatherCount(); ++i)
    {
        WeatherType* weather = (*weathers)[i];
        if (weather == nullptr)
            continue;
        const float target = i == currentWeather ? weatherTarget : 0.0f;
        // A full change from 0 to 1 takes weatherFadeTime seconds: with a fade time of 10 and a
        // frame of 0.02 seconds, the weight moves by 0.002.
        weather->weight = Mathf::MoveTowards(weather->weight, target, deltaTime / weatherFadeTime);
        // An ended spell is counted when its weight has faded to half, or straight away if it
        // never rose above that. Clearing the index keeps the same spell from being counted again
        // in later frames.
        if (i == pendingWeatherCount && weather->weight <= 0.5f)
        {
            if (Live(RunStats::get_Instance()))
                if (RunRecord* run = RunStats::get_Instance()->run; run != nullptr && run->weatherCounts != nullptr &&
                                                                     i < run->weatherCounts->GetLength())
                    ++(*run->weatherCounts)[i];
            ++(RunStats::GetData()->*PlayerData::kWeatherEpisodes);
            pendingWeatherCount = -1;
        }
    }
}

void LightingManager::UpdateWeatherSoundParameters()
{
    // The two parameters follow types 1 and 2; a scene with fewer types sends what it has.
    if (WeatherType* first = WeatherAt(1); first != nullptr && first->weight != lastSoundParam1)
    {
        // Keeping the last sent weight means the sound engine is called only when the weight has
        // changed.
        lastSoundParam1 = first->weight;
        FenraSound::SoundEngine::SetGlobalParameter(Text(kWeatherParameter1), lastSoundParam1);
    }
    if (WeatherType* second = WeatherAt(2); second != nullptr && second->weight != lastSoundParam2)
    {
        lastSoundParam2 = second->weight;
        FenraSound::SoundEngine::SetGlobalParameter(Text(kWeatherParameter2), lastSoundParam2);
    }
}

namespace
{
float EventInterval(const WeatherType& weather) { return FenraEngine::Random::Range(weather.eventInterval.min, weather.eventInterval.max); }

// A type without its curve (none, or one without keys) keeps the plain interval.
float IntervalFactor(const WeatherType& weather)
{
    return HasKeys(weather.intervalByWeight) ? weather.intervalByWeight->Evaluate(weather.weight) : 1.0f;
}
}

// The types share a single cooldown, so after one type has started an event, the wait it sets also
// holds back the types after it. The wait is a random interval scaled by the current weight: 8
// seconds drawn with a factor of 0.5 gives 4.
void LightingManager::StepWeatherEvents(float deltaTime)
{
    for (int32_t i = 0; i < WeatherCount(); ++i)
    {
        WeatherType* weather = (*weathers)[i];
        if (weather == nullptr || !weather->hasEvents)
            continue;
        if (weather->weight >= weather->eventThreshold && eventCooldown <= 0.0f)
        {
            TriggerWeatherEvent(i);
            eventCooldown = EventInterval(*weather) * IntervalFactor(*weather);
        }
    }
    if (eventCooldown > 0.0f)
        eventCooldown -= deltaTime;
}

// A large enough combo sets off events at once, without waiting for the cooldown. The cooldown is
// then restarted from the plain interval, without the weight factor used in StepWeatherEvents.
void LightingManager::OnComboCommitted(bool, int32_t, int32_t total)
{
    if (total < comboEventThreshold)
        return;
    for (int32_t i = 0; i < WeatherCount(); ++i)
        if (WeatherType* weather = (*weathers)[i];
            weather != nullptr && weather->hasEvents && weather->weight >= weather->eventThreshold)
        {
            TriggerWeatherEvent(i);
            eventCooldown = EventInterval(*weather);
        }
}

// Starts the event's sound and a tween from 0 to 1 that OnEventProgress stores in the type's
// eventAmount. Without a live eventObject or a type at that index, nothing happens.
void LightingManager::TriggerWeatherEvent(int32_t index)
{
    WeatherType* weather = WeatherAt(index);
    if (!Live(eventObject) || weather == nullptr)
        return;
    eventObject->SetActive(true);
    // The dominant of types 1 and 2 picks the event sound; a tie goes to type 2.
    WeatherType* first = WeatherAt(1);
    WeatherType* second = WeatherAt(2);
    // With weights 0.7 and 0.4, type 1 is chosen. If only one of the two types exists it is taken
    // whatever its weight, and with neither the switch is skipped while the sound is still posted.
    WeatherType* dominant = first != nullptr && (second == nullptr || first->weight > second->weight) ? first : second;
    if (dominant != nullptr && dominant->name != nullptr)
    {
        if (DebugSettings::IsLogging())
            FenraEngine::Debug::Log(Text(std::string(kWeatherSwitchLog) + dominant->name->ToUtf8()));
        FenraSound::SoundEngine::SetObjectSwitch(Text(kWeatherSwitchGroup), dominant->name, get_gameObject());
        if (DebugSettings::IsLogging())
            FenraEngine::Debug::Log(Text(kWeatherSwitchSetLog));
    }
    FenraSound::SoundEngine::PostEvent(Text(kWeatherEventSound), get_gameObject());
    auto* onProgress = MethodDelegate<FenraEngine::Events::FenraAction<float, orrery::Object*>>(this, kEventProgressMethod, 2);
    auto* onComplete = MethodDelegate<FenraEngine::Events::FenraAction<>>(this, kEventCompleteMethod, 0);
    FenraTween::Tweens::Value(get_gameObject(), 0.0f, 1.0f, weather->eventDuration)
        ->SetOnUpdate(onProgress)
        ->SetOnUpdateParam(orrery::Box(index))
        ->SetEase(HasKeys(eventEase) ? eventEase : nullptr)
        ->SetOnComplete(onComplete);
}

void LightingManager::OnEventProgress(float value, orrery::Object* boxedIndex)
{
    if (WeatherType* weather = WeatherAt(orrery::Unbox<int32_t>(orrery::NullCheck(boxedIndex))))
        weather->eventAmount = value;
}

// Resets the progress of all types, not just the one that ended, then forces a refresh so that the
// sky does not keep the last flash colours.
void LightingManager::OnEventComplete()
{
    for (int32_t i = 0; i < WeatherCount(); ++i)
        if (WeatherType* weather = (*weathers)[i])
            weather->eventAmount = 0.0f;
    if (Live(eventObject))
        eventObject->SetActive(false);
    Refresh(true);
}

void LightingManager::ApplyWeatherEffects(float deltaTime)
{
    const bool playing = GameController::IsPlayingState();
    Statics& statics = GetStatics();
    statics.windStrength = baseWind;
    for (int32_t i = 0; i < WeatherCount(); ++i)
    {
        WeatherType* weather = (*weathers)[i];
        if (weather == nullptr)
            continue;
        const float w = weather->weight;
        // Remaps the weight so that particles and ordinary sounds set in late: weight 1 gives 1,
        // one third gives 0, and anything lower is negative, down to -0.5 at weight 0. Sounds that
        // follow the time of day use the plain weight instead.
        const float r = 1.5f * w - 0.5f;
        if (Live(weather->particles))
            weather->particles->intensity = r;
        if (playing && Live(weather->sound))
        {
            if (weather->soundByTime)
                weather->sound->SetBlend(SampleCurve(soundByTimeCurve, GetTimeFraction()), w * weatherVolume);
            else
                weather->sound->SetBlend(r, r * weatherVolume);
        }
        statics.windStrength = std::max(statics.windStrength, weather->wind * w);
    }
    statics.windGust = Mathf::PerlinNoise(windNoiseTime, 0.0f);
    // Walks along the noise from 0 to 1 at one unit a second and then starts over.
    windNoiseTime += deltaTime;
    if (windNoiseTime > 1.0f)
        windNoiseTime = 0.0f;
    if (windMaterials != nullptr)
        for (Material* material : *windMaterials)
            if (Live(material))
                material->SetFloat(Text(kWindProperty), statics.windStrength);
}

float LightingManager::GetMaxWeatherWeight()
{
    float largest = 0.0f;
    if (weathers != nullptr)
        for (WeatherType* weather : *weathers)
            if (weather != nullptr)
                largest = std::max(largest, weather->weight);
    return largest;
}

orrery::String* LightingManager::GetClockText()
{
    // The builder is passed by address, so the helper can set the pointer itself; it must not be
    // null afterwards, because the next line uses it.
    GameUtil::AppendTimeOfDay(&clockText, timeOfDay, 100.0f);
    return clockText->ToString();
}

void LightingManager::UpdateDayCount()
{
    // Truncates to a whole day: phase3 at 0.5 with a calendar of 120 days gives day 60.
    dayIndex = static_cast<int32_t>(phase3 * static_cast<float>(GetCalendarLength()));
    if (Live(RunStats::get_Instance()))
        RunStats::GetData()->dayCount = dayIndex;
}

// Works out the clock and the three phases from the stored day number. dayLoaded is static, so
// this happens once and later scenes keep the running state. The cycle lengths must not be zero,
// as they are used in remainders.
void LightingManager::LoadState(bool)
{
    Statics& statics = GetStatics();
    if (statics.dayLoaded || !FenraEngine::Application::get_isPlaying())
        return;
    int32_t day = RunStats::GetData()->dayCount;
    // A day count of -1 stands for no stored day, so a random day of the calendar is drawn.
    if (day == -1)
        day = FenraEngine::Random::Range(0, GetCalendarLength());
    dayIndex = day;
    // The clock is set back from startTime to sunrise, and the phases must go back by the same
    // amount. With startTime 30 the offset is 5 units and the lag 0.05 of a day.
    const float offset = startTime - kSunrise;
    timeOfDay = startTime - offset;
    const auto days1 = static_cast<float>(cycle1Days);
    const auto days2 = days1 * static_cast<float>(cycle2Length);
    const auto days3 = days2 * static_cast<float>(cycle3Length);
    const float lag = offset / 100.0f;
    // Day 3 of an 8-day cycle with a lag of 0.05 gives 3 / 8 - 0.05 / 8 = 0.36875. On day 0 a
    // positive lag makes the phase slightly negative, and AddTime wraps it back into range.
    phase1 = static_cast<float>(day % cycle1Days) / days1 - lag / days1;
    phase2 = static_cast<float>(day % static_cast<int32_t>(days2)) / days2 - lag / days2;
    phase3 = static_cast<float>(day % static_cast<int32_t>(days3)) / days3 - lag / days3;
    statics.dayLoaded = true;
}

// Writes into the record that RestoreState created, so without an earlier RestoreState nothing is
// saved. valid is what tells the next scene that the record holds real data.
void LightingManager::SaveState()
{
    LightingSaveState* saved = GetStatics().savedState;
    if (saved == nullptr)
        return;
    saved->time = timeOfDay;
    saved->speed = timeSpeed;
    const int32_t count = weathers != nullptr ? weathers->GetLength() : 0;
    saved->weights = orrery::ArrayOf<float>::New(count);
    // Index 0 is left out here, as it is in RestoreState, ResetState and SetWeather.
    for (int32_t i = 1; i < count; ++i)
        (*saved->weights)[i] = (*weathers)[i] != nullptr ? (*weathers)[i]->weight : 0.0f;
    saved->valid = true;
    CopyCarriedState(*this, *saved);
    UpdateDayCount();
}

void LightingManager::RestoreState()
{
    LightingSaveState* saved = GetStatics().savedState;
    if (!FenraEngine::Application::get_isPlaying() || saved == nullptr || !saved->valid)
    {
        // With nothing to restore, the first spell gets a random length and an empty record is put
        // in place for SaveState to fill.
        weatherTimer = weatherDuration.Sample();
        GetStatics().savedState = orrery::New<LightingSaveState>();
        return;
    }
    timeOfDay = saved->time;
    timeSpeed = saved->speed;
    // The next scene may have a different number of weather types, so only indices present in both
    // are restored: 4 saved weights and 3 types restore types 1 and 2.
    const int32_t count = std::min(weathers != nullptr ? weathers->GetLength() : 0,
                                   saved->weights != nullptr ? saved->weights->GetLength() : 0);
    for (int32_t i = 1; i < count; ++i)
        if ((*weathers)[i] != nullptr)
            (*weathers)[i]->weight = (*saved->weights)[i];
    CopyCarriedState(*saved, *this);
}

void LightingManager::ResetState()
{
    timeOfDay = kSunrise;
    timeSpeed = 200.0f;
    if (weathers != nullptr)
        for (int32_t i = 1; i < weathers->GetLength(); ++i)
            if (WeatherType* weather = (*weathers)[i])
            {
                weather->weight = 0.0f;
                if (Live(weather->particles))
                    weather->particles->StopAll();
            }
    // A timer at zero makes the next StepWeather choose a new spell straight away.
    weatherTimer = 0.0f;
    currentWeather = 0;
    previousWeather = 1;
    weatherTarget = 0.0f;
    phase1 = 0.15f;
    phase2 = 0.0f;
    phase3 = 0.0f;
    extraSchemes = orrery::ArrayOf<LightingScheme*>::New(0);
    weatherEnabled = true;
}

// Guards the code that uses these references without checking them, mainly ApplyToScene,
// UpdateSkyObjects and UpdateSilhouetteShade. A reference newly used there without a check belongs
// in this list. Optional ones, such as sun, moonPivot and cloudMaterial, are checked where they
// are used. tintedMeshes may be empty but not null, since it is looped over directly.
bool LightingManager::HasSceneReferences()
{
    // The scene light is left out while the engine has no light component a scene could place.
    const Object* required[] = {sunPivot,      silhouetteReference, moon,         cameraTransform, horizon,
                                skyMesh,       sunMesh,             moonMesh,     sunGlowMesh,     sunHaloMesh,
                                nightSkyMesh,  nightSkyFadeMesh,    nightGlowMesh, skyHeightMaterial, mainCamera};
    for (const Object* reference : required)
        if (!Live(const_cast<Object*>(reference)))
            return false;
    return tintedMeshes != nullptr;
}

void LightingManager::Refresh(bool force)
{
    if (!HasSceneReferences())
    {
        FenraEngine::Debug::LogError(Text(kMissingReference));
        return;
    }
    // The moon is placed before the colours, because the eclipse in ApplyColors depends on its
    // distance from the sun.
    if (celestialEnabled)
        PlaceMoon();
    ApplyColors();
    const float flash = flashAmount;
    ApplyToScene();
    totalWeight = 0.0f;
    if (weathers != nullptr)
        for (WeatherType* weather : *weathers)
            if (weather != nullptr)
                totalWeight += weather->weight;
    const float deltaTime = FenraEngine::Time::get_deltaTime();
    // The costlier sky repaint is skipped only while nothing calls for it: no force, flash,
    // eclipse or weight change, and no clock jump larger than a normal frame's step plus 0.1. The
    // wait shortens as time runs faster: an interval of 2 lasts 2 seconds at speed 200 and 1
    // second at speed 400.
    const bool throttled = secondsSinceSkyRefresh <= skyRefreshInterval / timeSpeed * 200.0f &&
                           totalWeight == lastTotalWeight && !force && flash <= 0.0f &&
                           !(celestialEnabled && eclipseAmount > 0.0f) &&
                           std::fabs(timeOfDay - lastRefreshTime) <= deltaTime * timeSpeed * kTimeUnitsPerGameSecond + 0.1f &&
                           FenraEngine::Application::get_isPlaying();
    if (throttled)
        secondsSinceSkyRefresh += deltaTime;
    else
    {
        UpdateSkyObjects();
        UpdateSilhouetteShade();
        secondsSinceSkyRefresh = 0.0f;
    }
    lastTotalWeight = totalWeight;
}

// Ignores depth, so an offset of 300 by 400 gives 500 whatever z is. Both transforms are used
// unchecked, so callers must have tested sun and moon first.
float LightingManager::SunMoonDistance()
{
    const Vector3 offset = moon->get_position() - sun->get_position();
    return std::sqrt(offset.x * offset.x + offset.y * offset.y);
}

// Builds the values from scratch and layers schemes over them in a fixed order: base, overlay,
// areas, weather, eclipse, extra schemes and finally event flashes. A later layer blends over the
// result of the earlier ones, so changing the order changes the colours.
void LightingManager::ApplyColors()
{
    if (!Live(baseScheme))
        return;
    const float t = GetTimeFraction();
    values = baseScheme->Evaluate(t);
    const auto blend = [this, t](LightingScheme* scheme, float weight) {
        if (Live(scheme))
            values->Blend(scheme->Evaluate(t), scheme->blendMode, scheme->blendCurve, weight);
    };
    if (Live(overlayScheme) && overlayWeight > 0.0f)
        blend(overlayScheme, overlayWeight);
    if (BiomeList* biomes = BiomeList::get_Instance(); Live(biomes) && biomes->areas != nullptr)
        for (BiomeArea* area : *biomes->areas)
            if (Live(area))
                if (const float b = area->GetWeight(); b > 0.0f)
                    blend(area->lightingScheme, b * area->lightingStrength);
    if (weathers != nullptr)
        for (WeatherType* weather : *weathers)
            if (weather != nullptr && weather->weight > 0.0f)
                blend(weather->scheme, weather->weight);
    if (celestialEnabled && Live(sun))
    {
        eclipseAmount = SampleCurve(eclipseCurve, eclipseDistanceRange.InverseLerp(SunMoonDistance()));
        if (eclipseAmount > 0.0f)
            blend(eclipseScheme, eclipseAmount * SampleCurve(eclipseTimeCurve, t));
    }
    if (extraSchemes != nullptr)
        for (LightingScheme* scheme : *extraSchemes)
            if (Live(scheme))
                blend(scheme, scheme->weight);
    // The strongest flash of any type wins. It is computed anew each time, so it drops back to 0
    // when no event contributes.
    flashAmount = 0.0f;
    if (weathers != nullptr)
        for (WeatherType* weather : *weathers)
            if (weather != nullptr)
                flashAmount = std::max(flashAmount, weather->ApplyEvent(values, t));
    if (flashAmount > 0.0f && Live(bolt))
        bolt->SetFlash(flashAmount);
    if (flashMaterials != nullptr)
    {
        const Color flash = flashAmount > 0.0f ? Color::Lerp(flashColorIdle, flashColor, flashAmount) : flashColorIdle;
        for (Material* material : *flashMaterials)
            if (Live(material))
                material->SetColor(Text(kFlashColorProperty), flash);
    }
}

// Blends one more scheme into the current values without touching the scene; RefreshWeatherAndSky
// can then show it. The next ApplyColors replaces values, so the blend lasts only until then.
void LightingManager::ApplySchemeBlend(LightingScheme* scheme, float amount)
{
    blendedScheme = scheme;
    schemeBlend = amount;
    if (Live(scheme) && values != nullptr)
        values->Blend(scheme->Evaluate(GetTimeFraction()), scheme->blendMode, scheme->blendCurve, amount);
}

// Shows the current values without running ApplyColors, which would discard a blend made by
// ApplySchemeBlend.
void LightingManager::RefreshWeatherAndSky()
{
    if (!HasSceneReferences())
        return;
    ApplyToScene();
    UpdateSkyObjects();
    UpdateWeatherSoundParameters();
}

void LightingManager::TurnSun()
{
    const float t = GetTimeFraction();
    if (sunDirection == 0 || sunDirection == 1)
    {
        // For t = 0.25 the angle is 270 degrees, negative for direction 0 and positive for
        // direction 1. With another direction value the rotation stays as it is, and only the
        // height is set.
        const float angle = (sunDirection == 0 ? -1.0f : 1.0f) * (t * 360.0f + 180.0f);
        sunPivot->set_rotation(Quaternion::AngleAxis(angle, Vector3(0.0f, 0.0f, 1.0f)));
    }
    const float height = sunHeightFromCurve ? SampleCurve(sunHeightCurve, t) : kFixedSunHeight;
    sunPivot->set_localPosition(Vector3(0.0f, height, 0.0f));
}

// The three cycles each steer one thing: phase1 turns the pivot, so 0.25 gives -90 degrees, phase2
// moves the moon along its orbit curve, and phase3 changes the orbit's radius. The position must
// be set before the distance is measured, because scale and tilt depend on it.
void LightingManager::PlaceMoon()
{
    if (!Live(moonPivot) || !Live(sun))
        return;
    moonPivot->set_localRotation(Quaternion::Euler(0.0f, 0.0f, -360.0f * phase1));
    const float radius = moonRadiusBase + SampleCurve(moonRadiusCurve, phase3) * moonRadiusRange;
    moonPivot->set_localPosition(Vector3(0.0f, SampleCurve(moonOrbitCurve, phase2) * radius, 0.0f));
    const float distance = SunMoonDistance();
    const float closeness = moonDistanceRange.InverseLerp(distance);
    const float scale = SampleCurve(moonScaleCurve, closeness);
    moon->set_localScale(Vector3(scale, scale, scale));
    // At distance 0 there is no direction to look along, so a fixed rotation is used instead.
    if (distance != 0.0f)
    {
        const Vector3 offset = moon->get_position() - sun->get_position();
        moon->set_rotation(Quaternion::LookRotation(Vector3(offset.x, offset.y, 0.0f), Vector3(0.0f, 0.0f, 1.0f)) *
                           Quaternion::Euler(SampleCurve(moonTiltCurve, closeness), 0.0f, 90.0f));
    }
    else
        moon->set_rotation(Quaternion::Euler(90.0f, 0.0f, 90.0f));
}

void LightingManager::ApplyCorona()
{
    if (!Live(sun) || !Live(corona))
        return;
    const float f = coronaDistanceRange.InverseLerp(SunMoonDistance());
    const float c = SampleCurve(coronaCurve, f);
    FenraEngine::GameObject* coronaObject = corona->get_gameObject();
    if (f > 0.0f)
    {
        // Strengthens the halo in the shared values, by 1.375 times at f = 0.5 and 1.75 times at f
        // = 1. UpdateSkyObjects paints the halo from these values later, so this has to run before
        // it.
        values->sunHalo = values->sunHalo + values->sunHalo * (f * 0.75f);
        coronaObject->SetActive(true);
        if (Live(coronaMesh) && coronaMesh->colors != nullptr)
        {
            const Color top = values->sunTop;
            // Only vertex 0 is given opacity and the others are fully transparent, so the colour
            // fades out across the mesh.
            for (int32_t k = 0; k < coronaMesh->colors->GetLength(); ++k)
                (*coronaMesh->colors)[k] = Color(top.r, top.g, top.b, k == 0 ? top.a * c : 0.0f);
            coronaMesh->Apply();
        }
        const Vector3 offset = moon->get_position() - sun->get_position();
        if (Live(coronaRays) && (offset.x != 0.0f || offset.y != 0.0f))
            coronaRays->set_rotation(Quaternion::LookRotation(Vector3(offset.x, offset.y, 0.0f), Vector3(0.0f, 0.0f, 1.0f)) *
                                     Quaternion::Euler(-90.0f, -90.0f, 90.0f));
        corona->get_transform()->set_localScale(coronaScale.Lerp(f));
    }
    else if (c <= 0.0f && coronaObject->get_activeSelf())
        coronaObject->SetActive(false);
}

// Sends the blended values to materials, global shader values and render settings. The sun is
// turned first, so that the corona and the sun position below use its new place.
void LightingManager::ApplyToScene()
{
    LightingValues& v = *values;
    TurnSun();
    if (celestialEnabled && eclipseAmount > 0.0f)
        ApplyCorona();
    const float horizonHeight = HeightOf(horizon);
    skyHeightMaterial->SetFloat(Text(kSkyHeight1Property), v.skyHeight1 + horizonHeight);
    skyHeightMaterial->SetFloat(Text(kSkyHeight2Property), v.skyHeight2 + horizonHeight);
    if (Live(skyColorMaterial))
        skyColorMaterial->SetColor(Text(kColorProperty), v.skyMaterialColor);
    Shader::SetGlobalColor(Text(kSilhouetteColorGlobal), v.silhouetteColor);
    Shader::SetGlobalFloat(Text(kHorizonHeightGlobal), horizonHeight);
    // Four colours act as the change test for the whole group, so fog density and the other shader
    // values in the block are sent only when one of these colours differs.
    if (v.ambientColor != lastAmbient || v.skyBottom != lastSkyBottom || v.fogColor != lastFogColor ||
        v.lightColor != lastLightColor)
    {
        FenraEngine::RenderSettings::set_ambientLight(v.ambientColor);
        FenraEngine::RenderSettings::set_fogColor(v.fogColor);
        FenraEngine::RenderSettings::set_fogDensity(v.fogDensity);
        if (Live(sceneLight))
            sceneLight->set_color(v.lightColor);
        Shader::SetGlobalFloat(Text(kFogValue1Global), v.fogShaderValue1);
        Shader::SetGlobalFloat(Text(kFogValue2Global), v.fogShaderValue2);
        Shader::SetGlobalColor(Text(kFogShaderColorGlobal), v.fogShaderColor);
        Shader::SetGlobalFloat(Text(kFogValue3Global), v.fogShaderValue3);
        if (Live(sun))
        {
            const Vector3 position = sun->get_position();
            Shader::SetGlobalVector(Text(kSunPositionGlobal), Vector4(position.x, position.y, position.z, 0.0f));
        }
        Shader::SetGlobalFloat(Text(kNightGlobal), v.nightShaderValue);
    }
    // Reads the colours back instead of keeping the ones just sent, so a colour set elsewhere is
    // noticed here and replaced on the following refresh. The sky colour comes from the mesh,
    // which is painted later in UpdateSkyObjects.
    lastAmbient = FenraEngine::RenderSettings::get_ambientLight();
    if (ColorCount(skyMesh) >= 3)
        lastSkyBottom = (*skyMesh->colors)[2];
    lastFogColor = FenraEngine::RenderSettings::get_fogColor();
    lastLightColor = Live(sceneLight) ? sceneLight->get_color() : v.lightColor;
    ApplyWeatherEffects(FenraEngine::Time::get_deltaTime());
}

// Paints the sky, sun, moon and night objects from the current values. It checks few of its
// meshes, so callers must pass HasSceneReferences first.
void LightingManager::UpdateSkyObjects()
{
    LightingValues& v = *values;
    // A mesh without colours yet takes them from its shared mesh first, so there is something to
    // paint.
    if (ColorCount(skyMesh) == 0)
        skyMesh->CopySharedMesh();
    SetOverrideGroup(skyMesh, 0, v.skyTop);
    SetOverrideGroup(skyMesh, 1, v.skyMiddle);
    SetOverrideGroup(skyMesh, 2, v.skyBottom);
    skyMesh->Apply();
    mainCamera->set_backgroundColor(v.skyTop);
    sunMesh->topColor = v.sunTop;
    sunMesh->bottomColor = v.sunBottom;
    sunMesh->Apply();
    if (sunGlowMesh->colors != nullptr)
        for (int32_t k = 0; k < sunGlowMesh->colors->GetLength(); ++k)
            (*sunGlowMesh->colors)[k] = Color(v.sunGlow.r, v.sunGlow.g, v.sunGlow.b, k == 1 ? v.sunGlow.a : 0.0f);
    sunGlowMesh->Apply();
    SetOverrideGroup(sunHaloMesh, 0, v.sunHalo);
    SetOverrideGroup(sunHaloMesh, 1, v.sunHalo);
    // Both halo groups get the same colour, then group 0 is made transparent, so the halo fades
    // between the two.
    if (sunHaloMesh->overrides != nullptr && sunHaloMesh->overrides->get_Count() > 0 && sunHaloMesh->overrides->get_Item(0) != nullptr)
        sunHaloMesh->overrides->get_Item(0)->color.a = 0.0f;
    sunHaloMesh->Apply();
    TintMesh(moonMesh, v.moonColor);
    Shader::SetGlobalColor(Text(kHorizonColorGlobal), Color::Lerp(v.skyBottom, v.moonColor, 0.5f));
    Shader::SetGlobalColor(Text(kSkyColorGlobal), v.skyTop);
    if (Live(cloudMaterial))
    {
        float cover = 0.0f;
        if (weathers != nullptr)
            for (WeatherType* weather : *weathers)
                if (weather != nullptr && weather->coversSky)
                    cover = std::max(cover, weather->weight);
        // The heaviest sky-covering type decides the brightness; with none, the curve is read at
        // 0.
        const float brightness = SampleCurve(cloudCoverCurve, cover) * v.cloudFactor;
        cloudMaterial->SetColor(Text(kColorProperty), Color::get_white() * brightness);
    }
    TintMesh(nightSkyMesh, v.nightSky);
    // The fade mesh shares the night sky's colour but scales its opacity: 0.8 with a factor of 0.5
    // gives 0.4.
    TintMesh(nightSkyFadeMesh, Color(v.nightSky.r, v.nightSky.g, v.nightSky.b, v.nightSky.a * v.nightSkyAlpha));
    TintMesh(nightGlowMesh, v.nightGlow);
    for (VertexGradient* mesh : *tintedMeshes)
        TintMesh(mesh, v.tintColor);

    isNight = IsNightAt(timeOfDay);
    // Objects already in the right state are left alone, so SetActive is called only at the change
    // between day and night.
    if (nightObjects != nullptr)
        for (FenraEngine::GameObject* object : *nightObjects)
            if (Live(object) && object->get_activeSelf() != isNight)
                object->SetActive(isNight);
    if (isNight)
    {
        if (nightMeshesA != nullptr)
            for (VertexGradient* mesh : *nightMeshesA)
                TintMesh(mesh, v.nightGlowColor);
        if (nightMeshesB != nullptr)
            for (VertexGradient* mesh : *nightMeshesB)
                TintMesh(mesh, v.nightLightColor);
    }
    if (nightMaterials != nullptr)
        for (Material* material : *nightMaterials)
            if (Live(material))
            {
                // The colour is updated only at night, while the switch is always written, so by
                // day the material keeps its last night colour with the switch at 0.
                if (isNight)
                    material->SetColor(Text(kColorProperty), v.nightLightColor);
                material->SetFloat(Text(kNightSwitchProperty), isNight ? 1.0f : 0.0f);
            }
}

void LightingManager::UpdateSilhouetteShade()
{
    // With the reference level with the camera or below it, the factor is 0.9. At 450 units above
    // it is 0.75 and at 900 units 0.6; it keeps falling beyond that, as only the lower end of rise
    // is limited.
    const float rise = std::max((HeightOf(silhouetteReference) - HeightOf(cameraTransform)) / 900.0f, 0.0f);
    if (SilhouetteSettings* settings = SilhouetteSettings::get_Instance(); Live(settings))
        settings->lengthFactor = (1.0f - rise) * 0.3f + 0.6f;
}
}
