/*
 * Tests how the JSON settings of the ad and consent services are read. Parse gives a usable
 * ServiceSettings for every text tried here: what is missing or bad falls back to defaults, and
 * problems go to the log under the name passed as its second argument. The lookups by unit fall
 * back in turn from the unit's own entry to the default one.
 */
#include <gtest/gtest.h>

#include <string>

#include "../../../support/LogCapture.h"
#include "engine/services/ServiceSettings.h"

namespace {

using engine::ServiceSettings;

TEST(ServiceSettingsTest, ReadsEveryFieldOfTheFile) {
    const ServiceSettings s = ServiceSettings::Parse(R"({
        "unitIds": {"android": {"selectstageBanner": "a-ban"}, "iphone": {"playcarBanner": "t-ban"}},
        "consent": {"required": false, "updateError": "down", "formError": null, "latencySeconds": 1.5},
        "ads": {"latencySeconds": 0.7, "default": {"fill": false, "showError": "broken"},
                "units": {"good": {"fill": true, "latencySeconds": 0, "showError": null}}}})",
                                                     "test");
    EXPECT_EQ(s.UnitId("android", "selectstageBanner"), "a-ban");
    // Only the iphone section names this banner. A missing name and a missing platform both give
    // "unused", not an error.
    EXPECT_EQ(s.UnitId("android", "playcarBanner"), "unused");
    EXPECT_EQ(s.UnitId("other", "playcarBanner"), "unused");
    EXPECT_FALSE(s.consentRequired);
    EXPECT_EQ(s.consentUpdateError, "down");
    EXPECT_FALSE(s.consentFormError);
    EXPECT_DOUBLE_EQ(s.consentLatencySeconds, 1.5);
    EXPECT_FALSE(s.FillFor("any"));
    EXPECT_TRUE(s.FillFor("good"));
    EXPECT_DOUBLE_EQ(s.LatencyFor("any"), 0.7);
    // A latency of 0 is a value in its own right and does not fall back to the general 0.7.
    EXPECT_DOUBLE_EQ(s.LatencyFor("good"), 0);
    EXPECT_EQ(s.ShowErrorFor("any"), "broken");
    EXPECT_EQ(s.ShowErrorFor("good"), "broken") << "a null error takes the default";
}

// A bad field costs only that field, with one warning naming it.
TEST(ServiceSettingsTest, BadFieldsKeepTheirDefaultsAndAreNamed) {
    struct Case {
        const char* json;
        const char* field;
    };
    for (Case c : {Case{R"({"consent": {"required": "yes"}})", "consent.required"},
                   Case{R"({"consent": {"updateError": 5}})", "consent.updateError"},
                   Case{R"({"ads": {"latencySeconds": -1}})", "ads.latencySeconds"},
                   Case{R"({"ads": {"latencySeconds": 1e9}})", "ads.latencySeconds"},
                   Case{R"({"ads": {"latencySeconds": "fast"}})", "ads.latencySeconds"},
                   Case{R"({"ads": {"units": {"u": {"fill": 1}}}})", "ads.units.u.fill"},
                   Case{R"({"ads": {"units": {"u": []}}})", "ads.units.u"},
                   Case{R"({"unitIds": {"android": {"playcarBanner": 7}}})", "unitIds.android.playcarBanner"},
                   Case{R"({"unitIds": []})", "unitIds"}}) {
        // Made afresh for each case, so the count of 1 covers this parse alone.
        testsupport::LogCapture log;
        const ServiceSettings s = ServiceSettings::Parse(c.json, "services.json");
        EXPECT_EQ(log.CountWith({"services.json", c.field}), 1u) << c.json;
        EXPECT_TRUE(s.consentRequired);
        // The default latency, also where the bad value was -1 or 1e9: out-of-range numbers are
        // dropped, not clamped.
        EXPECT_DOUBLE_EQ(s.adLatencySeconds, 0.3);
        EXPECT_TRUE(s.FillFor("u"));
        EXPECT_EQ(s.UnitId("android", "playcarBanner"), "unused");
    }
}

TEST(ServiceSettingsTest, DamagedDeepOrHugeFilesGiveTheDefaults) {
    std::string deep;
    // Nesting this deep could exhaust the stack of a parser that recurses without a limit.
    for (int i = 0; i < 100000; ++i) deep += "[";
    // "[1, 2]" is valid JSON but no object, and the last text is well formed but over 70000 bytes
    // long; both count as unusable as a whole.
    for (const std::string& text : {std::string("{\"consent\": "), std::string("[1, 2]"), deep,
                                    "{\"ads\": {\"x\": \"" + std::string(70000, 'a') + "\"}}"}) {
        testsupport::LogCapture log;
        const ServiceSettings s = ServiceSettings::Parse(text, "services.json");
        EXPECT_EQ(log.CountWith("services.json"), 1u);
        EXPECT_TRUE(s.consentRequired);
        EXPECT_TRUE(s.unitIds.empty());
    }
}

}  // namespace
