/*
 * Changes scenes between and during frames and compares two views of the result. Marker components
 * write their Start and Update calls into a journal shared through the fixture, which shows what
 * the frame phases ran and in which order. Tags asks the type search instead, which shows what can
 * be found at that moment, with or without inactive objects. Both are compared as ordered lists,
 * so a wrong order fails as much as a missing or doubled entry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace engine;

// The engine keeps its component lists and each object's activity between frames instead of
// building them anew; these cases change the scene in every way a game does and check that what
// the frame phases and the type searches see is what a fresh walk of the tree would see.
namespace {

struct Marker : Component {
    // Stays null for a Marker not made through Add, such as the one inside Mixed, hence the checks
    // before writing.
    std::vector<std::string>* journal = nullptr;
    std::string tag;
    void Start() override {
        if (journal) journal->push_back(tag + ".Start");
    }
    void Update() override {
        if (journal) journal->push_back(tag + ".Update");
    }
};
struct Other : Component {};
// A second base, so that the component's address as T differs from its address as Component.
struct Extra {
    virtual ~Extra() = default;
    int padding = 7;
};
// With Extra as the first base, a search has to adjust the pointer when it goes from Component to
// Mixed; reusing the raw address would give a wrong object.
struct Mixed : Extra, Marker {};

struct KeptLists : ::testing::Test {
    // Declared before the engine, so it is destroyed after it and the markers' pointers stay valid
    // for the engine's whole life.
    std::vector<std::string> journal;
    Engine eng;
    void Frame() { eng.loop().Frame(1.0f / 60); }

    Marker& Add(SceneObject& o, const std::string& tag) {
        // The journal is set only after AddComponent returns, so a Start run inside that call
        // would go unrecorded and fail the expected lists.
        Marker& m = o.AddComponent<Marker>();
        m.journal = &journal;
        m.tag = tag;
        return m;
    }
    std::vector<std::string> Tags(bool includeInactive = false) {
        std::vector<std::string> out;
        for (Marker* m : eng.scenes().FindObjectsOfType<Marker>(includeInactive)) out.push_back(m->tag);
        return out;
    }
};

TEST_F(KeptLists, SearchesFollowActivityParentsAndDestroysAtOnce) {
    SceneObject *a = nullptr, *b = nullptr, *child = nullptr;
    eng.scenes().Register("S", [&](Scene& s) {
        a = &s.CreateObject("A");
        b = &s.CreateObject("B");
        child = &s.CreateObject("C", a);
        Add(*a, "a");
        Add(*b, "b");
        Add(*child, "c");
        b->AddComponent<Other>();
    });
    ASSERT_TRUE(eng.scenes().LoadSceneNow("S"));
    Frame();
    // C is a child of A yet comes after B: the order is not that of a depth-first walk, which
    // would give a, c, b.
    EXPECT_EQ(Tags(), (std::vector<std::string>{"a", "b", "c"}));

    a->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy()) << "a parent's deactivation reaches the child's kept answer";
    EXPECT_EQ(Tags(), (std::vector<std::string>{"b"}));
    EXPECT_EQ(Tags(true), (std::vector<std::string>{"a", "b", "c"}));

    child->SetParent(b);
    EXPECT_TRUE(child->activeInHierarchy()) << "moved under an active parent";
    EXPECT_EQ(Tags(), (std::vector<std::string>{"b", "c"}));
    // Back under the inactive A, the child escapes the destruction of B below and stays hidden
    // from the plain search.
    child->SetParent(a);
    EXPECT_FALSE(child->activeInHierarchy());

    Add(*b, "b2");
    EXPECT_EQ(Tags(), (std::vector<std::string>{"b", "b2"})) << "a component added is found at once";
    eng.scenes().Destroy(*b);
    Frame();
    EXPECT_TRUE(Tags().empty()) << "gone at the end of the frame";
    EXPECT_EQ(Tags(true), (std::vector<std::string>{"a", "c"}));
    // Inactive objects are included here, so null means gone and not just hidden.
    EXPECT_EQ(eng.scenes().FindObjectOfType<Other>(true), nullptr) << "destroyed with its object";
}

TEST_F(KeptLists, ComponentsAddedDuringAFrameStartOnceAndInSceneOrder) {
    SceneObject* host = nullptr;
    struct Spawner : Component {
        KeptLists* fixture = nullptr;
        SceneObject* host = nullptr;
        int frames = 0;
        void Update() override {
            // Adds exactly once, in the second frame, while the update phase is running.
            if (++frames == 2) fixture->Add(*host, "late");
        }
    };
    eng.scenes().Register("S", [&](Scene& s) {
        host = &s.CreateObject("Host");
        Add(*host, "first");
        SceneObject& hidden = s.CreateObject("Hidden");
        Add(hidden, "hidden");
        // Hidden before the first frame, so its Start is still owed when it is shown later.
        hidden.SetActive(false);
        auto& spawner = s.CreateObject("Spawner").AddComponent<Spawner>();
        spawner.fixture = this;
        spawner.host = host;
    });
    ASSERT_TRUE(eng.scenes().LoadSceneNow("S"));
    Frame();
    Frame();  // the spawner adds "late" in this frame's Update: it starts at the next start phase
    Frame();
    // Frame 1 gives the first two entries and frame 2 only "first.Update", as "late" neither
    // starts nor updates in the frame that adds it. Frame 3 gives the remaining three.
    const std::vector<std::string> expected{"first.Start", "first.Update", "first.Update",
                                            "late.Start",  "first.Update", "late.Update"};
    EXPECT_EQ(journal, expected);

    journal.clear();
    eng.scenes().FindObject("Hidden")->SetActive(true);
    Frame();
    // "late" was added after "hidden" but updates before it: the order follows the objects, Host
    // before Hidden, not the time of adding.
    EXPECT_EQ(journal, (std::vector<std::string>{"hidden.Start", "first.Update", "late.Update", "hidden.Update"}))
        << "a component waiting while hidden starts when shown, once";
    journal.clear();
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"first.Update", "late.Update", "hidden.Update"}));
}

TEST_F(KeptLists, SurvivorsComeFirstAndSceneLoadsReplaceTheRest) {
    int loads = 0;
    eng.scenes().Register("S", [&](Scene& s) {
        ++loads;
        Add(s.CreateObject("Local"), "local" + std::to_string(loads));
        // Only the first load makes Keep; otherwise the second load would add another beside the
        // survivor.
        if (loads == 1) {
            SceneObject& keep = s.CreateObject("Keep");
            Add(keep, "keep");
            eng.scenes().DontDestroyOnLoad(keep);
        }
    });
    ASSERT_TRUE(eng.scenes().LoadSceneNow("S"));
    // Keep was created after Local, but moving it out of the loaded scene puts it in front.
    EXPECT_EQ(Tags(), (std::vector<std::string>{"keep", "local1"}));
    ASSERT_TRUE(eng.scenes().LoadSceneNow("S"));
    EXPECT_EQ(Tags(), (std::vector<std::string>{"keep", "local2"}));
}

TEST_F(KeptLists, ATypeWithSeveralBasesIsReturnedAsItself) {
    Mixed* made = nullptr;
    eng.scenes().Register("S", [&](Scene& s) { made = &s.CreateObject("M").AddComponent<Mixed>(); });
    ASSERT_TRUE(eng.scenes().LoadSceneNow("S"));
    ASSERT_EQ(eng.scenes().FindObjectOfType<Mixed>(), made);
    EXPECT_EQ(eng.scenes().FindObjectOfType<Mixed>()->padding, 7);
    // The cast moves the address to the Marker part, which is what a search by the base type has
    // to return.
    EXPECT_EQ(eng.scenes().FindObjectOfType<Marker>(), static_cast<Marker*>(made));
}

}  // namespace
