/*
 * Checks the order, replacement and shutdown behaviour of TaskThread with real threads. A Gate
 * parks the worker inside a task, so the test thread can queue more work knowing that nothing
 * behind that task has started. The tasks write to plain locals captured by reference, which the
 * tests read only after WaitIdle or the worker's destructor has returned.
 */
#include "text/TaskThread.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Holds the thread inside a task until released, so what is waiting behind it is known.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool open = false;
    void Hold()
    {
        std::unique_lock lock(mutex);
        entered = true;
        changed.notify_all();
        // The predicate is checked before sleeping, so an Open that came first is not lost, and
        // spurious wake-ups are ignored.
        changed.wait(lock, [this] { return open; });
    }
    void WaitEntered()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return entered; });
    }
    void Open()
    {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

TEST(TaskThread, RunsPostedTasksInOrderOffTheCallingThread)
{
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    TaskThread worker;
    for (int i = 0; i < 5; ++i)
        worker.Post([&, i] {
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
        });
    worker.WaitIdle();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    for (std::thread::id id : threads)
        EXPECT_NE(id, std::this_thread::get_id());
}

TEST(TaskThread, ReplaceDropsTheWaitingTasksNotTheRunningOne)
{
    Gate gate;
    std::vector<int> ran;
    // Declared after gate and ran, so it is destroyed before the objects its tasks refer to.
    TaskThread worker;
    worker.Post([&] {
        gate.Hold();
        ran.push_back(0);
    });
    gate.WaitEntered();
    worker.Post([&] { ran.push_back(1); });
    worker.Post([&] { ran.push_back(2); });
    worker.Replace([&] { ran.push_back(3); });
    gate.Open();
    worker.WaitIdle();
    EXPECT_EQ(ran, (std::vector<int>{0, 3}));
}

TEST(TaskThread, DestructionWaitsForTheRunningTask)
{
    Gate gate;
    bool finished = false;
    std::thread opener;
    {
        TaskThread worker;
        worker.Post([&] {
            gate.Hold();
            finished = true;
        });
        gate.WaitEntered();
        // Another thread must open the gate, because this one goes straight on into the worker's
        // destructor, which has to wait for the held task.
        opener = std::thread([&] { gate.Open(); });
    }
    opener.join();
    EXPECT_TRUE(finished);
}

} // namespace
