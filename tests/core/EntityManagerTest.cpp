/*
 * Checks the registry that files objects under their exact type: finding the first one, replacing,
 * removing, walking, and what becomes of destroyed scene components. The fixture makes a fresh
 * Singleton for each test and keeps a reference to its entity manager. Tests register plain
 * records, by raw or shared pointer, and scene components, which get there through their creation
 * step or by hand. A frame has to pass between destroying a component and expecting it gone,
 * because destruction takes effect at the end of the frame.
 */
#include "core/ComponentDataBehaviour.h"
#include "core/EntityManager.h"
#include "core/Singleton.h"

#include "tests/support/SceneFixture.h"

#include <stdexcept>
#include <vector>

namespace Fennel::Test {
namespace {

struct Record : IComponentData {
    int value = 0;
    explicit Record(int v = 0) : value(v) {}
};
struct DerivedRecord : Record {};
struct NeverRegistered : IComponentData {};

// Nothing here registers a Marker by hand: the base class does it when the component is created,
// and takes it out again when it is destroyed.
struct Marker : ComponentDataBehaviour {};
struct DerivedMarker : Marker {};
// A scene component a system registers, which never unregisters itself (as the
// chosen canvas's grid is registered).
struct Registered : Engine::Component, IComponentData {};

class EntityManagerTest : public SceneFixture {
protected:
    // Must stay above em: members are initialised in declaration order, and em may only be bound
    // once Init has made the manager. The bool exists just to run Init at that point.
    bool initialised_ = (Singleton::Init(), true);
    EntityManager& em = Singleton::Entities();
};

TEST_F(EntityManagerTest, SingletonIsTheFirstRegisteredOfExactlyThatType) {
    EXPECT_EQ(nullptr, em.GetSingleton<Record>());
    Record first(1), second(2);
    em.AddEntity(&first);
    em.AddEntity(&second);
    em.AddEntity(&first);  // already there: still one registration
    EXPECT_EQ(&first, em.GetSingleton<Record>());
    EXPECT_EQ(2u, em.Count<Record>());

    DerivedRecord derived;
    em.AddEntity(&derived);
    EXPECT_EQ(2u, em.Count<Record>()) << "a derived object is filed under its own type only";
    EXPECT_EQ(&derived, em.GetSingleton<DerivedRecord>());

    // SetSingleton replaces the whole set for the type, so the count drops from 2 to 1 and first
    // is no longer registered.
    em.SetSingleton(&second);
    EXPECT_EQ(1u, em.Count<Record>());
    EXPECT_EQ(&second, em.GetSingleton<Record>());
}

TEST_F(EntityManagerTest, RemovingUnknownTypesFailsAndAbsentObjectsDoNothing) {
    // No object of this type was ever added, so there is no entry to remove from. That throws,
    // with the type's name in the message, unlike the known type with an absent object further
    // down.
    NeverRegistered stray;
    EXPECT_THROW(em.RemoveEntity(&stray), std::out_of_range);
    try {
        em.RemoveEntity(&stray);
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("NeverRegistered"));
    }
    Record a, b;
    em.AddEntity(&a);
    em.RemoveEntity(&b);  // type known, object not registered
    EXPECT_EQ(&a, em.GetSingleton<Record>());
    em.RemoveEntity(&a);
    EXPECT_EQ(nullptr, em.GetSingleton<Record>());
    EXPECT_TRUE(em.HasEntry<Record>()) << "the entry stays, empty";
}

TEST_F(EntityManagerTest, OwnedRecordsLiveWhileRegistered) {
    auto record = std::make_shared<Record>(5);
    // Moving the shared pointer in leaves the registry as the only owner, so the weak pointer
    // shows exactly when the registry lets go.
    std::weak_ptr<Record> watch = record;
    em.AddEntity(std::move(record));
    EXPECT_EQ(5, em.GetSingleton<Record>()->value);
    EXPECT_FALSE(watch.expired());
    em.SetSingleton(std::make_shared<Record>(6));  // the replaced record is discarded
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(6, em.GetSingleton<Record>()->value);
}

TEST_F(EntityManagerTest, GetComponentsIsLazyAndWalksTheCurrentSet) {
    auto all = em.GetComponents<Record>();
    EXPECT_EQ(all.begin(), all.end()) << "never registered: empty";
    Record a(1), b(2);
    em.AddEntity(&a);
    em.AddEntity(&b);
    std::vector<int> seen;
    for (Record* r : all)
        seen.push_back(r->value);  // looked up now, not at GetComponents
    EXPECT_EQ((std::vector<int>{1, 2}), seen);
    em.RemoveEntity(&a);
    seen.clear();
    for (Record* r : all)
        seen.push_back(r->value);  // each walk starts afresh
    EXPECT_EQ((std::vector<int>{2}), seen);
}

TEST_F(EntityManagerTest, ChangingTheSetDuringAWalkFails) {
    Record a(1), b(2), c(3);
    em.AddEntity(&a);
    em.AddEntity(&b);
    EXPECT_THROW(
        {
            for (Record* r : em.GetComponents<Record>()) {
                // Adding c while the walk stands on a has to end the walk with an exception, not
                // skip or repeat records.
                if (r == &a) em.AddEntity(&c);
            }
        },
        std::logic_error);
    EXPECT_THROW(
        {
            for (Record* r : em.GetComponents<Record>())
                em.RemoveEntity(r);
        },
        std::logic_error);
    // Another type's set may change.
    DerivedRecord other;
    // Two records are left whether the failed changes above were applied (c added, a removed) or
    // refused. Each pass adds other again, which is harmless because a second registration of the
    // same object does nothing.
    int n = 0;
    for (Record* r : em.GetComponents<Record>()) {
        (void)r;
        em.AddEntity(&other);
        ++n;
    }
    EXPECT_EQ(2, n);
    // The error names the set and the way out; a walk over a copy may change the set.
    try {
        for (Record* r : em.GetComponents<Record>())
            em.RemoveEntity(r);
        ADD_FAILURE() << "the walk went on";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("Record set changed while it was walked"))
            << e.what();
        EXPECT_NE(std::string::npos, std::string(e.what()).find("CopyComponents")) << e.what();
    }
    // CopyComponents hands out a snapshot, so removing from the live set does not disturb this
    // loop.
    for (Record* r : em.CopyComponents<Record>())
        em.RemoveEntity(r);
    EXPECT_EQ(0u, em.Count<Record>());
}

TEST_F(EntityManagerTest, SceneComponentsRegisterWhenCreatedAndLeaveWhenDestroyed) {
    auto& o = Make("o");
    // An inactive object puts off its components' creation step, and with it the registration,
    // until SetActive(true).
    o.SetActive(false);
    Marker& m = o.AddComponent<Marker>();
    EXPECT_EQ(nullptr, em.GetSingleton<Marker>()) << "not created while inactive";
    o.SetActive(true);
    EXPECT_EQ(&m, em.GetSingleton<Marker>());
    DerivedMarker& d = Make("d").AddComponent<DerivedMarker>();
    EXPECT_EQ(&m, em.GetSingleton<Marker>());
    EXPECT_EQ(&d, em.GetSingleton<DerivedMarker>());

    Engine::Destroy(o);
    EXPECT_EQ(&m, em.GetSingleton<Marker>()) << "found until the end of the frame";
    Frames(1);
    EXPECT_EQ(nullptr, em.GetSingleton<Marker>());
}

TEST_F(EntityManagerTest, ADestroyedComponentLeftInTheRegistryReadsAsAbsent) {
    auto& first = Make("first");
    Registered& gone = first.AddComponent<Registered>();
    Registered& kept = Make("kept").AddComponent<Registered>();
    // gone is put in first, so GetSingleton would return it ahead of kept if destroyed components
    // still counted.
    em.SetSingleton(&gone);
    em.AddEntity(&kept);
    Engine::Destroy(first);
    Frames(1);
    EXPECT_EQ(&kept, em.GetSingleton<Registered>());
    EXPECT_EQ(1u, em.Count<Registered>());
    std::vector<Registered*> walked;
    for (Registered* r : em.GetComponents<Registered>())
        walked.push_back(r);
    EXPECT_EQ(std::vector<Registered*>{&kept}, walked);
    // A new component at the freed address is a new entry, not the dead one.
    Registered& again = Make("again").AddComponent<Registered>();
    em.AddEntity(&again);
    EXPECT_EQ(2u, em.Count<Registered>());
    // With kept removed, the live newcomer is the one found, even if the stale entry for gone held
    // the same address.
    em.RemoveEntity(&kept);
    EXPECT_EQ(&again, em.GetSingleton<Registered>());
}

TEST_F(EntityManagerTest, ASecondInitDropsEverything) {
    Record a;
    em.AddEntity(&a);
    struct R {
        void On() {}
    } r;
    Singleton::Events().RaceStart.AddListener<&R::On>(&r);
    Singleton::Init();
    // Read through Singleton::Entities() and not em, which was bound to the manager from before
    // the second Init.
    EXPECT_EQ(nullptr, Singleton::Entities().GetSingleton<Record>());
    EXPECT_EQ(0, Singleton::Events().RaceStart.Count());
}

}  // namespace
}  // namespace Fennel::Test
