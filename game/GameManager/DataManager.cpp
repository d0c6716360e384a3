/*
 * Keeps the game's long-lived state and ties it to the engine. Construction reads the ad unit ids,
 * Awake settles which object is the live one, and Start repairs the stored preferences, picks the
 * ids for the platform, registers the scene handler and loads the first scene. After that, each
 * scene load applies the stored mute choice to the sounds found there. The accessor pairs go
 * straight to a store, so no field holds a second copy of a choice, while SetSpeed works on the
 * driving fields.
 */
#include "game/GameManager/DataManager.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <charconv>
#include <climits>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/services/AdService.h"
#include "engine/services/ServiceSettings.h"
#include "game/GameManager/LaunchOptions.h"
#include "game/GameManager/SettingsStore.h"
#include "game/Main/LanguageTable.h"

namespace game {
namespace {

// These strings are the keys in the stored preferences. After a rename,
// InitializePreferenceDefaults would find nothing under the new name and write the default there,
// and the player's earlier choice would no longer be read.
constexpr const char* kCarColor = "car_color";
constexpr const char* kAdCount = "ad_count";
constexpr const char* kFirstStart = "first_start";
constexpr const char* kFirstLecture = "first_lecture";
constexpr const char* kSteeringWheelPosition = "steeringwheel_position";
constexpr const char* kLanguage = "language";
constexpr const char* kSoundMute = "sound_mute";
constexpr const char* kGdprConsent = "gdpr_consent";

// Case does not matter: "True" and "TRUE" both give true. Text other than the two words, the empty
// one included, gives false after a warning.
bool ParseBool(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, and a plain char above 127 can be negative.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    if (text == "true") return true;
    if (text != "false")
        engine::Log::Warning("sound_mute holds \"" + text + "\", not a boolean; sound stays on");
    return false;
}

}  // namespace

DataManager::DataManager() {
    if (engine::Engine* e = engine::Engine::TryCurrent()) {
        if (const auto* settings = e->GetService<engine::ServiceSettings>()) {
            ad_selectstage_interstitial_android = settings->UnitId("android", "selectstageInterstitial");
            ad_selectstage_banner_android = settings->UnitId("android", "selectstageBanner");
            ad_playcar_banner_android = settings->UnitId("android", "playcarBanner");
            ad_selectstage_interstitial_iphone = settings->UnitId("iphone", "selectstageInterstitial");
            ad_selectstage_banner_iphone = settings->UnitId("iphone", "selectstageBanner");
            ad_playcar_banner_iphone = settings->UnitId("iphone", "playcarBanner");
        }
    }
}

DataManager::~DataManager() {
    if (_instance == this) _instance = nullptr;
}

// Answers from the cached pointer first, then searches the scenes, and creates an object only when
// both fail. The pointer is emptied when the live object is destroyed, so the next call searches
// again.
DataManager* DataManager::Instance() {
    if (_instance) return _instance;
    auto& scenes = engine::Engine::Current().scenes();
    _instance = scenes.FindObjectOfType<DataManager>(true);
    if (!_instance) {
        engine::Scene* scene = scenes.activeScene();
        assert(scene && "a scene must be loaded before the game state is made");
        engine::SceneObject& obj = scene->CreateObject("DataManager");
        // Awake runs inside AddComponent and claims the empty slot.
        obj.AddComponent<DataManager>();
        scenes.DontDestroyOnLoad(obj);
    }
    return _instance;
}

// The slot is claimed here and not in Start, since Instance counts on it being filled as soon as
// AddComponent returns.
void DataManager::Awake() {
    if (!_instance) {
        _instance = this;
        sceneObject().scene().manager().DontDestroyOnLoad(sceneObject());
    } else if (_instance != this) {
        // A second state object (the start scene loaded again): the first one and its fields stay.
        sceneObject().scene().manager().Destroy(sceneObject());
    }
}

void DataManager::OnDestroy() {
    // The handler captures this, so it has to go before the object does, or the next scene load
    // would call into a dead one. An id of 0 means that Start registered nothing, as for a
    // duplicate.
    if (sceneLoadedHandlerId_ && _instance == this) {
        sceneObject().scene().manager().RemoveSceneLoadedHandler(sceneLoadedHandlerId_);
    }
    if (_instance == this) _instance = nullptr;
}

void DataManager::Start() {
    if (_instance != this) return;  // a duplicate waiting for its destruction
    // The order counts: the defaults must stand before OnSceneLoaded reads the mute choice, and
    // the handler must be registered before LoadScene so that the first scene is covered too.
    InitializePreferenceDefaults();
    InitAdmob();
    SetAdmobId();
    engine::Platform::Current().SetFullScreen(true);
    auto& scenes = sceneObject().scene().manager();
    sceneLoadedHandlerId_ = scenes.AddSceneLoadedHandler([this](engine::Scene& s) { OnSceneLoaded(s); });
    const LaunchOptions& launch = LaunchOptions::Current();
    if (launch.stage) satageNow = *launch.stage;
    scenes.LoadScene(launch.firstScene);
}

namespace {

void WarnPreference(const engine::PreferenceStore& p, const char* key, const std::string& expected,
                    const std::string& fallback) {
    std::string shown = p.GetString(key);
    // Text over 40 characters is cut to 37 plus three dots, 40 again, so a damaged value cannot
    // flood the log.
    if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
    engine::Log::Warning("preferences file " + p.path() + ": \"" + key + "\" holds \"" + shown + "\", not " +
                         expected + "; using " + fallback);
}

// A value of the wrong kind or out of range (a file edited by hand, a damaged write of another
// program) goes back to its default at the start, with one line, so that nothing later meets it.
void CheckIntPreference(engine::PreferenceStore& p, const char* key, int lo, int hi, int fallback) {
    if (!p.HasKey(key)) return;
    const std::string text = p.GetString(key);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number in range. For car_color "7" passes; "7x" stops short of
    // the end, "12" exceeds 9, and empty text or a number too big for int sets ec, so these go
    // back to 0.
    if (ec == std::errc() && end == text.data() + text.size() && value >= lo && value <= hi) return;
    WarnPreference(p, key, "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi),
                   std::to_string(fallback));
    p.SetInt(key, fallback);
}

}  // namespace

void DataManager::InitializePreferenceDefaults() {
    engine::PreferenceStore& p = prefs();
    // The checks skip missing keys, and the lines below fill in only what is absent, so a valid
    // stored choice is left alone. The text preferences get a default but no check of their
    // content.
    CheckIntPreference(p, kCarColor, 0, 9, 0);
    CheckIntPreference(p, kAdCount, 0, INT_MAX, 3);
    if (!p.HasKey(kCarColor)) p.SetInt(kCarColor, 0);
    if (!p.HasKey(kAdCount)) p.SetInt(kAdCount, 3);
    if (!p.HasKey(kFirstStart)) p.SetString(kFirstStart, "true");
    if (!p.HasKey(kFirstLecture)) p.SetString(kFirstLecture, "true");
    if (!p.HasKey(kSteeringWheelPosition)) p.SetString(kSteeringWheelPosition, "left");
    if (!p.HasKey(kLanguage)) p.SetString(kLanguage, "english");
    if (!p.HasKey(kSoundMute)) p.SetString(kSoundMute, "false");
    if (!p.HasKey(kGdprConsent)) p.SetString(kGdprConsent, "yet");
}

void DataManager::InitAdmob() {
    if (engine::AdService* ads = engine::AdService::Current()) {
        ads->Initialize([](const engine::InitializationStatus*) {});
    }
}

// Fills the three ids in use from one platform's set; elsewhere they become "unused", even when
// the settings supplied ids for both phones.
void DataManager::SetAdmobId() {
    switch (engine::Platform::Current().kind()) {
        case engine::PlatformKind::Android:
            adIDSelectstageInterstitial = ad_selectstage_interstitial_android;
            adIDSelectstageBanner = ad_selectstage_banner_android;
            adIDPlaycarBanner = ad_playcar_banner_android;
            break;
        case engine::PlatformKind::IPhone:
            adIDSelectstageInterstitial = ad_selectstage_interstitial_iphone;
            adIDSelectstageBanner = ad_selectstage_banner_iphone;
            adIDPlaycarBanner = ad_playcar_banner_iphone;
            break;
        default:
            adIDSelectstageInterstitial = ad_unused;
            adIDSelectstageBanner = ad_unused;
            adIDPlaycarBanner = ad_unused;
            break;
    }
}

void DataManager::OnSceneLoaded(engine::Scene&) {
    auto& scenes = sceneObject().scene().manager();
    // The list is rebuilt at each load, so sources of the scene before drop out. Each one is held
    // by a handle with its object's token, and the handle is asked again before the source is
    // touched.
    allAudioSources.clear();
    for (engine::AudioSource* source : scenes.FindObjectsOfType<engine::AudioSource>()) {
        if (source->isActiveAndEnabled()) {
            allAudioSources.emplace_back(source, source->sceneObject().token());
        }
    }
    const bool mute = ParseBool(GetSoundMute());
    for (auto& handle : allAudioSources) {
        if (engine::AudioSource* s = handle.get()) s->SetMute(mute);
    }
    // The sources muted above are those shown now; a cue shown later in the scene (the last
    // target's, the crash) must not be heard with sound off either.
    if (engine::Mixer* mixer = engine::Mixer::Current()) mixer->SetSoundOff(mute);
}

// Looks the store up at each call, so no pointer is kept that could outlive its engine. The
// accessors built on this need a store to exist; there is no fallback value.
engine::PreferenceStore& DataManager::prefs() const {
    auto* store = engine::Engine::Current().GetService<engine::PreferenceStore>();
    assert(store && "the engine has no preference store");
    return *store;
}

void DataManager::SetCarColor(int color) {
    prefs().SetInt(kCarColor, color);
}
int DataManager::GetCarcColor() const {
    return prefs().GetInt(kCarColor);
}

// The argument is a command, not the new count: 0 resets, 1 adds one, and any other number writes
// the stored count back unchanged. From a stored 3, passing 1 gives 4, passing 0 gives 0 and
// passing 5 leaves 3.
void DataManager::SetAdCount(int num) {
    const int count = GetAdCount();
    if (num == 0) {
        prefs().SetInt(kAdCount, 0);
    } else if (num == 1) {
        // Saturates: a count stored at the top of its range must not wrap to a negative one.
        prefs().SetInt(kAdCount, count < INT_MAX ? count + 1 : count);
    } else {
        prefs().SetInt(kAdCount, count);
    }
}
int DataManager::GetAdCount() const {
    return prefs().GetInt(kAdCount);
}

void DataManager::SetFirstStart(const std::string& text) {
    prefs().SetString(kFirstStart, text);
}
std::string DataManager::GetFirstStart() const {
    return prefs().GetString(kFirstStart);
}
void DataManager::SetFirstLecture(const std::string& text) {
    prefs().SetString(kFirstLecture, text);
}
std::string DataManager::GetFirstSLecture() const {
    return prefs().GetString(kFirstLecture);
}
void DataManager::SetSteeringWheelPosition(const std::string& position) {
    prefs().SetString(kSteeringWheelPosition, position);
}
std::string DataManager::GetSteeringWheelPosition() const {
    return prefs().GetString(kSteeringWheelPosition);
}
void DataManager::SetLanguage(const std::string& language) {
    prefs().SetString(kLanguage, language);
}
std::string DataManager::GetLanguage() const {
    return prefs().GetString(kLanguage);
}
void DataManager::SetSoundMute(const std::string& text) {
    prefs().SetString(kSoundMute, text);
}
std::string DataManager::GetSoundMute() const {
    return prefs().GetString(kSoundMute);
}
// Not a preference: the game's own settings file keeps it (none in tests of single components).
void DataManager::SetKeyLegend(const std::string& text) {
    if (SettingsStore* settings = SettingsStore::Current())
        settings->SetString(SettingsStore::kKeyLegend, text);
}
std::string DataManager::GetKeyLegend() const {
    const SettingsStore* settings = SettingsStore::Current();
    return settings ? settings->GetString(SettingsStore::kKeyLegend) : "";
}
void DataManager::SetGDPRConsent(const std::string& text) {
    prefs().SetString(kGdprConsent, text);
}
std::string DataManager::GetGDPRConsent() const {
    return prefs().GetString(kGdprConsent);
}

int DataManager::GetFontIndex() const {
    return FontIndexOf(GetLanguage());
}

// Park stops the car at once, without braking, and a gear outside the four leaves the speed as it
// is. SpeedLaw::Next makes the same choice by gear, so a change to the gear rules has to be made
// in both places.
void DataManager::SetSpeed() {
    if (gearPos == "p") {
        speed = 0;
    } else if (gearPos == "r") {
        SetGearRSpeed();
    } else if (gearPos == "n") {
        SetGearNSpeed();
    } else if (gearPos == "d") {
        SetGearDSpeed();
    }
}

// The values reach SpeedLaw's members by position, and all are float, so a swapped pair would
// compile and quietly change the driving. Built anew for each call, the law takes up a changed
// accelMaxSpeed at once.
SpeedLaw DataManager::speedLaw() const {
    return {accelAcceleration, accelMaxSpeed, creepAcceleration, creepMaxSpeed, breakAcceleration};
}

void DataManager::SetGearDSpeed() {
    speed = speedLaw().Drive(speed, accelPedal, breakPedal, engine::Time::deltaTime());
}

void DataManager::SetGearRSpeed() {
    speed = speedLaw().Reverse(speed, accelPedal, breakPedal, engine::Time::deltaTime());
}

void DataManager::SetGearNSpeed() {
    speed = speedLaw().Neutral(speed, accelPedal, breakPedal, engine::Time::deltaTime());
}

// Each entry is a pair that starts with a string, which is why nlohmann::json builds an object;
// one entry of another shape would turn the whole into an array. The audio sources appear only as
// a count, the consent object as its path.
nlohmann::json DataManager::ToJson() const {
    return {
        {"prevSourceOption", prevSourceOption},
        {"prevSourceSelecStage", prevSourceSelecStage},
        {"satageNow", satageNow},
        {"gearPos", gearPos},
        {"selectStageLoadingText", selectStageLoadingText},
        {"accelPedal", accelPedal},
        {"breakPedal", breakPedal},
        {"isGameOver", isGameOver},
        {"handleAngle", handleAngle},
        {"speed", speed},
        {"accelAcceleration", accelAcceleration},
        {"accelMaxSpeed", accelMaxSpeed},
        {"creepAcceleration", creepAcceleration},
        {"creepMaxSpeed", creepMaxSpeed},
        {"breakAcceleration", breakAcceleration},
        {"countDownNow", countDownNow},
        {"isLoadSelectLectureScene", isLoadSelectLectureScene},
        {"clearStage", clearStage},
        {"countDownEnd", countDownEnd},
        {"allAudioSources", allAudioSources.size()},
        {"adIDSelectstageInterstitial", adIDSelectstageInterstitial},
        {"adIDSelectstageBanner", adIDSelectstageBanner},
        {"adIDPlaycarBanner", adIDPlaycarBanner},
        {"GDPRCosentObject", GDPRCosentObject ? GDPRCosentObject->Path() : ""},
    };
}

}  // namespace game
