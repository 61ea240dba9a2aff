/*
 * Tests how LocalChangeNotifier hands topic notices to listeners through a ManualDispatcher:
 * notify only queues a notice, and listeners added with stream run when the test drains the queue.
 * Each test subscribes listeners to the fixture board, calls notify, drains, and compares what
 * each listener recorded. Together the tests pin the delivery order, which listeners a notice
 * reaches, and what cancel, close and writing guards change. They also show that a notify made
 * from inside a listener is queued, not run at once.
 */
#include "storage/local_change_notifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumaplan {
namespace {

class NotifierTest : public ::testing::Test {
protected:
    ManualDispatcher queue;
    // board is declared after queue because members are built in declaration order, and board
    // needs the queue's dispatcher to exist.
    LocalChangeNotifier board{queue.dispatcher()};
};

TEST_F(NotifierTest, TopicsArriveAfterNotifyReturnsInOrder) {
    std::vector<std::string> seen;
    auto sub = board.stream([&](const std::string& topic) { seen.push_back(topic); });
    board.notify("todos");
    board.notify("todos");
    board.notify("memos");
    EXPECT_TRUE(seen.empty());  // never inside notify
    queue.drain();
    EXPECT_EQ(seen, (std::vector<std::string>{"todos", "todos", "memos"}));
}

TEST_F(NotifierTest, LateSubscribersGetNothingAndCancelledOnesAreSkipped) {
    std::vector<std::string> early, late, cancelled;
    auto a = board.stream([&](const std::string& t) { early.push_back(t); });
    auto c = board.stream([&](const std::string& t) { cancelled.push_back(t); });
    board.notify("holidays");
    // The listeners a notice reaches are fixed when notify is called, so b misses holidays even
    // though delivery has not happened yet.
    auto b =
        board.stream([&](const std::string& t) { late.push_back(t); });  // after the notice, before delivery
    // c was subscribed when holidays was queued, but cancelling before the drain still keeps the
    // notice from it.
    c.cancel();
    queue.drain();
    EXPECT_EQ(early, std::vector<std::string>{"holidays"});
    EXPECT_TRUE(late.empty());
    EXPECT_TRUE(cancelled.empty());

    board.notify("sync");
    queue.drain();
    EXPECT_EQ(late, std::vector<std::string>{"sync"});
}

TEST_F(NotifierTest, AListenerThatNotifiesQueuesRatherThanRecurses) {
    std::vector<std::string> seen;
    auto sub = board.stream([&](const std::string& t) {
        seen.push_back(t);
        if (t == "todos")
            board.notify("todoQuest");
        seen.push_back("end " + t);
    });
    board.notify("todos");
    queue.drain();
    EXPECT_EQ(seen, (std::vector<std::string>{"todos", "end todos", "todoQuest", "end todoQuest"}));
}

TEST_F(NotifierTest, AClosedBoardDropsAnnouncements) {
    int calls = 0;
    auto sub = board.stream([&](const std::string&) { ++calls; });
    board.notify("todos");
    board.close();
    board.notify("memos");
    queue.drain();
    EXPECT_EQ(calls, 0);
}

TEST_F(NotifierTest, AWriterDoesNotHearItsOwnWritesButHearsOthersQueuedMeanwhile) {
    std::vector<std::string> writer, other;
    auto mine = board.stream([&](const std::string& t) { writer.push_back(t); });
    auto theirs = board.stream([&](const std::string& t) { other.push_back(t); });
    board.notify("memos");  // someone else's write, still queued while the writer writes
    {
        const auto origin = mine.writing();
        board.notify("memos");
        {
            // The innermost live guard decides who is skipped: holidays is withheld from theirs
            // only, so mine hears it while its own guard still lives; once this guard ends,
            // recurring is withheld from mine again.
            const auto nested = theirs.writing();
            board.notify("holidays");
        }
        board.notify("recurring");
    }
    board.notify("todos");
    const LocalChangeNotifier::Subscription none;
    {
        // A default-constructed Subscription belongs to no listener, so a guard taken from it
        // withholds sync from nobody.
        const auto nobody = none.writing();
        board.notify("sync");
    }
    queue.drain();
    EXPECT_EQ(writer, (std::vector<std::string>{"memos", "holidays", "todos", "sync"}));
    EXPECT_EQ(other, (std::vector<std::string>{"memos", "memos", "recurring", "todos", "sync"}));
}

}  // namespace
}  // namespace lumaplan
