/*
 * Fixes the order in which a worker starts, updates, stops and drops its actions. An action starts
 * inside the call that adds it, is updated once per pass, and is stopped and removed in the pass
 * after the one in which it finished; its follow-ups start in that same pass. Logging actions
 * write to one shared log with the frame number, so a single list shows the order across actions.
 * The later tests call back into the worker from an action's stop.
 */
#include "game/core/framework/Action.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/framework/GeneralActions.h"

namespace {

// Logs "<name> start|update|stop" with the frame number of the shared log.
struct FrameLog {
    // Stays 0 until the first RunFrame, so a start logged with 0 happened inside the AddAction or
    // Queue call itself.
    int frame = 0;
    std::vector<std::string> lines;
};

class LoggingAction : public CActionBase {
public:
    LoggingAction(FrameLog& log, std::string name, int updatesToFinish)
        : m_log(log), m_name(std::move(name)), m_updatesLeft(updatesToFinish) {}
    void Start() override { Write("start"); }
    void Update(float) override {
        Write("update");
        // A count of 1 finishes at the first update. Tests that need an action still running when
        // the worker is stopped pass 5.
        if (--m_updatesLeft == 0) Finish();
    }
    void Stop() override { Write("stop"); }

private:
    void Write(const char* what) { m_log.lines.push_back(std::to_string(m_log.frame) + " " + m_name + " " + what); }

    // Held by reference, so the log must outlive the actions; the tests declare it before the
    // worker for that reason.
    FrameLog& m_log;
    std::string m_name;
    int m_updatesLeft;
};

THolder<CActionBase> Logging(FrameLog& log, const std::string& name, int updatesToFinish = 1) {
    return THolder<CActionBase>(new LoggingAction(log, name, updatesToFinish));
}

void RunFrame(CActionWorker& worker, FrameLog& log) {
    // Counted before the update, so the lines of the first pass carry 1.
    ++log.frame;
    worker.Update(0.016f);
}

TEST(ActionWorkerTest, ZeroWaitFinishesAtItsFirstUpdateAndLeavesAFrameLater) {
    CActionWorker worker;
    THolder<CActionBase> wait = worker.AddAction(MakeWaitAction(0.0f));
    EXPECT_FALSE(wait->IsFinished());
    worker.Update(0.016f);
    EXPECT_TRUE(wait->IsFinished());
    // Finishing and leaving are separate steps: the finished wait is still listed until the next
    // pass.
    EXPECT_EQ(worker.GetActions().size(), 1u);
    worker.Update(0.016f);
    EXPECT_TRUE(worker.GetActions().empty());
}

TEST(ActionWorkerTest, FollowUpsOfFollowUpsRunOneFrameApart) {
    FrameLog log;
    CActionWorker worker;
    THolder<CActionBase> a = Logging(log, "A");
    // AddFollowUp returns the action just added, so C hangs on B and not on A. Otherwise both
    // would start in frame 2.
    a->AddFollowUp(Logging(log, "B"))->AddFollowUp(Logging(log, "C"));
    worker.AddAction(a);
    for (int i = 0; i < 4; ++i) RunFrame(worker, log);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"0 A start", "1 A update", "2 A stop", "2 B start", "2 B update",
                                                   "3 B stop", "3 C start", "3 C update", "4 C stop"}));
    EXPECT_TRUE(worker.GetActions().empty());
}

TEST(ActionWorkerTest, QueueWaitsForTheLastQueuedActionUnlessItHasFinished) {
    FrameLog log;
    CActionWorker worker;
    worker.Queue(Logging(log, "A"));
    worker.Queue(Logging(log, "B"));
    EXPECT_EQ(log.lines, std::vector<std::string>{"0 A start"});
    RunFrame(worker, log);
    // After frame 1 A has finished, but B, the last in the queue, has not even started.
    EXPECT_TRUE(worker.GetLastQueued());
    RunFrame(worker, log);
    // B finished in frame 2: the queue forgets it and the next action starts at once.
    EXPECT_FALSE(worker.GetLastQueued());
    log.lines.clear();
    worker.Queue(Logging(log, "C"));
    EXPECT_EQ(log.lines, std::vector<std::string>{"2 C start"});
}

TEST(ActionWorkerTest, StopAllStopsEveryActionAndStartsNoFollowUp) {
    FrameLog log;
    CActionWorker worker;
    THolder<CActionBase> a = Logging(log, "A");
    a->AddFollowUp(Logging(log, "B"));
    worker.AddAction(a);
    worker.AddAction(Logging(log, "D", 5));
    worker.Queue(Logging(log, "E", 5));
    RunFrame(worker, log);
    log.lines.clear();
    worker.StopAll();
    // A finished in frame 1 and was still waiting to be removed, so it is stopped here with the
    // others, but B, which would have followed it, does not start.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"1 A stop", "1 D stop", "1 E stop"}));
    EXPECT_TRUE(worker.GetActions().empty());
    EXPECT_FALSE(worker.GetLastQueued());
    RunFrame(worker, log);
    EXPECT_EQ(log.lines.size(), 3u);
}

// Starts another action on its worker when it stops, as a power-up collecting its cells does.
class StartingAction : public CActionBase {
public:
    StartingAction(CActionWorker& worker, THolder<CActionBase> next) : m_worker(worker), m_next(std::move(next)) {}
    // Adds to the worker's list while StopAll is working through it, so one walk over the actions
    // present at the beginning would miss the new one.
    void Stop() override { m_worker.AddAction(m_next); }

private:
    CActionWorker& m_worker;
    THolder<CActionBase> m_next;
};

TEST(ActionWorkerTest, StopAllAlsoStopsTheActionsThatStoppingActionsStart) {
    FrameLog log;
    CActionWorker worker;
    worker.AddAction(THolder<CActionBase>(new StartingAction(worker, Logging(log, "B", 5))));
    worker.StopAll();
    // The new action starts at once and is stopped by the same StopAll, with no update in between.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"0 B start", "0 B stop"}));
    EXPECT_TRUE(worker.GetActions().empty());
}

TEST(ActionWorkerTest, StopAllStopsEveryLinkOfALongChainOfStartsOnce) {
    FrameLog log;
    CActionWorker worker;
    // Each link starts the next when it stops; the last only logs.
    constexpr int kLinks = 20;
    THolder<CActionBase> next = Logging(log, "last", 5);
    // Built from the end: each new action wraps the one before, so the logging action starts only
    // after 20 stops.
    for (int link = 0; link < kLinks; ++link) next = THolder<CActionBase>(new StartingAction(worker, next));
    worker.AddAction(next);
    worker.StopAll();
    // A link stopped twice would add its successor again, and the log would show more than one
    // start.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"0 last start", "0 last stop"}));
    EXPECT_TRUE(worker.GetActions().empty());
}

TEST(ActionWorkerTest, ActionsWaitOnItsOwnWorkerFinishesWhenItIsTheLastOne) {
    FrameLog log;
    CActionWorker worker;
    worker.AddAction(Logging(log, "A", 2));
    // The wait must leave itself out of the count, or it could never finish on its own worker. A
    // is updated for the second time in pass 2 and removed in pass 3, and the wait, which comes
    // after it in the list, finds itself alone in that same pass.
    THolder<CActionBase> wait = worker.AddAction(MakeActionsWaitAction(worker));
    RunFrame(worker, log);
    EXPECT_FALSE(wait->IsFinished());
    RunFrame(worker, log);  // A finishes here and leaves in the next pass
    EXPECT_FALSE(wait->IsFinished());
    RunFrame(worker, log);
    EXPECT_TRUE(wait->IsFinished());
}

// Stops its worker from its own stop, as a level restart does.
class StoppingAction : public CActionBase {
public:
    explicit StoppingAction(CActionWorker& worker) : m_worker(worker) {}
    void Update(float) override { Finish(); }
    void Stop() override {
        // Counted before the nested StopAll, so a second stop of this action would show as 2.
        ++stops;
        m_worker.StopAll();
    }
    int stops = 0;

private:
    CActionWorker& m_worker;
};

TEST(ActionWorkerTest, StopAllFromAnActionEndsThePassAndStopsEachActionOnce) {
    FrameLog log;
    CActionWorker worker;
    auto* stopping = new StoppingAction(worker);
    // Keeps the action alive after the worker has dropped it, so stops can still be read through
    // the plain pointer.
    THolder<CActionBase> held(stopping);
    held->AddFollowUp(Logging(log, "never"));
    worker.AddAction(held);
    worker.AddAction(Logging(log, "B", 5));
    RunFrame(worker, log);
    // This pass stops the finished action, whose own StopAll empties the list midway. B is
    // therefore stopped without a second update, and the follow-up never starts.
    RunFrame(worker, log);
    EXPECT_EQ(stopping->stops, 1);
    EXPECT_TRUE(worker.GetActions().empty());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"0 B start", "1 B update", "2 B stop"}));
}

}  // namespace
