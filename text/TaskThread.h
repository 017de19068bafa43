#pragma once
// One thread of its own that runs tasks one after the other, for work a window hands off so
// that its event loop never waits: a task that is still waiting may be replaced by a newer one,
// so only the latest question is answered.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class TaskThread {
public:
    using Task = std::function<void()>;
    TaskThread();
    /// Drops the tasks still waiting and waits for the running one to end.
    ~TaskThread();
    TaskThread(const TaskThread&) = delete;
    TaskThread& operator=(const TaskThread&) = delete;

    /// Runs task after every task posted before it. A task reports its own failures: one that
    /// throws ends the program.
    void Post(Task task);
    /// Runs task instead of the tasks still waiting (the running one ends as it would).
    void Replace(Task task);
    /// Waits until no task is waiting or running (for tests and for shutting down in order).
    void WaitIdle();

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Task> m_tasks;
    bool m_bRunning = false;
    bool m_bStopping = false;
    std::thread m_thread; // last: it starts once the rest is ready
};
