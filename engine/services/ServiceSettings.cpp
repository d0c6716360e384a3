#include "engine/services/ServiceSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::optional<std::string> ErrorField(const nlohmann::json& obj, const char* key) {
    if (!obj.contains(key) || obj[key].is_null()) return std::nullopt;
    if (obj[key].is_string()) return obj[key].get<std::string>();
    return obj[key].dump();
}

}  // namespace

std::string ServiceSettings::UnitId(const std::string& platform, const std::string& placement) const {
    auto p = unitIds.find(platform);
    if (p == unitIds.end()) return "unused";
    auto u = p->second.find(placement);
    return u == p->second.end() || u->second.empty() ? "unused" : u->second;
}

ServiceSettings ServiceSettings::Parse(const std::string& jsonText, const std::string& sourceName) {
    ServiceSettings s;
    nlohmann::json j = nlohmann::json::parse(jsonText, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Warning("service settings " + sourceName + " are damaged; using defaults");
        return s;
    }
    if (j.contains("unitIds") && j["unitIds"].is_object()) {
        for (auto& [platform, ids] : j["unitIds"].items()) {
            if (!ids.is_object()) continue;
            for (auto& [placement, id] : ids.items()) {
                if (id.is_string()) s.unitIds[platform][placement] = id.get<std::string>();
            }
        }
    }
    if (j.contains("consent") && j["consent"].is_object()) {
        const auto& c = j["consent"];
        s.consentRequired = c.value("required", true);
        s.consentUpdateError = ErrorField(c, "updateError");
        s.consentFormError = ErrorField(c, "formError");
    }
    if (j.contains("ads") && j["ads"].is_object()) {
        const auto& a = j["ads"];
        if (a.contains("latencySeconds") && a["latencySeconds"].is_number()) {
            s.adLatencySeconds = a["latencySeconds"].get<double>();
        }
        if (a.contains("default") && a["default"].is_object()) {
            s.adDefaultFill = a["default"].value("fill", true);
            s.adDefaultShowError = ErrorField(a["default"], "showError");
        }
        if (a.contains("units") && a["units"].is_object()) {
            for (auto& [unit, cfg] : a["units"].items()) {
                if (cfg.is_object() && cfg.contains("fill") && cfg["fill"].is_boolean()) {
                    s.unitFill[unit] = cfg["fill"].get<bool>();
                }
            }
        }
    }
    return s;
}

ServiceSettings ServiceSettings::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning("service settings " + path + " not found; using defaults");
        return {};
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), path);
}

}  // namespace engine
