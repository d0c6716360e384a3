/*
 * Turns a JSON settings file into a ServiceSettings and answers lookups on it. Load reads the file
 * and hands its text to Parse, which starts from a default-constructed value and overwrites a
 * field only when the file holds a usable one. FieldReader does the type and range checks, so one
 * bad field costs just that field. The lookups try the entry of the unit first and then fall back
 * to the values shared by all ads.
 */
#include "engine/services/ServiceSettings.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/platform/InputFile.h"

namespace engine {
namespace {

using nlohmann::json;

// Reads the fields of one file, warning once per bad field with the file and the field named.
class FieldReader {
public:
    explicit FieldReader(std::string source) : source_(std::move(source)) {}

    // Only logs. The default survives because the callers return without writing to their output.
    void Warn(const std::string& field, const std::string& what) const {
        Log::Warning("service settings " + source_ + ": " + field + " " + what + "; using the default");
    }

    // A missing key is normal and gives null silently; a key of the wrong type gives null with a
    // warning. Callers skip the whole section either way.
    const json* Object(const json& parent, const char* key, const std::string& field) const {
        if (!parent.contains(key)) return nullptr;
        const json& v = parent[key];
        if (!v.is_object()) {
            Warn(field, "is not an object");
            return nullptr;
        }
        return &v;
    }

    void Bool(const json& parent, const char* key, const std::string& field, bool& out) const {
        if (!parent.contains(key)) return;
        if (!parent[key].is_boolean()) return Warn(field, "is not true or false");
        out = parent[key].get<bool>();
    }
    // For per-unit fields: an output left empty means "not set", which FillFor tells apart from an
    // explicit false.
    void Bool(const json& parent, const char* key, const std::string& field, std::optional<bool>& out) const {
        if (!parent.contains(key)) return;
        if (!parent[key].is_boolean()) return Warn(field, "is not true or false");
        out = parent[key].get<bool>();
    }

    // An error field holds the error's text, or null for "no error".
    void Error(const json& parent, const char* key, const std::string& field,
               std::optional<std::string>& out) const {
        if (!parent.contains(key) || parent[key].is_null()) return;
        if (!parent[key].is_string()) return Warn(field, "is neither a text nor null");
        out = parent[key].get<std::string>();
    }

    // T is double for the shared latencies and std::optional<double> for a unit's own, where a
    // rejected value leaves the field empty.
    template <class T>
    void Latency(const json& parent, const char* key, const std::string& field, T& out) const {
        if (!parent.contains(key)) return;
        const json& v = parent[key];
        if (!v.is_number()) return Warn(field, "is not a number");
        const double s = v.get<double>();
        // Both ends are allowed: 0 and 30 pass, while 31 is refused and logged as "is 31, outside
        // 0 to 30 seconds".
        if (!std::isfinite(s) || s < 0 || s > ServiceSettings::kMaxLatencySeconds) {
            return Warn(field, "is " + v.dump() + ", outside 0 to " +
                                   std::to_string(static_cast<int>(ServiceSettings::kMaxLatencySeconds)) +
                                   " seconds");
        }
        out = s;
    }

private:
    std::string source_;
};

}  // namespace

// An id that is present but empty counts as missing, so the caller never gets an empty string.
std::string ServiceSettings::UnitId(const std::string& platform, const std::string& placement) const {
    auto p = unitIds.find(platform);
    if (p == unitIds.end()) return "unused";
    auto u = p->second.find(placement);
    return u == p->second.end() || u->second.empty() ? "unused" : u->second;
}

// The test is whether the unit sets a fill, not whether it is true: a unit with fill false gives
// false even when adDefaultFill is true, and an unlisted unit gives adDefaultFill.
bool ServiceSettings::FillFor(const std::string& unitId) const {
    auto it = units.find(unitId);
    return it != units.end() && it->second.fill ? *it->second.fill : adDefaultFill;
}

// An explicit 0 counts as set, so a unit can answer without added delay while the others wait
// adLatencySeconds.
double ServiceSettings::LatencyFor(const std::string& unitId) const {
    auto it = units.find(unitId);
    return it != units.end() && it->second.latencySeconds ? *it->second.latencySeconds : adLatencySeconds;
}

std::optional<std::string> ServiceSettings::ShowErrorFor(const std::string& unitId) const {
    auto it = units.find(unitId);
    return it != units.end() && it->second.showError ? it->second.showError : adDefaultShowError;
}

ServiceSettings ServiceSettings::Parse(const std::string& jsonText, const std::string& sourceName) {
    ServiceSettings s;
    // Load has already capped the file, but Parse is public and can be given text from elsewhere.
    if (jsonText.size() > kMaxFileBytes) {
        Log::Warning("service settings " + sourceName + " are larger than " + std::to_string(kMaxFileBytes) +
                     " bytes; using defaults");
        return s;
    }
    // Settings files are a few levels deep; anything deeper is damage.
    std::string error;
    const std::optional<json> parsed = JsonInput::Parse(jsonText, error, {8, kMaxFileBytes});
    // Valid JSON can still be an array or a bare number, on which the key lookups below would not
    // work; it is refused here with its own message.
    if (!parsed || !parsed->is_object()) {
        Log::Warning("service settings " + sourceName + " are damaged (" +
                     (parsed ? std::string("not a JSON object") : error) + "); using defaults");
        return s;
    }
    // The pointers Object returns point into this parsed document, so it has to outlive all the
    // reading below.
    const json& j = *parsed;
    const FieldReader r(sourceName);
    if (const json* ids = r.Object(j, "unitIds", "unitIds")) {
        for (auto& [platform, placements] : ids->items()) {
            if (!placements.is_object()) {
                r.Warn("unitIds." + platform, "is not an object");
                continue;
            }
            for (auto& [placement, id] : placements.items()) {
                if (id.is_string()) {
                    // The platform's map is created by its first valid id. A platform with none
                    // gets no entry, and UnitId answers "unused" for it.
                    s.unitIds[platform][placement] = id.get<std::string>();
                } else {
                    r.Warn("unitIds." + platform + "." + placement, "is not a text");
                }
            }
        }
    }
    if (const json* c = r.Object(j, "consent", "consent")) {
        r.Bool(*c, "required", "consent.required", s.consentRequired);
        r.Error(*c, "updateError", "consent.updateError", s.consentUpdateError);
        r.Error(*c, "formError", "consent.formError", s.consentFormError);
        r.Latency(*c, "latencySeconds", "consent.latencySeconds", s.consentLatencySeconds);
    }
    if (const json* a = r.Object(j, "ads", "ads")) {
        // The shared latency sits directly under "ads", while the shared fill and show error sit
        // under "ads.default".
        r.Latency(*a, "latencySeconds", "ads.latencySeconds", s.adLatencySeconds);
        if (const json* d = r.Object(*a, "default", "ads.default")) {
            r.Bool(*d, "fill", "ads.default.fill", s.adDefaultFill);
            r.Error(*d, "showError", "ads.default.showError", s.adDefaultShowError);
        }
        if (const json* units = r.Object(*a, "units", "ads.units")) {
            for (auto& [unit, cfg] : units->items()) {
                const std::string field = "ads.units." + unit;
                if (!cfg.is_object()) {
                    r.Warn(field, "is not an object");
                    continue;
                }
                // Each unit starts with all fields empty. For {"fill": false, "latencySeconds":
                // 45} the fill is kept, the latency is warned about and stays empty, and
                // LatencyFor then returns adLatencySeconds.
                UnitBehaviour b;
                r.Bool(cfg, "fill", field + ".fill", b.fill);
                r.Error(cfg, "showError", field + ".showError", b.showError);
                r.Latency(cfg, "latencySeconds", field + ".latencySeconds", b.latencySeconds);
                s.units[unit] = b;
            }
        }
    }
    return s;
}

ServiceSettings ServiceSettings::Load(const std::string& path) {
    // Regular files only, up to the cap: a FIFO named by --services must not block the start.
    std::string error;
    std::optional<std::string> text = InputFile::Read(path, kMaxFileBytes, error);
    if (!text) {
        // A file that cannot be read is not fatal: the caller gets the same defaults as for
        // damaged text.
        Log::Warning("service settings " + path + ": " + error + "; using defaults");
        return {};
    }
    return Parse(*text, path);
}

}  // namespace engine
