/*
 * Checks when component hooks run, using a real engine whose scenes are built by registered
 * lambdas and whose loop is stepped by hand. A load runs the builder first and then Awake and
 * OnEnable on active objects, while Start and the updates wait for a frame. Recorders append their
 * hooks to the fixture's journal, which a test compares with the expected sequence, often after
 * clearing the entries made by the load. Destroy and LoadScene take effect at the end of a frame,
 * so those tests step one before looking at the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Records every hook it receives into a shared journal.
class Recorder : public Component {
public:
    explicit Recorder(std::vector<std::string>* journal, std::string tag = "")
        : journal_(journal), tag_(std::move(tag)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    // A tag of "child" gives "child.OnDisable"; without a tag the bare hook name is stored.
    void Note(const char* hook) { journal_->push_back(tag_.empty() ? hook : tag_ + "." + hook); }
    // Not owned. It must outlive the component, because OnDestroy still writes to it.
    std::vector<std::string>* journal_;
    std::string tag_;
};

struct CoreFixture : ::testing::Test {
    std::vector<std::string> journal;  // outlives the engine, whose shutdown still records hooks
    Engine eng;
    // Shorter than the 0.02 s fixed step, so the first frame runs no FixedUpdate. Another length
    // would change the journals expected below.
    void Frame() { eng.loop().Frame(1.0f / 60); }
};

TEST_F(CoreFixture, AwakeAndEnableRunAfterTheBuilderWiredTheScene) {
    // Stays -1 if Awake never runs, which tells a missing hook from one that ran too early and
    // read 0.
    int seenWiredValue = -1;
    struct Reader : Component {
        int* wired = nullptr;
        int* seen = nullptr;
        // Neither pointer is checked: an Awake called from inside AddComponent would dereference
        // null, since the builder sets them only afterwards.
        void Awake() override { *seen = *wired; }
    };
    int wired = 0;
    eng.scenes().Register("S", [&](Scene& s) {
        auto& r = s.CreateObject("A").AddComponent<Reader>();
        r.seen = &seenWiredValue;
        r.wired = &wired;
        wired = 42;  // set after AddComponent: Awake must not have run yet
    });
    ASSERT_TRUE(eng.scenes().LoadSceneNow("S"));
    EXPECT_EQ(seenWiredValue, 42);
}

TEST_F(CoreFixture, HooksRunInLifecycleOrderAndPairUp) {
    SceneObject* obj = nullptr;
    eng.scenes().Register("S", [&](Scene& s) {
        obj = &s.CreateObject("A");
        obj->AddComponent<Recorder>(&journal);
    });
    eng.scenes().LoadSceneNow("S");
    Frame();
    // Toggling acts at once, between the frames. Only OnDisable and OnEnable repeat; Awake and
    // Start have had their single run, so the second frame goes straight to its updates.
    obj->SetActive(false);
    obj->SetActive(true);
    Frame();
    // 1/60 s frames: the first fixed step (0.02 s) comes in the second frame.
    const std::vector<std::string> expected{"Awake",     "OnEnable", "Start",       "Update",
                                            "OnDisable", "OnEnable", "FixedUpdate", "Update"};
    EXPECT_EQ(journal, expected);
}

TEST_F(CoreFixture, InactiveObjectAwakesOnFirstActivationOnly) {
    SceneObject* obj = nullptr;
    eng.scenes().Register("S", [&](Scene& s) {
        obj = &s.CreateObject("A");
        obj->AddComponent<Recorder>(&journal);
        // Switched off while the builder is still running, so the load finds an inactive object
        // and holds back even Awake.
        obj->SetActive(false);
    });
    eng.scenes().LoadSceneNow("S");
    Frame();
    EXPECT_TRUE(journal.empty());
    obj->SetActive(true);
    obj->SetActive(false);
    obj->SetActive(true);
    // Start is absent because no frame follows the activation.
    EXPECT_EQ(journal, (std::vector<std::string>{"Awake", "OnEnable", "OnDisable", "OnEnable"}));
}

TEST_F(CoreFixture, DeactivatingAParentDisablesActiveChildrenOnly) {
    SceneObject *parent = nullptr, *child = nullptr, *hidden = nullptr;
    eng.scenes().Register("S", [&](Scene& s) {
        parent = &s.CreateObject("P");
        child = &s.CreateObject("C", parent);
        hidden = &s.CreateObject("H", parent);
        child->AddComponent<Recorder>(&journal, "child");
        hidden->AddComponent<Recorder>(&journal, "hidden");
        // Already off by itself, so switching the parent off changes nothing for it and brings it
        // no hook.
        hidden->SetActive(false);
    });
    eng.scenes().LoadSceneNow("S");
    journal.clear();
    parent->SetActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"child.OnDisable"}));
    // The child's own flag stays true; only the combined state, which also depends on the parent,
    // turns false.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
}

TEST_F(CoreFixture, DestroyIsDeferredToTheEndOfTheFrame) {
    SceneObject* obj = nullptr;
    eng.scenes().Register("S", [&](Scene& s) {
        obj = &s.CreateObject("A");
        obj->AddComponent<Recorder>(&journal);
    });
    eng.scenes().LoadSceneNow("S");
    Frame();
    // The handle can still be asked once the object is gone, whereas obj dangles after the next
    // frame.
    auto handle = obj->handle();
    eng.scenes().Destroy(*obj);
    EXPECT_TRUE(handle);  // still alive until the frame ends
    journal.clear();
    Frame();
    EXPECT_FALSE(handle);
    // The doomed object still gets a whole frame. The two frames add up to 0.0333 s, which passes
    // 0.02 s, hence the FixedUpdate. Start ran in the first frame, before the journal was cleared.
    EXPECT_EQ(journal, (std::vector<std::string>{"FixedUpdate", "Update", "OnDisable", "OnDestroy"}));
}

TEST_F(CoreFixture, SceneLoadReplacesObjectsButKeepsSurvivors) {
    int builds = 0;
    eng.scenes().Register("A", [&](Scene& s) {
        ++builds;
        auto& keep = s.CreateObject("Keeper");
        keep.AddComponent<Recorder>(&journal, "keep");
        s.CreateObject("Temp").AddComponent<Recorder>(&journal, "temp");
    });
    eng.scenes().Register("B", [&](Scene& s) { s.CreateObject("Other"); });
    std::vector<std::string> loaded;
    eng.scenes().AddSceneLoadedHandler([&](Scene& s) { loaded.push_back(s.name()); });

    eng.scenes().LoadSceneNow("A");
    SceneObject* keeper = eng.scenes().FindObject("Keeper");
    ASSERT_NE(keeper, nullptr);
    eng.scenes().DontDestroyOnLoad(*keeper);
    journal.clear();

    eng.scenes().LoadScene("B");
    EXPECT_EQ(eng.scenes().activeScene()->name(), "A");  // waits for the frame's end
    Frame();
    EXPECT_EQ(eng.scenes().activeScene()->name(), "B");
    EXPECT_EQ(eng.scenes().FindObject("Temp"), nullptr);
    // The same address shows that the keeper was carried over and not built again; scene B creates
    // no object of that name.
    EXPECT_EQ(eng.scenes().FindObject("Keeper"), keeper);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "temp.OnDestroy"), journal.end());
    EXPECT_EQ(std::find(journal.begin(), journal.end(), "keep.OnDestroy"), journal.end());

    eng.scenes().LoadScene("A");
    Frame();
    EXPECT_EQ(builds, 2);  // each load builds afresh
    // The handler hears of immediate and deferred loads alike: the first A came from LoadSceneNow,
    // the other two from LoadScene.
    EXPECT_EQ(loaded, (std::vector<std::string>{"A", "B", "A"}));
}

TEST_F(CoreFixture, UnknownSceneKeepsTheCurrentOne) {
    eng.scenes().Register("A", [&](Scene& s) { s.CreateObject("X"); });
    eng.scenes().LoadSceneNow("A");
    EXPECT_FALSE(eng.scenes().LoadSceneNow("Nope"));
    EXPECT_EQ(eng.scenes().activeScene()->name(), "A");
}

TEST_F(CoreFixture, FindsObjectsByPathAndComponentsByType) {
    eng.scenes().Register("A", [&](Scene& s) {
        auto& root = s.CreateObject("Root");
        auto& child = s.CreateObject("Child", &root);
        child.AddComponent<Recorder>(&journal);
        s.CreateObject("Hidden").AddComponent<Recorder>(&journal);
        s.Find("Hidden")->SetActive(false);
    });
    eng.scenes().LoadSceneNow("A");
    ASSERT_NE(eng.scenes().FindObject("Root/Child"), nullptr);
    EXPECT_EQ(eng.scenes().FindObject("Root/Child")->Path(), "Root/Child");
    // Inactive objects are skipped unless the argument is true: first only Root/Child counts, then
    // Hidden as well.
    EXPECT_EQ(eng.scenes().FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(eng.scenes().FindObjectsOfType<Recorder>(true).size(), 2u);
}

}  // namespace
