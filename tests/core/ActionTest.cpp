/*
 * Fixes the behaviour of Action, a list of named callbacks called in the order they subscribed,
 * and of the EventList events built on it. The tests subscribe callbacks that log their names or
 * count calls, change the list, raise the action and compare the record. The harder ones change
 * the list while a raise is running, by removing, adding, nesting or throwing. The EventList
 * events are reached through static accessors and outlive a test, so a test that subscribes to
 * them has to unsubscribe again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Action.h"
#include "core/EventList.h"

namespace {

using Log = std::vector<std::string>;

// Subscribes a callback that records its name.
void Record(Action<int>& action, Log& log, const std::string& name) {
    // The log is captured by reference and must outlive the last raise. The name is captured by
    // value, since callers pass temporaries.
    action.Subscribe([&log, name](int) { log.push_back(name); }, name);
}

// Target for bound methods. Its address also serves as the subscriber's identity when removing by
// name and subscriber, so it has to stay alive and in place while subscribed.
struct Listener {
    int hits = 0;
    int last = 0;
    void OnEvent(int value) {
        ++hits;
        last = value;
    }
};

TEST(Action, EmptyActionRaisesNothing) {
    Action<int> action;
    EXPECT_FALSE(action.HasActions());
    // There is nothing to expect here: the call only has to return with no callbacks in the list.
    action.Invoke(1);
}

TEST(Action, CallsInSubscriptionOrderAndSurvivesRemovalOfTheMiddle) {
    Action<int> action;
    Log log;
    Record(action, log, "a");
    Record(action, log, "b");
    Record(action, log, "c");
    action.Invoke(1);
    EXPECT_EQ(log, (Log{"a", "b", "c"}));
    log.clear();
    action.Unsubscribe("b");
    action.Invoke(1);
    EXPECT_EQ(log, (Log{"a", "c"}));
}

TEST(Action, SameNameTwiceIsRemovedOneAtATime) {
    Action<int> action;
    int calls = 0;
    // The two callbacks add different amounts, so the total tells which ones ran: 11 means both,
    // 10 only the second.
    action.Subscribe([&](int) { calls += 1; }, "A");
    action.Subscribe([&](int) { calls += 10; }, "A");
    action.Invoke(0);
    EXPECT_EQ(calls, 11);
    action.Unsubscribe("A");
    EXPECT_TRUE(action.HasCallback("A"));
    calls = 0;
    action.Invoke(0);
    EXPECT_EQ(calls, 10); // the first subscription went
    action.Unsubscribe("A");
    EXPECT_FALSE(action.HasCallback("A"));
    EXPECT_FALSE(action.HasActions());
}

TEST(Action, NamesAreCaseSensitiveAndUnknownNamesChangeNothing) {
    Action<int> action;
    Log log;
    Record(action, log, "Reset");
    // "Rese" is a prefix of the held name, so this also rules out partial matches. Unsubscribe can
    // be chained, even when it found nothing.
    action.Unsubscribe("reset").Unsubscribe("Other").Unsubscribe("Rese");
    EXPECT_TRUE(action.HasCallback("Reset"));
    EXPECT_FALSE(action.HasCallback("RESET"));
    action.Invoke(1);
    EXPECT_EQ(log, (Log{"Reset"}));
}

TEST(Action, BoundMethodGetsTheArguments) {
    Action<int> action;
    Listener listener;
    action.SubscribeMethod<&Listener::OnEvent>(&listener, "Listen");
    action.Invoke(7);
    EXPECT_EQ(listener.hits, 1);
    EXPECT_EQ(listener.last, 7);
}

TEST(Action, RemovalByNameAndSubscriberLeavesOthersOfTheSameName) {
    Action<int> action;
    Listener first, second;
    action.SubscribeMethod<&Listener::OnEvent>(&first, "ResetHit");
    action.SubscribeMethod<&Listener::OnEvent>(&second, "ResetHit");
    // By name alone the earlier entry, `first`, would go; the pointer selects the later one.
    action.Unsubscribe("ResetHit", &second);
    EXPECT_TRUE(action.HasCallback("ResetHit", &first));
    EXPECT_FALSE(action.HasCallback("ResetHit", &second));
    action.Invoke(1);
    EXPECT_EQ(first.hits, 1);
    EXPECT_EQ(second.hits, 0);
    action.Unsubscribe("ResetHit", &second); // no longer there: nothing changes
    EXPECT_TRUE(action.HasCallback("ResetHit"));
}

TEST(Action, CallbackOfAnUnloadedLibraryIsDroppedWithoutSkippingTheNext) {
    Action<int> action;
    Log log;
    int libraryA = 1, libraryB = 2;
    LibraryHandle handleA = &libraryA, handleB = &libraryB;
    // The callback gets the address of the handle variable, not its value. That is why setting
    // handleA to null afterwards marks a callback that is already subscribed as unloaded. The ints
    // merely supply addresses that are not null.
    action.Subscribe(Action<int>::Callback([&](int) { log.push_back("dead"); }, "dead", &handleA));
    action.Subscribe(Action<int>::Callback([&](int) { log.push_back("live"); }, "live", &handleB));
    Record(action, log, "plain");
    handleA = nullptr;
    // "dead" stands directly before "live": if the raise dropped it and still stepped forward,
    // "live" would be missed. "plain" has no library handle and is not affected.
    action.Invoke(1);
    EXPECT_EQ(log, (Log{"live", "plain"}));
    EXPECT_FALSE(action.HasCallback("dead"));
    log.clear();
    action.Invoke(1);
    EXPECT_EQ(log, (Log{"live", "plain"}));
}

TEST(Action, CallbackAddedDuringARaiseIsCalledInThatRaise) {
    Action<int> action;
    Log log;
    action.Subscribe(
        [&](int) {
            log.push_back("first");
            // The check keeps a later raise from adding a second "late". In this raise the new
            // entry lands behind "first", and the loop still reaches it.
            if (!action.HasCallback("late"))
                Record(action, log, "late");
        },
        "first");
    action.Invoke(1);
    EXPECT_EQ(log, (Log{"first", "late"}));
}

// Handlers that unsubscribe themselves or others: nobody is skipped, nobody removed is called.
TEST(Action, UnsubscribingDuringARaise) {
    struct Case {
        const char* what;
        const char* handler; // the callback that unsubscribes
        const char* removes; // the one it removes
        Log firstRaise;
        Log secondRaise;
    };
    // When b removes a, a has already run, so the first raise logs a, b, c and the second b, c.
    // When a removes b, b has not had its turn and is missing from both raises. In the second
    // raise the handler, if still subscribed, removes a name that is no longer there, which
    // changes nothing.
    const Case cases[] = {
        {"itself", "b", "b", {"a", "b", "c"}, {"a", "c"}},
        {"an earlier one", "b", "a", {"a", "b", "c"}, {"b", "c"}},
        {"a later one", "a", "b", {"a", "c"}, {"a", "c"}},
        {"the next one", "b", "c", {"a", "b"}, {"a", "b"}},
    };
    for (const Case& c : cases) {
        Action<int> action;
        Log log;
        for (std::string name : {"a", "b", "c"}) {
            action.Subscribe(
                [&, name](int) {
                    log.push_back(name);
                    if (name == c.handler)
                        action.Unsubscribe(c.removes);
                },
                name);
        }
        action.Invoke(1);
        EXPECT_EQ(log, c.firstRaise) << c.what;
        log.clear();
        action.Invoke(1);
        EXPECT_EQ(log, c.secondRaise) << c.what;
    }
}

TEST(Action, HandlerThatRemovesItselfKeepsItsOwnStateWhileRunning) {
    Action<int> action;
    std::string seen;
    std::string captured(100, 'x'); // heap storage that a destroyed callback would free
    action.Subscribe(
        [&, captured](int) {
            action.Unsubscribe("self");
            // Adding twenty entries makes the list grow while this handler runs, which may move
            // its storage or reuse room freed by the removal. The captured string is read only
            // afterwards, so it has to have survived both.
            for (int i = 0; i < 20; ++i)
                action.Subscribe([](int) {}, "filler" + std::to_string(i));
            seen = captured;
        },
        "self");
    action.Invoke(1);
    EXPECT_EQ(seen, captured);
    EXPECT_FALSE(action.HasCallback("self"));
}

TEST(Action, NestedRaiseSeesTheSameList) {
    Action<int> action;
    Log log;
    action.Subscribe(
        [&](int depth) {
            log.push_back("outer" + std::to_string(depth));
            // Only the outer raise, with depth 0, raises again; otherwise the recursion would not
            // end. The order is outer0, then outer1 and third from the nested raise, then third
            // from the outer one. "second" is removed before either raise gets to it.
            if (depth == 0) {
                action.Unsubscribe("second");
                action.Invoke(1);
            }
        },
        "first");
    Record(action, log, "second");
    Record(action, log, "third");
    action.Invoke(0);
    EXPECT_EQ(log, (Log{"outer0", "outer1", "third", "third"}));
}

TEST(Action, CopyIsIndependent) {
    Action<int> original;
    Log log;
    Record(original, log, "a");
    Record(original, log, "b");
    Action<int> copy(original);
    copy.Unsubscribe("a");
    original.Invoke(1);
    EXPECT_EQ(log, (Log{"a", "b"}));
    Action<int> assigned;
    assigned = original;
    // Self-assignment has to keep the callbacks; an assignment that cleared its own list first
    // would lose them.
    assigned = assigned;
    log.clear();
    assigned.Invoke(1);
    EXPECT_EQ(log, (Log{"a", "b"}));
}

TEST(Action, DefaultCallbackIsTrueAndCallsNothing) {
    Action<int>::Callback callback;
    // Unlike an empty std::function, which is false and throws when called, a default callback
    // counts as set and does nothing.
    EXPECT_TRUE(static_cast<bool>(callback));
    callback(3);
}

TEST(Action, WorksWithReferenceArguments) {
    Action<int*, std::string&> action;
    std::string text = "x";
    action.Subscribe([](int*, std::string& s) { s += "y"; }, "append");
    action.Invoke(nullptr, text);
    EXPECT_EQ(text, "xy");
}

TEST(EventList, AccessorsGiveFifteenDistinctEvents) {
    EventList::Instance();
    std::vector<Action<int>*> events = {
        &EventList::PlayerWinEvent(),           &EventList::RestartMainGameEvent(),
        &EventList::StopMainGameEvent(),        &EventList::StartMainGameEvent(),
        &EventList::PlayerReloadFinish(),       &EventList::RoomStartEvent(),
        &EventList::RoomFinishEvent(),          &EventList::LevelFinishEvent(),
        &EventList::PauseGameEvent(),           &EventList::ResumeGameEvent(),
        &EventList::PlayerReloadSuccessEvent(), &EventList::PlayerReloadFailEvent(),
        &EventList::PlayerReloadPassEvent(),    &EventList::EnemyDefeated(),
        &EventList::BarrierTriggered(),
    };
    // Each pair is compared once, 105 in all. If two accessors gave the same event, raising one
    // would also call the other's subscribers.
    for (size_t i = 0; i < events.size(); ++i)
        for (size_t j = i + 1; j < events.size(); ++j)
            EXPECT_NE(events[i], events[j]) << i << " " << j;
}

TEST(EventList, ShutdownLeavesOtherSubscribers) {
    // The hub's own handlers, by event and name.
    struct Hub {
        Action<int>& (*event)();
        const char* name;
    };
    // The names have to match the hub's subscriptions exactly, since lookup is by the full,
    // case-sensitive name.
    const Hub hub[] = {
        {&EventList::StopMainGameEvent, "Stop, Get Some help"},
        {&EventList::PlayerWinEvent, "WinGame"},
        {&EventList::StartMainGameEvent, "StartMainGame"},
        {&EventList::RoomStartEvent, "RoomStart"},
        {&EventList::RoomFinishEvent, "RoomFinish"},
        {&EventList::LevelFinishEvent, "LevelFinish"},
    };
    // Listeners on the same events, subscribed before and after the hub.
    Listener before, after;
    // Subscribing one listener before Init and one after puts the hub's handlers between them, so
    // Shutdown has to take out its own entries from the middle. Both listeners use the same name
    // and differ only by address.
    for (const Hub& h : hub)
        h.event().SubscribeMethod<&Listener::OnEvent>(&before, "Listener");
    EventList::Init();
    for (const Hub& h : hub) {
        EXPECT_TRUE(h.event().HasCallback(h.name)) << h.name;
        h.event().SubscribeMethod<&Listener::OnEvent>(&after, "Listener");
    }
    EventList::Shutdown();
    for (const Hub& h : hub) {
        EXPECT_FALSE(h.event().HasCallback(h.name)) << h.name;
        EXPECT_TRUE(h.event().HasCallback("Listener", &before)) << h.name;
        EXPECT_TRUE(h.event().HasCallback("Listener", &after)) << h.name;
    }
    // The room events' hub handlers do nothing else: raising them shows who is still called.
    EventList::RoomStartEvent().Invoke(4);
    EventList::RoomFinishEvent().Invoke(5);
    // Each listener is called once per raise, first with 4 and then with 5, which gives two hits
    // and a last value of 5.
    EXPECT_EQ(before.hits, 2);
    EXPECT_EQ(after.hits, 2);
    EXPECT_EQ(after.last, 5);
    // The listeners are locals while the events live on, so leaving them subscribed would give
    // later raises pointers to dead objects.
    for (const Hub& h : hub) {
        h.event().Unsubscribe("Listener", &before);
        h.event().Unsubscribe("Listener", &after);
        EXPECT_FALSE(h.event().HasActions()) << h.name;
    }
}

TEST(Action, ThrowingHandlerStillEndsTheRaise) {
    Action<int> action;
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = token;
    action.Subscribe([token](int) {}, "holder");
    // From here the callback's captured copy is the only owner of the token, so `watch` expires
    // exactly when that callback is destroyed.
    token.reset();
    action.Subscribe([](int) { throw std::runtime_error("handler failed"); }, "thrower");
    EXPECT_THROW(action.Invoke(1), std::runtime_error);
    // The raise is over: a removed callback is freed at once, not kept for a raise in progress.
    action.Unsubscribe("holder");
    EXPECT_TRUE(watch.expired());
    action.Unsubscribe("thrower");
    EXPECT_FALSE(action.HasActions());
}

} // namespace
