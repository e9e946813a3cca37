#pragma once
// The puzzle screen's thinking, off the engine thread: making the puzzle of a number, the
// computer seats' replies, the hint and the last good position of a lost line, each asked for
// as a job and answered through a future. One thread runs the jobs in the order they were
// asked, with one generator and one oracle of its own (puzzle::Oracle is one per thread).
//
// The screen asks early (a reply as soon as the turn reaches a computer seat, the hint as soon
// as it reaches the player) and collects when it needs the answer (the reply after the delay
// the player is given to follow the game); a collect waits only if the job is still running.
// Every answer is a function of the position alone, so when it is collected does not change
// what it is.
//
// The game has one worker (shared()), kept for the whole process, so that closing a puzzle
// screen never waits for a job still running; the answers nobody collects are dropped. The
// destructor drops the jobs not started and waits for the running one (at most a tenth of a
// second or so).

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "ai/puzzle/Oracle.h"
#include "ai/puzzle/Puzzle.h"

class PuzzleWorker {
public:
    // The process's worker, made on first use.
    static PuzzleWorker& shared();

    PuzzleWorker();
    ~PuzzleWorker();
    PuzzleWorker(const PuzzleWorker&) = delete;
    PuzzleWorker& operator=(const PuzzleWorker&) = delete;

    [[nodiscard]] std::future<std::optional<puzzle::Puzzle>> make(uint32_t number);
    [[nodiscard]] std::future<PokeList> reply(const solver::Position& p, int human);
    [[nodiscard]] std::future<std::optional<PokeList>> hint(const solver::Position& p);
    [[nodiscard]] std::future<puzzle::LastGood> lastGood(const solver::Position& start, int human,
                                                         std::vector<PokeList> line);

private:
    struct Tools {
        puzzle::Generator generator;
        puzzle::Oracle oracle;
    };

    template <class R>
    std::future<R> post(std::function<R(Tools&)> job) {
        auto promise = std::make_shared<std::promise<R>>();
        std::future<R> answer = promise->get_future();
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back([promise, job = std::move(job)](Tools& tools) { promise->set_value(job(tools)); });
        }
        m_wake.notify_one();
        return answer;
    }
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void(Tools&)>> m_jobs;  // under m_mutex
    bool m_stop = false;                             // under m_mutex
    std::thread m_thread;
};
