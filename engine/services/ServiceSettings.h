#pragma once

#include <map>
#include <optional>
#include <string>

namespace engine {

// Settings of the ad and consent services: data/services.json or the file --services names.
// The ad unit ids live here, not in the code.
struct ServiceSettings {
    // platform ("android", "iphone") -> placement ("selectstageInterstitial", ...) -> unit id
    std::map<std::string, std::map<std::string, std::string>> unitIds;
    bool consentRequired = true;
    std::optional<std::string> consentUpdateError;
    std::optional<std::string> consentFormError;
    double adLatencySeconds = 0.3;
    bool adDefaultFill = true;
    std::optional<std::string> adDefaultShowError;
    std::map<std::string, bool> unitFill;

    // "unused" when the platform or placement has no id.
    std::string UnitId(const std::string& platform, const std::string& placement) const;

    // A missing or damaged file logs one warning naming it and gives the defaults.
    static ServiceSettings Load(const std::string& path);
    static ServiceSettings Parse(const std::string& jsonText, const std::string& sourceName);
};

}  // namespace engine
