#pragma once
// Work spread over the machine's cores with the standard library's threads: a count of
// threads, a parallel loop over a range, and a pipeline that keeps the order of its batches.
#include <cstddef>
#include <functional>
#include <string>

/// The threads a large job may use: GLOSSMITH_THREADS when it is a positive whole number (1
/// runs everything on the calling thread; more than 64 counts as 64), otherwise the cores
/// this process may run on, at most 8. Unset or empty is the usual count without a word.
unsigned WorkerThreadCount();
/// The threads (or parser processes) that parse a dictionary in an exchange format (PO,
/// XLIFF, TMX, TBX): GLOSSMITH_THREADS as for WorkerThreadCount, otherwise the cores this
/// process may run on, at most 16. Parsing is work on every core, which gains from more
/// of them where reading lines does not.
unsigned ParsingThreadCount();
/// What the user should hear about GLOSSMITH_THREADS (a value that is no positive whole
/// number, such as 0, -2, " 4" or "four", or one above 64), without a prefix, the value's
/// bytes decoded as DecodeUtf8Lossless does; empty when there is nothing to say. The caller
/// shows it: the core writes to no stream.
std::u16string ThreadCountWarning();

/// The units of a block of lines for one thread: usual, or what SetLineBlockUnits set.
std::size_t LineBlockUnits(std::size_t usual);
/// For tests and fuzzers: blocks of this many units (0: the usual size again), so that a
/// few lines make many blocks.
void SetLineBlockUnits(std::size_t units);

/// Calls work(begin, end) for consecutive pieces of [0, count), on up to threads threads
/// (the caller's among them) and returns when all are done. The first exception thrown by
/// a piece is thrown again here, after every piece has ended. When no thread can be
/// started, the caller's thread does all of it.
void ParallelFor(unsigned threads, std::size_t count, const std::function<void(std::size_t, std::size_t)>& work);

/// Batches made, worked on and used in order: produce(slot) fills a slot on the calling
/// thread (false: there is nothing more); work(slot) runs on any thread; consume(slot) takes
/// the slots' results on the calling thread in the order they were produced. At most
/// `slots` batches are under way at once, so memory stays bounded. threads workers do the
/// work while the calling thread reads and writes; with one thread, or when no worker can be
/// started, the calling thread does the work itself. The first exception
/// from any of the three is thrown again by Run, after the work under way has ended; no
/// batch after it is consumed.
class OrderedPipeline {
public:
    using Step = std::function<void(std::size_t slot)>;
    using Producer = std::function<bool(std::size_t slot)>;
    static void Run(unsigned threads, std::size_t slots, const Producer& produce, const Step& work,
                    const Step& consume);
    /// Run with produce on a thread of its own, in order and ahead of consume, for a producer
    /// that does real work (a scan of what it reads) beside a consumer that does too: the two
    /// then share no thread. produce(slot) is called only once the batch that held the slot
    /// before has been consumed. When produce throws, the batches made before it are still
    /// consumed, then its exception is thrown again. With one thread, or when no thread can
    /// be started, it is Run.
    static void RunReadingAhead(unsigned threads, std::size_t slots, const Producer& produce, const Step& work,
                                const Step& consume);
};
