/*
 * Runs puzzle jobs on a single background thread. Each request captures its arguments by value in
 * a lambda and queues it through post(), which returns a future; run() takes jobs from the front
 * and fulfils their promises one at a time. The mutex guards the queue and the stop flag.
 */
#include "scenes/PuzzleWorker.h"

PuzzleWorker& PuzzleWorker::shared() {
    static PuzzleWorker worker;
    return worker;
}

// The thread is the last member declared, so the mutex, the queue and the flag already exist when
// run() starts.
PuzzleWorker::PuzzleWorker() : m_thread([this] { run(); }) {}

PuzzleWorker::~PuzzleWorker() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_jobs.clear();
    }
    m_wake.notify_one();
    m_thread.join();
}

void PuzzleWorker::run() {
    // Made on the thread that uses them; their solver tables are allocated once.
    std::unique_ptr<Tools> tools;
    for (;;) {
        std::function<void(Tools&)> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            if (m_stop) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        if (!tools) tools = std::make_unique<Tools>();
        // The lock is released by now, so new jobs can be queued while this one runs.
        job(*tools);
    }
}

std::future<std::optional<puzzle::Puzzle>> PuzzleWorker::make(uint32_t number) {
    return post<std::optional<puzzle::Puzzle>>([number](Tools& t) { return t.generator.make(number); });
}

std::future<PokeList> PuzzleWorker::reply(const solver::Position& p, int human) {
    return post<PokeList>([p, human](Tools& t) { return t.oracle.reply(p, human); });
}

std::future<std::optional<PokeList>> PuzzleWorker::hint(const solver::Position& p) {
    return post<std::optional<PokeList>>([p](Tools& t) { return t.oracle.hint(p); });
}

std::future<puzzle::LastGood> PuzzleWorker::lastGood(const solver::Position& start, int human,
                                                     std::vector<PokeList> line) {
    return post<puzzle::LastGood>(
        [start, human, line = std::move(line)](Tools& t) { return t.oracle.lastGood(start, human, line); });
}
