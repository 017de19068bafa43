/*
 * Tests how the thread counts are read from the environment and how work is shared out over
 * threads. The count test measures this machine's usual numbers first and then sets
 * GLOSSMITH_THREADS to one value after another. The ParallelFor tests mark each index they are
 * given, look at the signal mask inside helper threads, and let one piece throw. The pipeline
 * tests run through PipelineRun, whose callbacks produce numbers, square them and collect the
 * squares, so a lost, doubled or misplaced batch shows up as a wrong value at its index.
 */
#include "text/WorkerThreads.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestProcess.h"
#include "text/Text.h"

TEST(WorkerThreadCount, TakesAPositiveNumberFromTheEnvironmentAndSaysWhenItCannot)
{
    // The usual counts depend on the machine, so they are measured with the variable empty and
    // serve as the expected values further down.
    unsigned usual = 0, usualParsing = 0;
    {
        ScopedEnvironment unset("GLOSSMITH_THREADS", "");
        usual = WorkerThreadCount();
        usualParsing = ParsingThreadCount();
        EXPECT_EQ(ThreadCountWarning(), u"");
    }
    EXPECT_GE(usual, 1u);
    EXPECT_LE(usual, 8u);
    // The parsers take the same cores, up to 16 of them.
    EXPECT_LE(usualParsing, 16u);
    // Twelve parsing threads must go with min(12, 8) = 8 workers, while on a machine with four
    // both counts are 4.
    EXPECT_EQ(std::min(usualParsing, 8u), usual);
    // Built from the measured count, so the expected warning fits whatever machine runs the test.
    const std::u16string usualThreads = u"using " + DecodeUtf8Lossless(std::to_string(usual)) + u" threads";
    const std::u16string notANumber = u" is not a positive whole number; " + usualThreads;
    struct Case {
        const char* value;
        unsigned expected; // 0: the usual count
        std::u16string warning;
    };
    // Leading zeros are plain decimal: "007" is 7 and "0100" is 100, which is over the limit. The
    // long row of nines does not fit in 64 bits and must still be reported as too large, not as
    // malformed. The byte 0xFF appears in the warning as the lone surrogate U+DCFF, so an invalid
    // byte stays visible.
    const Case cases[] = {
        {"1", 1, u""},
        {"3", 3, u""},
        {"16", 16, u""},
        {"007", 7, u""},
        {"64", 64, u""},
        {"", 0, u""}, // as good as unset
        {"0", 0, u"GLOSSMITH_THREADS=0" + notANumber},
        {"000", 0, u"GLOSSMITH_THREADS=000" + notANumber},
        {"-2", 0, u"GLOSSMITH_THREADS=-2" + notANumber},
        {"+2", 0, u"GLOSSMITH_THREADS=+2" + notANumber},
        {"2x", 0, u"GLOSSMITH_THREADS=2x" + notANumber},
        {"many", 0, u"GLOSSMITH_THREADS=many" + notANumber},
        {" 4", 0, u"GLOSSMITH_THREADS= 4" + notANumber},
        {"4\n", 0, u"GLOSSMITH_THREADS=4\n" + notANumber},
        {"4\xFF", 0, u"GLOSSMITH_THREADS=4\xDCFF" + notANumber},
        {"65", 64, u"GLOSSMITH_THREADS=65 is more than 64; using 64 threads"},
        {"0100", 64, u"GLOSSMITH_THREADS=0100 is more than 64; using 64 threads"},
        {"99999999999999999999999", 64, u"GLOSSMITH_THREADS=99999999999999999999999 is more than 64; using 64 threads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const ScopedEnvironment threads("GLOSSMITH_THREADS", c.value);
        EXPECT_EQ(WorkerThreadCount(), c.expected == 0 ? usual : c.expected);
        // A number that is set applies to both counts alike: 16 and 64 go past the 8 workers that
        // are the most without it.
        EXPECT_EQ(ParsingThreadCount(), c.expected == 0 ? usualParsing : c.expected);
        EXPECT_EQ(ThreadCountWarning(), c.warning);
    }
}

TEST(ParallelFor, CoversTheRangeOnceInPieces)
{
    // The combinations include more threads than items, such as 8 threads for 7 items or for 1.
    for (const unsigned threads : {1u, 2u, 5u, 8u}) {
        for (const std::size_t count : {std::size_t(0), std::size_t(1), std::size_t(7), std::size_t(1000)}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(count) + " items");
            // Pieces may run at the same time, so the counters are atomic; they start at 0.
            std::vector<std::atomic<int>> seen(count);
            ParallelFor(threads, count, [&](std::size_t begin, std::size_t end) {
                // No piece may be empty. For a count of 0 this means the callback must not run at
                // all, since a call with 0 and 0 would fail here.
                EXPECT_LT(begin, end);
                for (std::size_t i = begin; i < end; ++i)
                    ++seen[i];
            });
            // A 0 would be a gap between pieces, a 2 an overlap.
            for (std::size_t i = 0; i < count; ++i)
                EXPECT_EQ(seen[i].load(), 1) << i;
        }
    }
}

TEST(ParallelFor, HelperThreadsLeaveTheInterruptingSignalsToTheCallingThread)
{
    // A signal taken by a helper would end the run before the temporary files are removed.
    const std::thread::id caller = std::this_thread::get_id();
    // helpers counts the pieces run off the calling thread, not the distinct threads.
    std::atomic<int> helpers{0}, unblocked{0};
    ParallelFor(4, 4, [&](std::size_t, std::size_t) {
        if (std::this_thread::get_id() == caller) {
            // Holding its piece until a helper has one, so the pieces cannot all go to the caller.
            while (helpers.load() == 0)
                std::this_thread::yield();
            return;
        }
        ++helpers;
        // With a null set pthread_sigmask changes nothing and only reports the current mask of
        // this thread.
        sigset_t mask;
        ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
            if (!sigismember(&mask, signal))
                ++unblocked;
    });
    EXPECT_GT(helpers.load(), 0);
    EXPECT_EQ(unblocked.load(), 0);
    // The caller's own mask must be as open after the call as before, or Ctrl+C would no longer
    // reach the program.
    sigset_t mask;
    ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    EXPECT_FALSE(sigismember(&mask, SIGINT));
}

TEST(ParallelFor, ThrowsAPiecesExceptionAfterAllPiecesEnded)
{
    // Counts the pieces inside their body. The failing piece lowers it before it throws, so
    // anything but 0 after the call means that the exception came out while another piece was
    // still running.
    std::atomic<int> running{0};
    EXPECT_THROW(ParallelFor(4, 100,
                             [&](std::size_t begin, std::size_t) {
                                 ++running;
                                 std::this_thread::yield();
                                 --running;
                                 // Just one piece starts at 0, so there is one exception, whatever
                                 // the division into pieces.
                                 if (begin == 0)
                                     throw std::runtime_error("piece failed");
                             }),
                 std::runtime_error);
    EXPECT_EQ(running.load(), 0);
}

namespace {

// Runs the pipeline over count numbers: each slot holds a number and its square, the
// consumer collects the squares in order. failAt: the step and number that throw.
struct PipelineRun {
    unsigned threads;
    std::size_t slots;
    // The numbers run from 0 to count - 1, one for each batch.
    int count;
    std::string failingStep; // "produce", "work", "consume" or empty
    // -1 matches no number, as they start at 0.
    int failAt = -1;
    bool readingAhead = false; // RunReadingAhead instead of Run

    // Returns the squares consumed up to the end or the failure. error is written only when a step
    // throws, so the caller passes in an empty string and reads it afterwards.
    std::vector<long> Run(std::string& error) const
    {
        // These buffers have no lock: the pipeline has to keep the three steps on one slot apart.
        // next and consumed are plain as well, which holds only if produce calls do not overlap
        // each other, nor consume calls.
        std::vector<int> numbers(slots);
        std::vector<long> squares(slots);
        std::vector<long> consumed;
        // A slot is produced again only once its batch was consumed.
        std::vector<std::atomic<bool>> inUse(slots);
        int next = 0;
        const auto run = readingAhead ? OrderedPipeline::RunReadingAhead : OrderedPipeline::Run;
        try {
            run(
                threads, slots,
                [&](std::size_t slot) {
                    // Returning false ends the input and leaves the slot unfilled.
                    if (next == count)
                        return false;
                    if (failingStep == "produce" && next == failAt)
                        throw std::runtime_error("produce failed");
                    // exchange hands back the old flag; true means that the slot still holds a
                    // batch nobody has consumed.
                    EXPECT_FALSE(inUse[slot].exchange(true)) << "slot " << slot << " produced before it was consumed";
                    numbers[slot] = next++;
                    return true;
                },
                [&](std::size_t slot) {
                    // Uneven work, so that later slots often finish first.
                    if (numbers[slot] % 3 == 0)
                        std::this_thread::yield();
                    if (failingStep == "work" && numbers[slot] == failAt)
                        throw std::runtime_error("work failed");
                    // Widened before multiplying, so the product is computed as long.
                    squares[slot] = long(numbers[slot]) * numbers[slot];
                },
                [&](std::size_t slot) {
                    // Throws before the square is stored, so the failing number is not among the
                    // results.
                    if (failingStep == "consume" && numbers[slot] == failAt)
                        throw std::runtime_error("consume failed");
                    consumed.push_back(squares[slot]);
                    // Cleared last: once the flag is down the slot may be filled again, and its
                    // square must have been read by then.
                    inUse[slot] = false;
                });
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        return consumed;
    }
};

} // namespace

TEST(OrderedPipeline, ConsumesEveryBatchInTheOrderItWasProduced)
{
    for (const bool ahead : {false, true})
        for (const unsigned threads : {1u, 2u, 3u, 8u}) {
            // With one slot only a single batch can be under way, whatever the number of threads.
            for (const std::size_t slots : {std::size_t(1), std::size_t(2), std::size_t(10)}) {
                for (const int count : {0, 1, 500}) {
                    SCOPED_TRACE(std::string(ahead ? "reading ahead, " : "") + std::to_string(threads) + " threads, " +
                                 std::to_string(slots) + " slots, " + std::to_string(count) + " batches");
                    std::string error;
                    const std::vector<long> consumed = PipelineRun{threads, slots, count, "", -1, ahead}.Run(error);
                    EXPECT_EQ(error, "");
                    // Ends the test on a wrong size, so the loop below cannot read past the end.
                    ASSERT_EQ(consumed.size(), std::size_t(count));
                    for (int i = 0; i < count; ++i)
                        EXPECT_EQ(consumed[i], long(i) * i);
                }
            }
        }
}

TEST(OrderedPipeline, AFailureStopsItAndNoBatchAfterItIsConsumed)
{
    struct Case {
        const char* step;
        const char* message;
    };
    const Case cases[] = {{"produce", "produce failed"}, {"work", "work failed"}, {"consume", "consume failed"}};
    for (const Case& c : cases) {
        for (const bool ahead : {false, true}) {
            for (const unsigned threads : {1u, 4u}) {
                SCOPED_TRACE(std::string(c.step) + (ahead ? ", reading ahead, " : ", ") + std::to_string(threads) +
                             " threads");
                std::string error;
                // Of the numbers 0 to 299, number 100 fails, so at most the 100 squares before it
                // can be consumed.
                const std::vector<long> consumed = PipelineRun{threads, 6, 300, c.step, 100, ahead}.Run(error);
                EXPECT_EQ(error, c.message);
                // Whatever was consumed is the start, in order, and stops before the failing batch.
                EXPECT_LE(consumed.size(), 100u);
                for (std::size_t i = 0; i < consumed.size(); ++i)
                    EXPECT_EQ(consumed[i], long(i) * long(i));
                // Ahead of the consumer, a failed produce still leaves every batch before it.
                if (ahead && c.step == std::string("produce")) {
                    // Without reading ahead only the upper limit is checked for a failed produce.
                    EXPECT_EQ(consumed.size(), 100u);
                }
            }
        }
    }
}
