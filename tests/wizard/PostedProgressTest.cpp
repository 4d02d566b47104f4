// A worker's reports reach the GUI thread as events carrying everything the
// worker passed, in the order it reported.
#include "tests/common/gui/GuiTest.h"
#include "wizard/PostedProgress.h"
#include "wizard/WorkerEvents.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Posts four kinds of report from a real second thread and checks that each one arrives as a
// WorkerEvent on the handler with all its fields intact.
TEST(PostedProgressTest, ReportsFromAWorkerArriveAsEventsInOrder) {
    wxEvtHandler window;
    std::vector<WorkerEvent> received;
    window.Bind(EVT_WORKER_REPORT, [&](WorkerEvent& event) { received.push_back(event); });
    PostedProgress sink(window);

    // Joining before waiting means every post has been made before the wait starts. What is left
    // to test is delivery and order.
    std::thread worker([&] {
        sink.OnStep(14);
        sink.OnTransferProgress(1, 10, 110, 20, 220, 330, "shop/index.php", 3, 7);
        sink.OnMessage(10, "There was an error", true, true, -1);
        sink.OnTaskDone(9);
    });
    worker.join();
    // ASSERT stops the test when WaitUntil returns false, so the indexing below never reads past
    // the vector.
    ASSERT_TRUE(gui::WaitUntil([&] { return received.size() == 4; }));

    EXPECT_EQ(received[0].GetId(), kEventStep);
    EXPECT_EQ(received[0].code, 14);
    EXPECT_EQ(received[1].GetId(), kEventTransferProgress);
    EXPECT_EQ(received[1].code, 1);
    const TransferProgress& t = received[1].transfer;
    // One vector comparison reports every mismatching number at once. The order follows
    // OnTransferProgress's arguments, with the file name checked on its own.
    EXPECT_EQ(std::vector<int64_t>({t.code, t.currentDone, t.overallDone, t.currentTotal, t.overallTotal, t.speedBase,
                                    t.index, t.count}),
              std::vector<int64_t>({1, 10, 110, 20, 220, 330, 3, 7}));
    EXPECT_EQ(t.fileName, "shop/index.php");
    EXPECT_EQ(received[2].GetId(), kEventMessage);
    EXPECT_EQ(received[2].code, 10);
    EXPECT_EQ(received[2].text, "There was an error");
    EXPECT_TRUE(received[2].offerLog);
    EXPECT_TRUE(received[2].offerRetry);
    EXPECT_EQ(received[2].helpContext, -1);
    EXPECT_EQ(received[3].GetId(), kEventTaskDone);
    EXPECT_EQ(received[3].code, 9);
}

}  // namespace
