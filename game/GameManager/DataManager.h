#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/GameManager/SpeedLaw.h"

namespace engine {
class AudioSource;
class PreferenceStore;
class Scene;
class SceneObject;
}  // namespace engine

namespace game {

// The one long-lived game state: the driving state that the car, the controls and the stage flow
// share through its fields, the player's stored choices behind the accessor pairs, and the ad
// unit ids picked at start-up. It survives every scene load.
class DataManager : public engine::Component {
public:
    DataManager();
    ~DataManager() override;

    // The live state object; made on demand (and then it runs the same start-up).
    static DataManager* Instance();

    engine::SceneObject* GDPRCosentObject = nullptr;
    std::string prevSourceOption = "start";
    std::string prevSourceSelecStage = "mainMenu";
    std::string satageNow = "free_parking";
    std::string gearPos = "p";
    std::string selectStageLoadingText = "Loading";
    bool accelPedal = false;
    bool breakPedal = false;
    bool isGameOver = false;
    float handleAngle = 0;
    float speed = 0;

private:
    float accelAcceleration = kGameSpeedLaw.accelAcceleration;
    float creepAcceleration = kGameSpeedLaw.creepAcceleration;
    float breakAcceleration = kGameSpeedLaw.breakAcceleration;

public:
    float accelMaxSpeed = kGameSpeedLaw.accelMaxSpeed;

private:
    float creepMaxSpeed = kGameSpeedLaw.creepMaxSpeed;

public:
    bool countDownNow = false;
    bool isLoadSelectLectureScene = true;
    bool clearStage = false;
    bool countDownEnd = false;

private:
    std::vector<engine::Handle<engine::AudioSource>> allAudioSources;

public:
    std::string adIDSelectstageInterstitial;
    std::string adIDSelectstageBanner;
    std::string adIDPlaycarBanner;

    // Ad unit ids per placement and platform. The production and test ids are settings
    // (data/services.json), read when the state object is made.
    static inline const std::string ad_unused = "unused";
    std::string ad_selectstage_interstitial_android = ad_unused;
    std::string ad_selectstage_banner_android = ad_unused;
    std::string ad_playcar_banner_android = ad_unused;
    std::string ad_selectstage_interstitial_iphone = ad_unused;
    std::string ad_selectstage_banner_iphone = ad_unused;
    std::string ad_playcar_banner_iphone = ad_unused;

    // Stored choices.
    void SetCarColor(int color);
    int GetCarcColor() const;
    void SetAdCount(int num);
    int GetAdCount() const;
    void SetFirstStart(const std::string& text);
    std::string GetFirstStart() const;
    void SetFirstLecture(const std::string& text);
    std::string GetFirstSLecture() const;
    void SetSteeringWheelPosition(const std::string& position);
    std::string GetSteeringWheelPosition() const;
    void SetLanguage(const std::string& language);
    std::string GetLanguage() const;
    void SetSoundMute(const std::string& text);
    std::string GetSoundMute() const;
    void SetGDPRConsent(const std::string& text);
    std::string GetGDPRConsent() const;
    // Whether the desktop key list shows when driving starts: "true", "false", or empty before
    // the first drive (no default is written for it). Kept in the game's settings file beside the
    // preferences, not among them.
    void SetKeyLegend(const std::string& text);
    std::string GetKeyLegend() const;

    void InitializePreferenceDefaults();

    // The speed model (the laws of SpeedLaw on these fields); the car runs SetSpeed once per frame.
    void SetSpeed();
    void SetGearRSpeed();
    void SetGearNSpeed();
    void SetGearDSpeed();

    int GetFontIndex() const;

    // Every field by name, for state dumps.
    nlohmann::json ToJson() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void InitAdmob();
    void SetAdmobId();
    void OnSceneLoaded(engine::Scene& scene);
    SpeedLaw speedLaw() const;
    engine::PreferenceStore& prefs() const;

    static inline DataManager* _instance = nullptr;
    int sceneLoadedHandlerId_ = 0;
};

}  // namespace game
