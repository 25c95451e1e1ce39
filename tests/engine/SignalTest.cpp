// The one listener list: who is called, in which order, and what changes to the
// list during a raise do.
#include "engine/util/Signal.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine {
namespace {

using Journal = std::vector<std::string>;

struct Recorder {
    Recorder(std::string n, Journal* j) : name(std::move(n)), journal(j) {}
    std::string name;
    Journal* journal;
    std::function<void(Recorder&)> during;  // what it does to the list when called
    void On(int v) {
        journal->push_back(name + std::to_string(v));
        if (during) during(*this);
    }
    void Other(int v) { journal->push_back(name + "'" + std::to_string(v)); }
};

TEST(SignalTest, AListenerIsItsReceiverAndMethodAddedOnce) {
    Journal j;
    Signal<int> s;
    Recorder a{"a", &j}, b{"b", &j};
    EXPECT_TRUE(s.Add<&Recorder::On>(&a));
    EXPECT_FALSE(s.Add<&Recorder::On>(&a)) << "an equal listener built anew is the same listener";
    EXPECT_TRUE(s.Add<&Recorder::Other>(&a)) << "another method of the same receiver is another listener";
    EXPECT_TRUE(s.Add<&Recorder::On>(&b));
    EXPECT_FALSE(s.Add(Signal<int>::Listener{})) << "an empty delegate is never added";
    s.Raise(1);
    EXPECT_EQ((Journal{"a1", "a'1", "b1"}), j);
    s.Remove<&Recorder::Other>(&a);
    s.Remove<&Recorder::Other>(&b);  // absent: nothing happens
    j.clear();
    s.Raise(2);
    EXPECT_EQ((Journal{"a2", "b2"}), j);
    // Named as the code spells it, for listings of who listens to what.
    const std::string_view name = s.Listeners().front().Name();
    EXPECT_TRUE(name.starts_with("Engine::") && name.ends_with("::Recorder::On")) << name;
}

TEST(SignalTest, ChangesDuringARaiseTakeEffectFromTheNext) {
    Journal j;
    Signal<int> s;
    Recorder a{"a", &j}, b{"b", &j}, c{"c", &j};
    // a removes b and itself and adds c: this raise still calls b, not c.
    a.during = [&](Recorder& self) {
        s.Remove<&Recorder::On>(&b);
        s.Remove<&Recorder::On>(&self);
        s.Add<&Recorder::On>(&c);
    };
    s.Add<&Recorder::On>(&a);
    s.Add<&Recorder::On>(&b);
    s.Raise(1);
    EXPECT_EQ((Journal{"a1", "b1"}), j);
    j.clear();
    s.Raise(2);
    EXPECT_EQ((Journal{"c2"}), j);
}

TEST(SignalTest, ARaiseInsideAListenerSeesTheListAsItIsByThen) {
    Journal j;
    Signal<int> s;
    Recorder a{"a", &j}, b{"b", &j};
    a.during = [&](Recorder& self) {
        self.during = nullptr;
        s.Add<&Recorder::On>(&b);
        s.Raise(9);
    };
    s.Add<&Recorder::On>(&a);
    s.Raise(1);
    EXPECT_EQ((Journal{"a1", "a9", "b9"}), j)
        << "the nested raise calls b; the outer one, begun before, does not";
}

TEST(SignalTest, AThrowingListenerEndsTheRaise) {
    Journal j;
    Signal<int> s;
    Recorder a{"a", &j}, b{"b", &j};
    a.during = [](Recorder&) { throw std::runtime_error("no"); };
    s.Add<&Recorder::On>(&a);
    s.Add<&Recorder::On>(&b);
    EXPECT_THROW(s.Raise(1), std::runtime_error);
    EXPECT_EQ((Journal{"a1"}), j);
}

}  // namespace
}  // namespace Engine
