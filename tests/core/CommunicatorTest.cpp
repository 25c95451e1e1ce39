/*
 * Checks the call order and membership rules of Communicator, a list of listeners that Invoke
 * calls with typed arguments. Receivers append their id and the value to a shared log, so a pass
 * with 1 through A reads "A1" and order can be compared as a list of strings. Switches on a
 * receiver make it change the channel or throw in the middle of a pass.
 */
#include "core/Communicator.h"

#include "tests/support/SceneFixture.h"

#include <stdexcept>

namespace Fennel::Test {
namespace {

// A listener that records its calls and can act on its channel when called.
struct Receiver {
    CallLog* log;
    std::string id;
    // Must be set when removeSelf or addOnCall is used, since OnValue goes through it without a
    // check.
    Communicator<int>* channel = nullptr;
    bool removeSelf = false;
    Receiver* addOnCall = nullptr;
    bool throwOnCall = false;

    void OnValue(int v) {
        // Records first and throws last, so the log shows the call even when the listener fails or
        // removes itself.
        log->Add(id + std::to_string(v));
        if (removeSelf) channel->RemoveListener<&Receiver::OnValue>(this);
        if (addOnCall) channel->AddListener<&Receiver::OnValue>(addOnCall);
        if (throwOnCall) throw std::runtime_error("listener failed");
    }
    // Has the same signature as OnValue, so only the method tells the two listeners apart.
    void Other(int v) { log->Add(id + "other" + std::to_string(v)); }
};

using Calls = std::vector<std::string>;

class CommunicatorTest : public ::testing::Test {
protected:
    // The log and the channel come before the receivers, which keep pointers to both.
    CallLog calls;
    Communicator<int> channel;
    Receiver a{&calls, "A", &channel}, b{&calls, "B", &channel}, c{&calls, "C", &channel},
        d{&calls, "D", &channel};
};

TEST_F(CommunicatorTest, CallsTheLatestListenerFirstAndInsertedOnesLast) {
    channel.AddListener<&Receiver::OnValue>(&a);
    channel.AddListener<&Receiver::OnValue>(&b);
    channel.AddListener<&Receiver::OnValue>(&c);
    channel.Invoke(1);
    EXPECT_EQ((Calls{"C1", "B1", "A1"}), calls.calls);
    calls.Clear();
    // AddListener puts newcomers at the front, so D, placed at the end, is called after A, the
    // oldest.
    channel.InsertAtLastListener<&Receiver::OnValue>(&d);
    channel.Invoke(2);
    EXPECT_EQ((Calls{"C2", "B2", "A2", "D2"}), calls.calls);
    EXPECT_EQ(4, channel.Count());
}

TEST_F(CommunicatorTest, ListenersBuiltSeparatelyForTheSameReceiverAndMethodAreEqual) {
    auto first = Communicator<int>::Listener::Bind<&Receiver::OnValue>(&a);
    auto second = Communicator<int>::Listener::Bind<&Receiver::OnValue>(&a);
    // Equality rests on the receiver and the method together, which lets a listener be removed
    // with a newly bound one instead of the original object.
    EXPECT_EQ(first, second);
    EXPECT_FALSE(first == (Communicator<int>::Listener::Bind<&Receiver::Other>(&a)));
    EXPECT_FALSE(first == (Communicator<int>::Listener::Bind<&Receiver::OnValue>(&b)));

    channel.AddListener(first);
    channel.AddListener(second);  // a duplicate: nothing happens
    // The duplicate rule holds for both ways of adding, so the count stays at 1.
    channel.InsertAtLastListener(second);
    EXPECT_EQ(1, channel.Count());
    channel.AddListener<&Receiver::Other>(&a);  // same receiver, another method
    EXPECT_EQ(2, channel.Count());
    channel.RemoveListener(Communicator<int>::Listener::Bind<&Receiver::OnValue>(&a));
    EXPECT_EQ(1, channel.Count());
    channel.RemoveListener<&Receiver::OnValue>(&b);  // not registered: no effect
    EXPECT_EQ(1, channel.Count());
}

TEST_F(CommunicatorTest, SelfRemovalDuringAPassKeepsThePassGoing) {
    channel.AddListener<&Receiver::OnValue>(&a);
    channel.AddListener<&Receiver::OnValue>(&b);
    channel.AddListener<&Receiver::OnValue>(&c);
    b.removeSelf = true;
    channel.Invoke(1);
    // B leaves while the pass stands on it. A comes next and must not be skipped when the list
    // shrinks.
    EXPECT_EQ((Calls{"C1", "B1", "A1"}), calls.calls);
    calls.Clear();
    channel.Invoke(2);
    EXPECT_EQ((Calls{"C2", "A2"}), calls.calls);
}

TEST_F(CommunicatorTest, AListenerAddedDuringAPassIsCalledFromTheNextPass) {
    channel.AddListener<&Receiver::OnValue>(&a);
    a.addOnCall = &b;
    channel.Invoke(1);
    // B joins at the front during this pass and is not called in it; in the next pass it comes
    // before A.
    EXPECT_EQ((Calls{"A1"}), calls.calls);
    calls.Clear();
    a.addOnCall = nullptr;
    channel.Invoke(2);
    EXPECT_EQ((Calls{"B2", "A2"}), calls.calls);
}

TEST_F(CommunicatorTest, AFailingListenerEndsThePass) {
    channel.AddListener<&Receiver::OnValue>(&a);
    channel.AddListener<&Receiver::OnValue>(&b);
    b.throwOnCall = true;
    // The exception reaches the caller of Invoke, and A, which is next after B, is not called.
    EXPECT_THROW(channel.Invoke(1), std::runtime_error);
    EXPECT_EQ((Calls{"B1"}), calls.calls);
}

TEST_F(CommunicatorTest, InvokeWithoutListenersAndClear) {
    channel.Invoke(1);
    EXPECT_TRUE(calls.calls.empty());
    channel.AddListener<&Receiver::OnValue>(&a);
    channel.Clear();
    // Clear drops the listeners but leaves the channel usable: the Invoke that follows simply
    // calls nobody.
    EXPECT_EQ(0, channel.Count());
    channel.Invoke(2);
    EXPECT_TRUE(calls.calls.empty());
}

TEST(CommunicatorFormsTest, CarriesZeroToFourArguments) {
    struct R {
        int sum = 0;
        void Zero() { sum += 1; }
        void Four(int a, float b, bool c, const std::string& d) {
            sum += a + int(b) + (c ? 1 : 0) + int(d.size());
        }
    } r;
    Communicator<> none;
    Communicator<int, float, bool, const std::string&> four;
    none.AddListener<&R::Zero>(&r);
    four.AddListener<&R::Four>(&r);
    none.Invoke();
    four.Invoke(2, 3.0f, true, "abcd");
    // Zero adds 1 and Four adds 2 + 3 + 1 + 4, 11 in total, so a lost argument or a repeated call
    // would change the sum.
    EXPECT_EQ(1 + 2 + 3 + 1 + 4, r.sum);
}

}  // namespace
}  // namespace Fennel::Test
