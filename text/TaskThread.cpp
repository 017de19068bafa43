/*
 * Feeds a queue to one worker thread: callers add tasks under m_mutex and signal m_wake; the
 * worker runs them unlocked, front first, and signals m_idle once none is left.
 */
#include "text/TaskThread.h"

#include <utility>

TaskThread::TaskThread() : m_thread([this] { Run(); }) {}

TaskThread::~TaskThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_bStopping = true;
        m_tasks.clear();
    }
    m_wake.notify_all();
    m_thread.join();
}

void TaskThread::Post(Task task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void TaskThread::Replace(Task task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.clear();
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void TaskThread::WaitIdle()
{
    std::unique_lock lock(m_mutex);
    // An empty queue is not enough: the worker pops a task before running it.
    m_idle.wait(lock, [this] { return m_tasks.empty() && !m_bRunning; });
}

void TaskThread::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_bStopping || !m_tasks.empty(); });
        if (m_bStopping)
            break;
        Task task = std::move(m_tasks.front());
        m_tasks.pop_front();
        m_bRunning = true;
        lock.unlock();
        task();
        // Destroys the captures while unlocked and before m_bRunning falls, so their destructors
        // may call Post and WaitIdle outlasts them.
        task = nullptr;
        lock.lock();
        m_bRunning = false;
        if (m_tasks.empty())
            m_idle.notify_all();
    }
    m_bRunning = false;
    m_idle.notify_all();
}
