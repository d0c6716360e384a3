#pragma once

#include <map>
#include <optional>
#include <string>

namespace engine {

// Settings of the ad and consent services: data/services.json or the file --services names.
// The ad unit ids live here, not in the code; so does how the house-ad service behaves for each
// unit (fill, latency, a failure to show), so that every ad path can be played here.
struct ServiceSettings {
    // What the house-ad service does for one unit id; an empty field takes the default.
    struct UnitBehaviour {
        std::optional<bool> fill;
        std::optional<std::string> showError;
        std::optional<double> latencySeconds;
    };

    // platform ("android", "iphone") -> placement ("selectstageInterstitial", ...) -> unit id
    std::map<std::string, std::map<std::string, std::string>> unitIds;
    bool consentRequired = true;
    std::optional<std::string> consentUpdateError;
    std::optional<std::string> consentFormError;
    double consentLatencySeconds = 0.2;
    double adLatencySeconds = 0.3;
    bool adDefaultFill = true;
    std::optional<std::string> adDefaultShowError;
    std::map<std::string, UnitBehaviour> units;

    // A file larger than this is not read.
    static constexpr size_t kMaxFileBytes = 64 * 1024;
    // Latencies are kept within this, so a typing slip cannot stall a screen for hours.
    static constexpr double kMaxLatencySeconds = 30.0;

    // "unused" when the platform or placement has no id.
    std::string UnitId(const std::string& platform, const std::string& placement) const;
    bool FillFor(const std::string& unitId) const;
    double LatencyFor(const std::string& unitId) const;
    std::optional<std::string> ShowErrorFor(const std::string& unitId) const;

    // A missing or damaged file logs one warning naming it and gives the defaults; a field of
    // the wrong type or out of range logs one warning naming the field and keeps its default.
    static ServiceSettings Load(const std::string& path);
    static ServiceSettings Parse(const std::string& jsonText, const std::string& sourceName);
};

}  // namespace engine
