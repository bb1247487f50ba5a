// Finding components by type or interface, over the hierarchy and over every loaded scene, in order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/find.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"
#include "support/frame_stepper.h"

using namespace engine;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// An interface several unrelated components implement, as the save system's managers do.
class ISaveable {
public:
    virtual ~ISaveable() = default;
    virtual std::string Id() const = 0;
};

// A component base with no interface of its own. SaveA derives from it and SaveB does not, which
// lets a search for Named tell the two apart.
class Named : public Component {
public:
    explicit Named(std::string id) : id_(std::move(id)) {}
    const std::string& id() const { return id_; }

private:
    std::string id_;
};

// Gets ISaveable as a second base beside the Component chain, so a search by interface has to
// cross from the component to a base that Component knows nothing about.
class SaveA : public Named, public ISaveable {
public:
    using Named::Named;
    std::string Id() const override { return id(); }
};

// Carries the same interface but reaches Component directly, so a search for Named must leave it
// out.
class SaveB : public Component, public ISaveable {
public:
    explicit SaveB(std::string id) : id_(std::move(id)) {}
    std::string Id() const override { return id_; }

private:
    std::string id_;
};

// Keeps the order of the search result, which is what the tests compare. Each pointer is called
// without a null check, so the input must hold real components.
std::vector<std::string> Ids(const std::vector<ISaveable*>& found) {
    std::vector<std::string> out;
    for (const ISaveable* s : found) out.push_back(s->Id());
    return out;
}

class Find : public testing::Test {
protected:
    void SetUp() override {
        // Scene 4:  Root1 [research]  ─ Child [multipliers, plain] ─ Grandchild [city]
        //                             ─ Hidden (inactive) [hidden]
        //           Root2 [houses]
        // Scene 5:  Root [stores]
        SceneManager::Register(4, "City", [](Scene& s) {
            SceneObject& root1 = s.CreateObject("Root1");
            root1.AddComponent<SaveA>("research");
            SceneObject& child = root1.CreateChild("Child");
            child.AddComponent<SaveB>("multipliers");
            child.AddComponent<Named>("plain");
            child.CreateChild("Grandchild").AddComponent<SaveA>("city");
            SceneObject& hidden = root1.CreateChild("Hidden");
            hidden.AddComponent<SaveB>("hidden");
            // Turned off inside the builder, so the component on it shows up in searches that ask
            // for inactive objects and in no others.
            hidden.SetActive(false);
            s.CreateObject("Root2").AddComponent<SaveB>("houses");
        });
        SceneManager::Register(5, "Extra", [](Scene& s) { s.CreateObject("Root").AddComponent<SaveA>("stores"); });
        // Scene 4 goes first and scene 5 is added to it. Searches over all scenes follow this load
        // order, which puts "stores" after "houses".
        SceneManager::LoadScene(4, LoadMode::Single);
        SceneManager::LoadScene(5, LoadMode::Additive);
    }
    testing_support::FrameStepper stepper;
};

TEST_F(Find, InterfaceInHierarchyOrderAcrossScenes) {
    // Depth first: Root1, then Child, then Grandchild, and only then Root2. Hidden is skipped, and
    // scene 5 follows scene 4.
    EXPECT_THAT(Ids(FindObjectsOfType<ISaveable>()), ElementsAre("research", "multipliers", "city", "houses", "stores"));
    EXPECT_THAT(Ids(FindObjectsOfType<ISaveable>(true)),
                ElementsAre("research", "multipliers", "city", "hidden", "houses", "stores"));
    ASSERT_NE(FindObjectOfType<SaveB>(), nullptr);
    // The single-result form gives the first match in the same order: "multipliers" on Child comes
    // before "houses" on Root2.
    EXPECT_EQ(FindObjectOfType<SaveB>()->Id(), "multipliers");
    // The four are "research", "plain", "city" and "stores"; "multipliers" and "houses" are SaveB.
    EXPECT_EQ(FindObjectsOfType<Named>().size(), 4u);  // SaveA derives from Named

    // The persistent scene comes last.
    SceneManager::PersistentScene().CreateObject("Kept").AddComponent<SaveB>("kept");
    EXPECT_EQ(Ids(FindObjectsOfType<ISaveable>()).back(), "kept");
}

TEST_F(Find, ComponentsInChildrenAndParents) {
    Scene* city = SceneManager::GetSceneByBuildIndex(4);
    ASSERT_NE(city, nullptr);
    SceneObject* root1 = city->FindRoot("Root1");
    SceneObject* grandchild = city->Find("Root1/Child/Grandchild");
    ASSERT_NE(grandchild, nullptr);
    // The search starts with Root1's own components and stays below it, so "houses" on Root2 is
    // missing.
    EXPECT_THAT(Ids(root1->GetComponentsInChildren<ISaveable>()), ElementsAre("research", "multipliers", "city"));
    EXPECT_EQ(root1->GetComponentInChildren<SaveB>()->Id(), "multipliers");
    // Grandchild carries just a SaveA, so the search climbs one level to the SaveB on Child, while
    // GetComponent on the same object finds none.
    EXPECT_EQ(grandchild->GetComponentInParent<SaveB>()->Id(), "multipliers");
    EXPECT_EQ(grandchild->GetComponent<SaveB>(), nullptr);

    // Inactive objects are skipped unless asked for, the object itself included.
    SceneObject* hidden = root1->FindChild("Hidden");
    EXPECT_EQ(hidden->GetComponentInChildren<SaveB>(), nullptr);
    EXPECT_EQ(hidden->GetComponentInChildren<SaveB>(true)->Id(), "hidden");

    // Something being destroyed is no longer found.
    Destroy(grandchild);
    // No frame has run since the Destroy call: the mark alone takes "city" out of the results,
    // before the object is really gone.
    EXPECT_THAT(Ids(root1->GetComponentsInChildren<ISaveable>()), ElementsAre("research", "multipliers"));
}

TEST_F(Find, NothingInUnloadedOrHeldScenes) {
    SceneManager::UnloadSceneAsync(4);
    auto held = SceneManager::LoadSceneAsync(4, LoadMode::Additive);
    // Has to be set before the first frame runs, otherwise the load would activate as soon as it
    // is built.
    held->setAllowSceneActivation(false);
    stepper.Frames(3);
    // After three frames the old scene 4 is gone and its new copy is built but held. Asking for
    // inactive objects does not reveal it, because searches cover activated scenes.
    EXPECT_THAT(Ids(FindObjectsOfType<ISaveable>(true)), ElementsAre("stores"));
    held->setAllowSceneActivation(true);
    stepper.Frame();
    // The reloaded scene 4 now stands behind scene 5, so "stores" comes first.
    EXPECT_THAT(Ids(FindObjectsOfType<ISaveable>()), ElementsAre("stores", "research", "multipliers", "city", "houses"));
}

// Uses no fixture, so no scene is loaded: the list form gives an empty vector and the single form
// a null pointer.
TEST(FindNothing, EmptyWorld) {
    testing_support::FrameStepper stepper;
    EXPECT_THAT(FindObjectsOfType<ISaveable>(), IsEmpty());
    EXPECT_EQ(FindObjectOfType<Named>(), nullptr);
}

}  // namespace
