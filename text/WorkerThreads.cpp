#include "text/WorkerThreads.h"

#include "text/TemporaryFiles.h"
#include "text/Text.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

constexpr unsigned kMaxThreads = 8;
constexpr unsigned kMaxParsingThreads = 16;
std::atomic<std::size_t> g_lineBlockUnits{0};

unsigned CoresAvailable()
{
#if defined(__linux__)
    // The cores the process may use (taskset, a container's limit), not all the machine has.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return static_cast<unsigned>(count);
    }
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// Threads that could be started, joined when it goes. A thread that cannot be started (no
// memory, a process limit) only means less help: the work is done by fewer.
class Threads {
public:
    ~Threads()
    {
        for (std::thread& thread : m_threads)
            thread.join();
    }
    template <class Function>
    void Start(unsigned count, const Function& function)
    {
        // Helpers start with the interrupting signals blocked (a thread inherits the mask), so
        // they reach the thread that removes the temporary files and ends the run.
        const SignalsHeld held;
        for (unsigned i = 0; i < count; ++i) {
            try {
                m_threads.emplace_back(function);
            } catch (const std::system_error&) {
                return;
            } catch (const std::bad_alloc&) {
                return;
            }
        }
    }
    std::size_t Count() const { return m_threads.size(); }
    void JoinAll()
    {
        for (std::thread& thread : m_threads)
            thread.join();
        m_threads.clear();
    }

private:
    std::vector<std::thread> m_threads;
};

} // namespace

namespace {

constexpr unsigned long kMostThreads = 64;

// What GLOSSMITH_THREADS asks for: a count, or 0 when it is unset, empty or not a plain
// positive decimal number; tooMany when it was more than kMostThreads (then the count is that).
struct ThreadsSetting {
    unsigned count = 0;
    bool bad = false;
    bool tooMany = false;
};

ThreadsSetting ReadThreadsSetting(const char* value)
{
    ThreadsSetting setting;
    if (value == nullptr || *value == '\0')
        return setting;
    // Digits only: a sign, blanks or a suffix make the value a mistake, not a number.
    const std::string text(value);
    if (text.find_first_not_of("0123456789") != std::string::npos) {
        setting.bad = true;
        return setting;
    }
    const std::size_t first = text.find_first_not_of('0');
    if (first == std::string::npos) {
        setting.bad = true;
        return setting;
    }
    // Compared as digits, so no number is too long to read.
    const std::string digits = text.substr(first);
    if (digits.size() > 2 || std::stoul(digits) > kMostThreads) {
        setting.count = kMostThreads;
        setting.tooMany = true;
        return setting;
    }
    setting.count = static_cast<unsigned>(std::stoul(digits));
    return setting;
}

// GLOSSMITH_THREADS when it is a count, otherwise the cores available up to `most`.
unsigned ThreadCountUpTo(unsigned most)
{
    const ThreadsSetting setting = ReadThreadsSetting(std::getenv("GLOSSMITH_THREADS"));
    return setting.count > 0 ? setting.count : std::min(CoresAvailable(), most);
}

unsigned UsualThreadCount()
{
    return std::min(CoresAvailable(), kMaxThreads);
}

} // namespace

unsigned WorkerThreadCount()
{
    return ThreadCountUpTo(kMaxThreads);
}

unsigned ParsingThreadCount()
{
    return ThreadCountUpTo(kMaxParsingThreads);
}

std::u16string ThreadCountWarning()
{
    const char* value = std::getenv("GLOSSMITH_THREADS");
    const ThreadsSetting setting = ReadThreadsSetting(value);
    std::string text;
    if (setting.bad)
        text = "GLOSSMITH_THREADS=" + std::string(value) + " is not a positive whole number; using " +
               std::to_string(UsualThreadCount()) + " threads";
    else if (setting.tooMany)
        text = "GLOSSMITH_THREADS=" + std::string(value) + " is more than " + std::to_string(kMostThreads) +
               "; using " + std::to_string(kMostThreads) + " threads";
    return DecodeUtf8Lossless(text);
}

std::size_t LineBlockUnits(std::size_t usual)
{
    const std::size_t units = g_lineBlockUnits.load();
    return units == 0 ? usual : units;
}

void SetLineBlockUnits(std::size_t units)
{
    g_lineBlockUnits.store(units);
}

void ParallelFor(unsigned threads, std::size_t count, const std::function<void(std::size_t, std::size_t)>& work)
{
    const std::size_t pieces = std::min<std::size_t>(std::max(threads, 1u), count);
    if (pieces <= 1) {
        if (count > 0)
            work(0, count);
        return;
    }
    std::mutex mutex;
    std::size_t next = 0;
    std::exception_ptr error;
    const auto run = [&] {
        for (;;) {
            std::size_t piece;
            {
                const std::lock_guard<std::mutex> lock(mutex);
                if (next == pieces || error)
                    return;
                piece = next++;
            }
            try {
                work(count * piece / pieces, count * (piece + 1) / pieces);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(mutex);
                if (!error)
                    error = std::current_exception();
            }
        }
    };
    {
        Threads helpers;
        helpers.Start(static_cast<unsigned>(pieces - 1), run);
        run();
    }
    if (error)
        std::rethrow_exception(error);
}

namespace {

// The state OrderedPipeline's threads share: the slots produced and not yet taken by a
// worker, and which slots are done.
class PipelineState {
public:
    PipelineState(std::size_t slots, const OrderedPipeline::Step& work) : m_done(slots, false), m_work(work) {}

    void Add(std::size_t slot)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            // After a failure nothing more is worth doing.
            if (m_error)
                return;
            m_done[slot] = false;
            m_waiting.push_back(slot);
        }
        m_wake.notify_one();
    }
    // A worker's life: work on waiting slots until Stop.
    void Serve()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
            if (m_waiting.empty())
                return;
            WorkOn(lock);
        }
    }
    // The caller's thread: until slot is done, it works on waiting slots itself only when
    // there is no worker; otherwise it stays free to read and write.
    void AwaitDone(std::size_t slot, bool help)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_done[slot]) {
            if (help && !m_waiting.empty())
                WorkOn(lock);
            else
                m_finished.wait(lock);
        }
        if (m_error)
            std::rethrow_exception(m_error);
    }
    void Stop()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
            // After a failure nothing more is worth doing.
            if (m_error)
                m_waiting.clear();
        }
        m_wake.notify_all();
    }
    void Fail(std::exception_ptr error)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_error)
            m_error = error;
        m_waiting.clear();
    }

private:
    void WorkOn(std::unique_lock<std::mutex>& lock)
    {
        const std::size_t slot = m_waiting.front();
        m_waiting.pop_front();
        lock.unlock();
        std::exception_ptr error;
        try {
            m_work(slot);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        if (error && !m_error)
            m_error = error;
        if (m_error)
            m_waiting.clear();
        m_done[slot] = true;
        m_finished.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    std::deque<std::size_t> m_waiting;
    std::vector<bool> m_done;
    std::exception_ptr m_error;
    bool m_stopping = false;
    const OrderedPipeline::Step& m_work;
};

} // namespace

void OrderedPipeline::Run(unsigned threads, std::size_t slots, const Producer& produce, const Step& work,
                          const Step& consume)
{
    if (threads <= 1 || slots <= 1) {
        for (;;) {
            if (!produce(0))
                return;
            work(0);
            consume(0);
        }
    }
    PipelineState state(slots, work);
    // As many workers as threads: the calling thread mostly waits for reads and writes.
    Threads workers;
    workers.Start(threads, [&state] { state.Serve(); });
    const bool help = workers.Count() == 0;
    std::exception_ptr error;
    try {
        std::size_t produced = 0, consumed = 0;
        bool more = true;
        while (more || consumed < produced) {
            while (more && produced - consumed < slots) {
                more = produce(produced % slots);
                if (more)
                    state.Add(produced++ % slots);
            }
            if (consumed == produced)
                break;
            state.AwaitDone(consumed % slots, help);
            consume(consumed++ % slots);
        }
    } catch (...) {
        error = std::current_exception();
        state.Fail(error);
    }
    // The workers finish what they hold before the slots they use may go.
    state.Stop();
    workers.JoinAll();
    if (error)
        std::rethrow_exception(error);
}

namespace {

// How far the producer of RunReadingAhead is ahead of the consumer.
class ReadingAhead {
public:
    explicit ReadingAhead(std::size_t slots) : m_slots(slots) {}

    /// The producer: waits for a free slot; false once the consumer has stopped.
    bool AwaitRoom()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stopping || m_produced - m_consumed < m_slots; });
        return !m_stopping;
    }
    void Produced()
    {
        Change([this] { ++m_produced; });
    }
    void Finished(std::exception_ptr error)
    {
        Change([&] {
            m_error = error;
            m_finished = true;
        });
    }
    /// The consumer: waits for the next batch; false when every batch made was consumed.
    bool AwaitBatch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_consumed < m_produced || m_finished; });
        return m_consumed < m_produced;
    }
    void Consumed()
    {
        Change([this] { ++m_consumed; });
    }
    void Stop()
    {
        Change([this] { m_stopping = true; });
    }
    /// The producer's exception, once AwaitBatch has said there is nothing more.
    std::exception_ptr Error()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_error;
    }

private:
    template <class Edit>
    void Change(const Edit& edit)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            edit();
        }
        m_changed.notify_all();
    }

    const std::size_t m_slots;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_produced = 0, m_consumed = 0;
    bool m_finished = false, m_stopping = false;
    std::exception_ptr m_error;
};

} // namespace

void OrderedPipeline::RunReadingAhead(unsigned threads, std::size_t slots, const Producer& produce, const Step& work,
                                      const Step& consume)
{
    if (threads <= 1 || slots <= 1)
        return Run(threads, slots, produce, work, consume);
    PipelineState state(slots, work);
    ReadingAhead ahead(slots);
    Threads workers, reader;
    workers.Start(threads, [&state] { state.Serve(); });
    if (workers.Count() > 0) {
        reader.Start(1, [&] {
            std::exception_ptr error;
            try {
                for (std::size_t produced = 0; ahead.AwaitRoom(); ++produced) {
                    if (!produce(produced % slots))
                        break;
                    state.Add(produced % slots);
                    ahead.Produced();
                }
            } catch (...) {
                error = std::current_exception();
            }
            ahead.Finished(error);
        });
    }
    if (reader.Count() == 0) {
        state.Stop();
        workers.JoinAll();
        return Run(threads, slots, produce, work, consume);
    }
    std::exception_ptr error;
    try {
        for (std::size_t consumed = 0; ahead.AwaitBatch(); ++consumed) {
            state.AwaitDone(consumed % slots, false);
            consume(consumed % slots);
            ahead.Consumed();
        }
        if (const std::exception_ptr failed = ahead.Error())
            std::rethrow_exception(failed);
    } catch (...) {
        error = std::current_exception();
        state.Fail(error);
    }
    // The reader ends before the slots it fills may go, the workers after what they hold.
    ahead.Stop();
    reader.JoinAll();
    state.Stop();
    workers.JoinAll();
    if (error)
        std::rethrow_exception(error);
}
