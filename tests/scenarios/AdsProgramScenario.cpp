// The real program with the ad and consent settings given on its command line (--platform,
// --network, --services), read back from its state dumps and its log.

#include <string>

#include "tests/scenarios/ScenarioRunner.h"

namespace {

// Each test writes the settings it needs, runs the program to its end through Headless, then
// checks the exit status along with the dumped ids or the printed text.
struct AdsProgram : scenario::Run {};

TEST_F(AdsProgram, UnitIdsComeFromTheServicesFilePerPlatform) {
    WriteFile("services.json", R"({"unitIds": {
        "android": {"selectstageInterstitial": "a-int", "selectstageBanner": "a-ban", "playcarBanner": "a-car"},
        "iphone": {"selectstageInterstitial": "t-int", "selectstageBanner": "t-ban", "playcarBanner": "t-ban"}}})");
    struct Case {
        const char* platform;
        const char* interstitial;
        const char* banner;
        const char* car;
    };
    // The android ids all differ, so two swapped placements would fail here; iphone shares "t-ban"
    // between both banners. "other" has no entry in the file and must still get "unused" three
    // times.
    for (Case c : {Case{"android", "a-int", "a-ban", "a-car"}, Case{"iphone", "t-int", "t-ban", "t-ban"},
                   Case{"other", "unused", "unused", "unused"}}) {
        SCOPED_TRACE(c.platform);
        const Result r = Headless(
            std::string("--platform ") + c.platform + " --network off --services " + Path("services.json") +
            " --scene PlayCar --stage 2_1 --seconds 0.5 --dump-state " + Path("dump.json"));
        // Stops the whole test on a failed run, because dump.json is reused and could still hold
        // the previous platform's ids.
        ASSERT_EQ(r.status, 0) << r.output;
        const nlohmann::json dump = ReadJson("dump.json");
        EXPECT_EQ(dump["dataManager"]["adIDSelectstageInterstitial"], c.interstitial);
        EXPECT_EQ(dump["dataManager"]["adIDSelectstageBanner"], c.banner);
        EXPECT_EQ(dump["dataManager"]["adIDPlaycarBanner"], c.car);
    }
}

TEST_F(AdsProgram, MissingOrDamagedServicesFileIsReported) {
    // Nothing writes nothing.json, so the run must end with status 2 and name the option.
    Result r = Headless("--services " + Path("nothing.json") + " --seconds 0.2");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("--services"), std::string::npos) << r.output;
    // Well-formed JSON with text where a number belongs: the run reports the key yet still ends
    // with status 0.
    WriteFile("bad.json", "{\"ads\": {\"latencySeconds\": \"soon\"}}");
    r = Headless("--services " + Path("bad.json") + " --platform android --network off --seconds 0.3");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("ads.latencySeconds is not a number"), std::string::npos) << r.output;
}

}  // namespace
