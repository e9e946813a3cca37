// A writer process is killed (SIGKILL) at random moments, many times over; after each kill the
// store is reopened and must hold, for every value, either the old or the new write, with each
// group of writes complete, and nothing the writer was told was written may be missing.

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Store.h"
#include "tests/unit/engine_store/TempDir.h"

using engine::Store;

namespace {

// The child: each step writes one group (a, b = 3a, c = a as a float, odd = a % 2), then a lone
// value solo = a outside any group, then tells the parent the step number.
[[noreturn]] void writerProcess(const std::string& folder, int reportFd) {
    auto r = Store::openFolder(folder);
    if (!r) ::_exit(3);
    Store& s = *r.store;
    // Finish the step a killed predecessor left between its group and its lone write.
    if (!s.setInt("solo", s.getInt("a", 0)) || s.unsaved() != 0) ::_exit(4);
    for (int64_t i = s.getInt("a", 0) + 1;; ++i) {
        bool ok = s.transaction([&] {
            s.setInt("a", i);
            s.setInt("b", 3 * i);
            s.setFloat("c", static_cast<float>(i));
            s.setBool("odd", i % 2 == 1);
        });
        // Reported only once it is in the file, not merely kept for a retry.
        if (!ok || !s.setInt("solo", i) || s.unsaved() != 0) ::_exit(4);
        if (::write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(5);
    }
}

// The last step the child reported as done, or 0.
int64_t lastReported(int fd) {
    int64_t last = 0, v = 0;
    std::string pending;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) pending.append(buf, static_cast<size_t>(n));
    size_t whole = pending.size() / sizeof v * sizeof v;
    if (whole > 0) std::memcpy(&last, pending.data() + whole - sizeof v, sizeof v);
    return last;
}

TEST(StoreKill, EveryValueIsOldOrNewAfterAKillAtAnyMoment) {
    TempDir dir;
    std::mt19937 rng(20240611);
    // The first kills land while the file is created or opened, the others in the middle of writes.
    std::uniform_int_distribution<int> delayUs(0, 8000);
    const int rounds = 100;
    const int kOpeningRounds = 10;
    int64_t confirmed = 0;  // highest step any writer reported
    // What the last reopen read. Each writer starts from it, so a round can add at most one
    // unreported step to it or to what its own writer reported (the kill may land between a
    // commit and its report in every round, opening rounds included).
    int64_t previous = 0;
    int roundsWithProgress = 0;

    for (int round = 0; round < rounds; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            writerProcess(dir.path(), fds[1]);
        }
        ::close(fds[1]);
        int64_t reported = 0;
        bool writing = true;
        if (round < kOpeningRounds) {
            ::usleep(static_cast<useconds_t>(round * 300));  // during the opening of the file
        } else {
            // Wait until the writer is writing, so that a slow machine still kills mid-write.
            writing = ::read(fds[0], &reported, sizeof reported) == static_cast<ssize_t>(sizeof reported);
            ::usleep(static_cast<useconds_t>(delayUs(rng)));
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(writing) << "round " << round << ": the writer never wrote";
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself with status " << WEXITSTATUS(status);
        reported = std::max(reported, lastReported(fds[0]));
        ::close(fds[0]);

        auto r = Store::openFolder(dir.path());
        ASSERT_TRUE(r) << "round " << round << ": " << r.error;
        ASSERT_TRUE(r.setAside.empty()) << "round " << round << ": a killed writer left a damaged file";
        const Store& s = *r.store;
        int64_t a = s.getInt("a", 0);
        SCOPED_TRACE("round " + std::to_string(round) + ", a = " + std::to_string(a));
        EXPECT_EQ(s.getInt("b", 0), 3 * a);
        EXPECT_FLOAT_EQ(s.getFloat("c", 0), static_cast<float>(a));
        EXPECT_EQ(s.getBool("odd", false), a % 2 == 1);
        int64_t solo = s.getInt("solo", 0);
        EXPECT_TRUE(solo == a || solo == a - 1) << "solo = " << solo;
        // Nothing reported as written is lost; at most the step in flight is extra.
        confirmed = std::max(confirmed, reported);
        EXPECT_GE(a, confirmed);
        EXPECT_GE(a, previous);
        EXPECT_LE(a, std::max(previous, reported) + 1) << "previous reopen read " << previous;
        previous = a;
        EXPECT_GE(solo, confirmed);
        if (reported > 0) ++roundsWithProgress;
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GE(roundsWithProgress, rounds - kOpeningRounds);
    // Every later round waits for a report, so each adds at least one step however slow the
    // machine is.
    EXPECT_GE(confirmed, rounds - kOpeningRounds);
}

}  // namespace
