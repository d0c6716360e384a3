/*
 * Tests how ads are initialised, loaded, shown and taken away, for full-screen ads and banners.
 * Each test builds the service with MakeAds, usually from a JSON settings text, then steps the
 * game clock with Frames, because answers and events are delivered between frames and not inside
 * the call that causes them. The FullScreen and Banner fixtures attach counters to the events, so
 * a test can tell one delivery from none or two. Screen content is checked by looking up objects
 * by name and clicking them.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "ServicesFixture.h"
#include "engine/services/BannerView.h"
#include "engine/services/InterstitialAd.h"
#include "engine/ui/RectTransform.h"

namespace {

using engine::AdError;
using servicetest::ServicesFixture;

struct AdServiceTest : ServicesFixture {};

TEST_F(AdServiceTest, InitialiseAnswersEachCallOnceOnALaterFrame) {
    MakeAds();
    int answers = 0;
    ads->Initialize([&](const engine::InitializationStatus* s) {
        ++answers;
        EXPECT_NE(s, nullptr);
    });
    EXPECT_EQ(answers, 0) << "never inside the call";
    Frames(1);
    EXPECT_EQ(answers, 1);
    ads->Initialize([&](const engine::InitializationStatus*) { ++answers; });  // again: harmless
    ads->Initialize(nullptr);
    Frames(5);
    // Two callbacks were given and each ran once; the null one counts as a call but has nothing to
    // answer, hence 2 answers for 3 calls.
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(ads->initializeCalls(), 3);
    EXPECT_TRUE(ads->initialized());
}

// Each case: the unit, what the settings say, and the answer the load must give.
TEST_F(AdServiceTest, FullScreenLoadAnswersOnceAtItsLatencyOnTheGameClock) {
    // The message part is looked at only when an error code is expected.
    struct Case {
        const char* unit;
        bool network;
        std::optional<int> errorCode;  // none: an ad
        const char* messagePart;
        double latency;
    };
    // "house-int" has no entry in the settings, so it takes the general 0.5 s and gets an ad;
    // "slow-unit" overrides that with 1.2 s. Failures keep the same latency as successes.
    const std::array cases{
        Case{"house-int", true, std::nullopt, "", 0.5},
        Case{"unused", true, AdError::InvalidRequest, "\"unused\"", 0.5},
        Case{"empty-unit", true, AdError::NoFill, "no ad to show", 0.5},
        Case{"house-int", false, AdError::NetworkError, "network", 0.5},
        Case{"slow-unit", true, std::nullopt, "", 1.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + (c.network ? "" : " offline"));
        MakeAds(R"({"ads": {"latencySeconds": 0.5, "units": {"empty-unit": {"fill": false},
                    "slow-unit": {"latencySeconds": 1.2}}}})");
        // Set anew in each round, so the offline case does not spill into the one after it.
        platform.ForceNetwork(c.network);
        int answers = 0;
        std::shared_ptr<engine::InterstitialAd> got;
        std::optional<AdError> error;
        double answeredAt = -1;
        const double start = Now();
        engine::InterstitialAd::Load(c.unit, {},
                                     [&](std::shared_ptr<engine::InterstitialAd> ad, const AdError* e) {
                                         ++answers;
                                         got = std::move(ad);
                                         // Copied, because the test reads the error long after the
                                         // callback has returned.
                                         if (e) error = *e;
                                         answeredAt = Now();
                                     });
        // Rounds down and takes one more frame off, which stops short of the latency: with a step
        // of 0.1 s, 0.5 s would be 4 frames.
        Frames(static_cast<int>(c.latency / kDt) - 1);
        EXPECT_EQ(answers, 0) << "not before its latency";
        // Far more frames than the answer needs, so that a second answer would show up too.
        Frames(30);
        ASSERT_EQ(answers, 1);
        // Answers arrive on frame boundaries and may be up to one step late; the small extra
        // absorbs rounding in the clock.
        EXPECT_NEAR(answeredAt - start, c.latency, kDt + 1e-6);
        if (c.errorCode) {
            EXPECT_EQ(got, nullptr);
            ASSERT_TRUE(error);
            EXPECT_EQ(error->code, *c.errorCode);
            EXPECT_NE(error->ToString().find(c.messagePart), std::string::npos) << error->ToString();
        } else {
            ASSERT_NE(got, nullptr);
            EXPECT_FALSE(error);
            EXPECT_NE(got->GetResponseInfo()->ToString().find(c.unit), std::string::npos);
        }
        // Ends this round's service, so the next MakeAds starts from none with its settings.
        ads.reset();
    }
    platform.ForceNetwork(std::nullopt);
}

TEST_F(AdServiceTest, LoadWithoutServiceOrCallbackThrows) {
    // No MakeAds has run yet, so there is no service to load from. Both misuses throw inside the
    // call and do not come back as an AdError.
    EXPECT_THROW(engine::InterstitialAd::Load("x", {}, [](auto, auto) {}), std::logic_error);
    MakeAds();
    EXPECT_THROW(engine::InterstitialAd::Load("x", {}, nullptr), std::logic_error);
}

// LoadAd must come first in each test: it makes the service, waits for the ad and only then
// attaches the counters, so they see just what happens from Show onwards.
struct FullScreen : AdServiceTest {
    std::shared_ptr<engine::InterstitialAd> ad;
    int opened = 0, closed = 0, failed = 0;
    std::optional<AdError> failure;

    void LoadAd(const std::string& settings = "{}") {
        MakeAds(settings);
        engine::InterstitialAd::Load("unit", {}, [this](auto a, const AdError*) { ad = std::move(a); });
        Frames(10);
        // Leaves only LoadAd when it fails; it also guards the event lines below from a null ad.
        ASSERT_NE(ad, nullptr);
        ad->OnAdFullScreenContentOpened += [this] { ++opened; };
        ad->OnAdFullScreenContentClosed += [this] { ++closed; };
        ad->OnAdFullScreenContentFailed += [this](const AdError& e) {
            ++failed;
            failure = e;
        };
    }
};

TEST_F(FullScreen, ShownAdCoversTheScreenAndClosingRaisesClosedOnce) {
    LoadAd();
    ad->Show();
    // The ad counts as showing as soon as Show returns, whereas the opened event needs a frame.
    ASSERT_TRUE(ad->showing());
    engine::SceneObject* close = Find("InterstitialAd.Close");
    ASSERT_NE(close, nullptr);
    auto* backdrop = Find("InterstitialAd/Backdrop")->GetComponent<engine::RectTransform>();
    EXPECT_EQ(backdrop->screenRect().width, 2636);
    EXPECT_EQ(backdrop->screenRect().height, 1080);
    Frames(1);
    EXPECT_EQ(opened, 1);
    Click("InterstitialAd.Close");
    Click("InterstitialAd.Close");  // a second tap on the way out changes nothing
    EXPECT_EQ(closed, 0) << "events come between frames";
    Frames(3);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(Find("InterstitialAd"), nullptr);
    ad->Show();  // shown once only
    Frames(2);
    // A second Show does not throw; the refusal comes as a failed event, and this is the first one
    // of the test.
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(failure->code, AdError::AlreadyShown);
}

TEST_F(FullScreen, ShowFailureFromTheSettingsRaisesFailedOnceAndShowsNothing) {
    // "unit" has no entry of its own, so the default one applies. The error concerns showing only:
    // LoadAd still gets its ad.
    LoadAd(R"({"ads": {"default": {"showError": "the ad's video could not be played"}}})");
    ad->Show();
    EXPECT_EQ(Find("InterstitialAd"), nullptr);
    Frames(3);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(failure->message, "the ad's video could not be played");
}

TEST_F(FullScreen, DestroyedWhileShowingLeavesTheScreenAndStaysSilent) {
    LoadAd();
    ad->Show();
    // The click leaves a closed event waiting for the next frame, and Destroy has to withdraw it.
    Click("InterstitialAd.Close");
    ad->Destroy();  // before the closed event is delivered
    Frames(3);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(Find("InterstitialAd"), nullptr);
}

TEST_F(FullScreen, LeavingTheSceneTakesTheAdWithIt) {
    LoadAd();
    ad->Show();
    eng->scenes().LoadSceneNow("Other");
    // No frame runs between the scene change and these checks, so the ad must go within the change
    // itself.
    EXPECT_FALSE(ad->showing());
    EXPECT_EQ(Find("InterstitialAd.Close"), nullptr);
}

// Make only creates the view and hooks up the counters; the test starts loading itself. Calling
// Make again replaces the view but keeps the counts.
struct Banner : AdServiceTest {
    int loaded = 0, failed = 0;
    std::optional<AdError> failure;
    std::shared_ptr<engine::BannerView> view;

    void Make(const std::string& unit) {
        view = std::make_shared<engine::BannerView>(
            unit,
            engine::AdSize::GetLandscapeAnchoredAdaptiveBannerAdSizeWithWidth(engine::AdSize::FullWidth),
            engine::AdPosition::Top);
        view->OnBannerAdLoaded += [this] { ++loaded; };
        view->OnBannerAdLoadFailed += [this](const AdError& e) {
            ++failed;
            failure = e;
        };
    }
};

TEST_F(Banner, LoadedBannerSpansTheTopOfTheScreen) {
    MakeAds(R"({"ads": {"latencySeconds": 0.3}})");
    Make("house-banner");
    view->LoadAd({});
    // Two frames end before the 0.3 s latency and the three after them pass it.
    Frames(2);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(view->viewObject(), nullptr) << "nothing shown before it has loaded";
    Frames(3);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(failed, 0);
    ASSERT_NE(view->viewObject(), nullptr);
    const engine::Rect r = Find("BannerAd/View")->GetComponent<engine::RectTransform>()->screenRect();
    EXPECT_FLOAT_EQ(r.x, 0);
    EXPECT_FLOAT_EQ(r.width, 2636);
    // Screen y points up, so the banner touches the top when its bottom edge plus its height is
    // 1080: 972 + 108.
    EXPECT_FLOAT_EQ(r.y + r.height, 1080);
    EXPECT_FLOAT_EQ(r.height, 108);
    view->Destroy();
    // Destroy hides the object immediately but it can still be found until the next frame has
    // removed it.
    EXPECT_FALSE(Find("BannerAd")->activeSelf()) << "off the screen at once";
    Frames(1);
    EXPECT_EQ(Find("BannerAd"), nullptr);
}

TEST_F(Banner, UnusedUnitFailsOnceAndShowsNothing) {
    MakeAds();
    Make("unused");
    view->LoadAd({});
    Frames(10);
    EXPECT_EQ(loaded, 0);
    ASSERT_EQ(failed, 1);
    EXPECT_EQ(failure->code, AdError::InvalidRequest);
    EXPECT_NE(failure->message.find("unused"), std::string::npos);
    EXPECT_EQ(Find("BannerAd"), nullptr);
}

TEST_F(Banner, AnswerForADestroyedOrReleasedViewIsDropped) {
    MakeAds();
    Make("house-banner");
    view->LoadAd({});
    view->Destroy();
    Frames(10);
    EXPECT_EQ(loaded + failed, 0);
    EXPECT_EQ(Find("BannerAd"), nullptr);

    // The counters are not reset, so the sum checked at the end covers both the destroyed and the
    // released view.
    Make("house-banner");
    view->LoadAd({});
    view.reset();  // the placement let go of it
    Frames(10);
    EXPECT_EQ(loaded + failed, 0);
    EXPECT_EQ(Find("BannerAd"), nullptr);
    // The answer was queued and then discarded, and the queue counts that; at least one is asked
    // for, not an exact number.
    EXPECT_GE(ads->queue().dropped(), 1u);
}

TEST_F(Banner, ANewerLoadReplacesAnUnansweredOne) {
    MakeAds();
    Make("house-banner");
    view->LoadAd({});
    // One frame is too short for the first load to be answered, so both loads are pending on the
    // same view and only one may report.
    Frames(1);
    view->LoadAd({});
    Frames(10);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(ads->bannersShown, 1);
}

TEST_F(Banner, AdaptiveHeightFollowsTheScreenWithinLimits) {
    struct Case {
        int w, h, expected;
    };
    // The expected heights fit a tenth of the screen height kept within 40 to 120: 1080 gives 108
    // and 720 gives 72, while 300 would give 30 and is raised to 40, and 2160 would give 216 and
    // is cut to 120.
    for (Case c : {Case{2636, 1080, 108}, Case{1280, 720, 72}, Case{800, 300, 40}, Case{3840, 2160, 120}}) {
        // The size is worked out from the screen at the time of the call, so this has to come
        // first.
        screen.SetSize(c.w, c.h);
        const engine::AdSize s =
            engine::AdSize::GetLandscapeAnchoredAdaptiveBannerAdSizeWithWidth(engine::AdSize::FullWidth);
        EXPECT_EQ(s.width, c.w);
        EXPECT_EQ(s.height, c.expected) << c.w << "x" << c.h;
    }
}

}  // namespace
