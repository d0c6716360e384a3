/*
 * Tests the consent service and the file that keeps the player's choice. The service tests follow
 * the order a game uses: MakeConsent, an info update, the form, a click, then the callback some
 * frames later. Calling MakeConsent again on the same ConsentPath plays the part of the next run,
 * so only what reached the file carries over. The ConsentStateFile tests work without the service
 * and cover parsing, damaged records, leftover temporaries and a place that cannot be written.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "../../../support/LogCapture.h"
#include "../platform/support/TempDir.h"
#include "ServicesFixture.h"
#include "engine/services/ConsentStateFile.h"

namespace {

using engine::ConsentStateFile;
using engine::FormError;
using servicetest::ServicesFixture;

struct ConsentServiceTest : ServicesFixture {
    int answers = 0;
    std::optional<FormError> error;
    // Makes a callback that counts its calls and copies the error. A null pointer means success
    // and clears an error left by an earlier answer, so `error` always describes the latest one.
    engine::ConsentService::Callback Record() {
        return [this](const FormError* e) {
            ++answers;
            error = e ? std::optional<FormError>(*e) : std::nullopt;
        };
    }
    // Brings the service to the state in which a form may be asked for, and needs settings under
    // which the update succeeds. The count is zeroed at the end so that the test's next answer is
    // number 1.
    void Update() {
        answers = 0;
        consent->RequestConsentInfoUpdate({}, Record());
        Frames(5);
        ASSERT_EQ(answers, 1);
        ASSERT_FALSE(error) << error->ToString();
        answers = 0;
    }
};

TEST_F(ConsentServiceTest, UpdateAnswersOnceAfterItsLatency) {
    MakeConsent(R"({"consent": {"latencySeconds": 0.3}})");
    consent->RequestConsentInfoUpdate({}, Record());
    Frames(2);
    EXPECT_EQ(answers, 0);
    // Until the first update has answered, the service does not claim to know whether privacy
    // options are needed.
    EXPECT_EQ(consent->GetPrivacyOptionsRequirementStatus(),
              engine::PrivacyOptionsRequirementStatus::Unknown);
    Frames(2);
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(error);
    EXPECT_EQ(consent->consentStatus(), engine::ConsentStatus::Required);
    EXPECT_EQ(consent->GetPrivacyOptionsRequirementStatus(),
              engine::PrivacyOptionsRequirementStatus::Required);
    // Long after the answer, so a repeated one would be counted.
    Frames(20);
    EXPECT_EQ(answers, 1);
}

TEST_F(ConsentServiceTest, UpdateFailsWithTheSettingsErrorOrWithoutANetwork) {
    MakeConsent(R"({"consent": {"updateError": "consent server answered 503"}})");
    consent->RequestConsentInfoUpdate({}, Record());
    Frames(5);
    ASSERT_EQ(answers, 1);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "consent server answered 503");
    EXPECT_NE(error->ToString().find("consent server answered 503"), std::string::npos);

    // A new service without the settings error, so only the missing network can make this update
    // fail.
    MakeConsent();
    platform.ForceNetwork(false);
    answers = 0;
    consent->RequestConsentInfoUpdate({}, Record());
    Frames(5);
    // Lifted before the ASSERT lines, which may leave the test early.
    platform.ForceNetwork(std::nullopt);
    ASSERT_EQ(answers, 1);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, FormError::Network);
    // A failed update asks nothing: showing the form now is refused.
    answers = 0;
    consent->LoadAndShowConsentFormIfRequired(Record());
    Frames(2);
    // The refusal also comes through the callback, so the caller gets an answer whether or not a
    // form appears.
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(error);
    EXPECT_EQ(consent->formsShown, 0);
}

// The player's answer, stored and read back by the next run.
TEST_F(ConsentServiceTest, FormAsksOnceAndTheAnswerIsKeptAcrossRuns) {
    struct Case {
        const char* button;
        bool canRequestAds;
        const char* stored;
    };
    for (Case c :
         {Case{"ConsentForm.Agree", true, "granted"}, Case{"ConsentForm.Decline", false, "denied"}}) {
        SCOPED_TRACE(c.button);
        // Both rounds use the same path; without this the second would find the answer stored by
        // the first and show no form.
        std::filesystem::remove(ConsentPath());
        MakeConsent();
        EXPECT_FALSE(consent->CanRequestAds());
        // The form is refused without a successful update, so one has to come first in each run.
        Update();
        consent->LoadAndShowConsentFormIfRequired(Record());
        Frames(5);
        ASSERT_NE(Find("ConsentForm.Agree"), nullptr);
        ASSERT_NE(Find("ConsentForm.Decline"), nullptr);
        EXPECT_EQ(answers, 0) << "waits for the player";
        Click(c.button);
        Frames(1);
        EXPECT_EQ(Find(c.button), nullptr) << "the form is gone after one answer";
        Frames(5);
        EXPECT_EQ(answers, 1);
        EXPECT_FALSE(error);
        EXPECT_EQ(consent->CanRequestAds(), c.canRequestAds);
        // Looks at the raw bytes, which shows that the choice was written to disk and not just
        // held in memory.
        EXPECT_NE(testsupport::ReadBytes(ConsentPath()).find(c.stored), std::string::npos);
        EXPECT_EQ(Find("ConsentForm"), nullptr);

        MakeConsent();  // the next run
        // Checked before any update: the stored answer alone decides, so a returning player's
        // choice holds from the start.
        EXPECT_EQ(consent->CanRequestAds(), c.canRequestAds);
        Update();
        consent->LoadAndShowConsentFormIfRequired(Record());
        Frames(2);
        // With nothing to ask, the callback is still answered, once and without an error.
        // formsShown belongs to the new service, so it counts this run only.
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(consent->formsShown, 0) << "an answer given is not asked again";
    }
}

TEST_F(ConsentServiceTest, NotRequiredShowsNoFormAndAllowsAds) {
    for (bool noAdsPlatform : {false, true}) {
        SCOPED_TRACE(noAdsPlatform ? "platform other" : "not required");
        answers = 0;
        // The kind is set before the service is made. On Other the settings are empty, so it is
        // the platform alone that makes consent unnecessary; on Android it is the settings.
        platform.SetKind(noAdsPlatform ? engine::PlatformKind::Other : engine::PlatformKind::Android);
        MakeConsent(noAdsPlatform ? "{}" : R"({"consent": {"required": false}})");
        // Ads are allowed even before the update when no consent is required.
        EXPECT_TRUE(consent->CanRequestAds());
        Update();
        consent->LoadAndShowConsentFormIfRequired(Record());
        Frames(3);
        EXPECT_EQ(answers, 1);
        EXPECT_FALSE(error);
        EXPECT_EQ(consent->formsShown, 0);
        EXPECT_EQ(consent->GetPrivacyOptionsRequirementStatus(),
                  engine::PrivacyOptionsRequirementStatus::NotRequired);
    }
}

TEST_F(ConsentServiceTest, FormErrorFromTheSettingsReachesTheCallbackOnce) {
    MakeConsent(R"({"consent": {"formError": "the form could not be loaded"}})");
    // formError leaves the update alone; it takes effect only when the form is asked for.
    Update();
    consent->LoadAndShowConsentFormIfRequired(Record());
    Frames(5);
    ASSERT_EQ(answers, 1);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "the form could not be loaded");
    EXPECT_EQ(Find("ConsentForm"), nullptr);
}

TEST_F(ConsentServiceTest, FormThatLeavesWithItsSceneAnswersWithAnError) {
    MakeConsent();
    Update();
    consent->LoadAndShowConsentFormIfRequired(Record());
    Frames(5);
    ASSERT_NE(Find("ConsentForm"), nullptr);
    // Takes the form off the screen without a click. The callback must still be answered, or the
    // caller would wait forever.
    eng->scenes().LoadSceneNow("Other");
    Frames(3);
    ASSERT_EQ(answers, 1);
    ASSERT_TRUE(error);
    // A form that vanished is not a refusal by the player, so no choice is recorded.
    EXPECT_EQ(consent->choice(), ConsentStateFile::Choice::Unknown);
    // and the service can ask again
    consent->LoadAndShowConsentFormIfRequired(Record());
    Frames(5);
    EXPECT_NE(Find("ConsentForm"), nullptr);
}

TEST_F(ConsentServiceTest, PrivacyOptionsAskAgainAndReplaceTheAnswer) {
    MakeConsent();
    Update();
    consent->LoadAndShowConsentFormIfRequired(Record());
    Frames(5);
    Click("ConsentForm.Agree");
    Frames(2);
    ASSERT_TRUE(consent->CanRequestAds());
    answers = 0;
    consent->ShowPrivacyOptionsForm(Record());
    consent->ShowPrivacyOptionsForm(Record());  // one form at a time: refused
    Frames(2);
    // This one answer is the refusal of the second call; the first is still waiting on its form.
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(error);
    Click("ConsentForm.Decline");
    Frames(2);
    // The click answers the first call, making two in all, and its null error clears the one
    // recorded from the refusal.
    EXPECT_EQ(answers, 2);
    EXPECT_FALSE(error);
    EXPECT_FALSE(consent->CanRequestAds());
}

TEST_F(ConsentServiceTest, ResetForgetsTheStoredAnswer) {
    // Written directly, as if an earlier run had stored it.
    ConsentStateFile(ConsentPath()).Save(ConsentStateFile::Choice::Granted);
    MakeConsent();
    EXPECT_TRUE(consent->CanRequestAds());
    consent->Reset();
    EXPECT_FALSE(consent->CanRequestAds());
    EXPECT_FALSE(std::filesystem::exists(ConsentPath()));
    // A new service proves that the answer is gone from disk and not only from the memory of the
    // old one.
    MakeConsent();
    EXPECT_EQ(consent->choice(), ConsentStateFile::Choice::Unknown);
}

TEST(ConsentStateFileTest, ParseAcceptsOnlyAWholeRecord) {
    struct Case {
        const char* bytes;
        std::optional<ConsentStateFile::Choice> expected;
    };
    // Accepted are a numeric version 1 with a lowercase choice, in any order and with extra
    // fields. The rest each break one thing, such as another version, a version given as text, a
    // wrong type, a missing field, a missing closing brace or bytes that are not text.
    const std::array cases{
        Case{R"({"version": 1, "choice": "granted"})", ConsentStateFile::Choice::Granted},
        Case{R"({"version": 1, "choice": "denied"})", ConsentStateFile::Choice::Denied},
        Case{R"({"choice": "denied", "version": 1, "extra": true})", ConsentStateFile::Choice::Denied},
        Case{R"({"version": 2, "choice": "granted"})", std::nullopt},
        Case{R"({"version": "1", "choice": "granted"})", std::nullopt},
        Case{R"({"version": 1, "choice": "GRANTED"})", std::nullopt},
        Case{R"({"version": 1, "choice": true})", std::nullopt},
        Case{R"({"version": 1})", std::nullopt},
        Case{R"(["granted"])", std::nullopt},
        Case{R"({"version": 1, "choice": "granted")", std::nullopt},
        Case{R"({"version": 1, "choice": {"a": [[["granted"]]]}})", std::nullopt},
        Case{"", std::nullopt},
        Case{"\xff\xfe", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConsentStateFile::Parse(c.bytes), c.expected) << c.bytes;
    }
    EXPECT_EQ(ConsentStateFile::Parse(ConsentStateFile::Format(ConsentStateFile::Choice::Granted)),
              ConsentStateFile::Choice::Granted);
    // One byte above the limit gives no choice.
    EXPECT_EQ(ConsentStateFile::Parse(std::string(ConsentStateFile::kMaxFileBytes + 1, ' ')), std::nullopt);
}

TEST(ConsentStateFileTest, DamagedRecordIsSetAsideAndConsentCountsAsNotGiven) {
    testsupport::TempDir tmp;
    testsupport::LogCapture log;
    const std::string path = tmp / "consent.json";
    // A record cut off in the middle of its choice, then a long run of bytes that is no JSON at
    // all.
    for (const std::string& bytes :
         {std::string("{\"version\": 1, \"choice\": \"gran"), std::string(5000, 'x')}) {
        testsupport::WriteBytes(path, bytes);
        ConsentStateFile file(path);
        EXPECT_EQ(file.Load(), ConsentStateFile::Choice::Unknown);
        // Load fills this in when it moves a damaged file; the path is needed to find the bytes
        // again.
        ASSERT_FALSE(file.setAsidePath().empty());
        EXPECT_EQ(testsupport::ReadBytes(file.setAsidePath()), bytes) << "the damaged bytes are kept";
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    // The second round must not overwrite what the first one kept, so its file gets a number:
    // .damaged, then .damaged.1.
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged"));
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged.1"));
    // One message for each of the two files moved.
    EXPECT_EQ(log.CountWith({"consent record", "moved to"}), 2u);
    // A new answer goes into a fresh file, and no temp file is left behind.
    ConsentStateFile file(path);
    ASSERT_TRUE(file.Save(ConsentStateFile::Choice::Denied));
    EXPECT_EQ(ConsentStateFile(path).Load(), ConsentStateFile::Choice::Denied);
    for (const auto& entry : std::filesystem::directory_iterator(tmp.path())) {
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

// The record is written like every file of the player's: a writer stopped mid-write leaves a
// temporary, which the next load clears, while a running writer's is left alone.
TEST(ConsentStateFileTest, TemporariesOfStoppedWritersAreClearedAtLoad) {
    testsupport::TempDir tmp;
    testsupport::LogCapture log;
    const std::string path = tmp / "consent.json";
    // Stays in force if the file below cannot be read, since a failed open leaves the variable
    // untouched.
    long pidMax = 4194304;
    std::ifstream("/proc/sys/kernel/pid_max") >> pidMax;
    // The number after .tmp is the writer's process id. One above the system's maximum can belong
    // to no process, so this writer is surely gone.
    const std::string stopped = path + ".tmp" + std::to_string(pidMax + 1);
    // The parent process stands for a writer that is still running.
    const std::string running = path + ".tmp" + std::to_string(::getppid());
    testsupport::WriteBytes(path, ConsentStateFile::Format(ConsentStateFile::Choice::Granted));
    testsupport::WriteBytes(stopped, "{\"version\": 1, \"cho");
    testsupport::WriteBytes(running, "{}");
    // Starts with the record's name but belongs to another file, so clearing by a loose prefix
    // would wrongly delete it.
    testsupport::WriteBytes(tmp / "consent.jsonx.tmp1", "keep");
    EXPECT_EQ(ConsentStateFile(path).Load(), ConsentStateFile::Choice::Granted);
    EXPECT_FALSE(std::filesystem::exists(stopped));
    EXPECT_TRUE(std::filesystem::exists(running));
    EXPECT_TRUE(std::filesystem::exists(tmp / "consent.jsonx.tmp1"));
    // Clearing up is routine and must not warn.
    EXPECT_TRUE(log.warnings().empty());
}

TEST(ConsentStateFileTest, UnwritablePlaceFailsTheSaveButNotTheRun) {
    testsupport::TempDir tmp;
    testsupport::LogCapture log;
    testsupport::WriteBytes(tmp.path() / "file", "x");  // a file where the folder should be
    // A path below a plain file fails for every user, whereas a folder without write permission
    // would not stop root.
    ConsentStateFile file(tmp / "file/consent.json");
    EXPECT_FALSE(file.Save(ConsentStateFile::Choice::Granted));
    EXPECT_EQ(log.CountWith("cannot write consent record"), 1u);
    EXPECT_EQ(file.Load(), ConsentStateFile::Choice::Unknown);
}

}  // namespace
