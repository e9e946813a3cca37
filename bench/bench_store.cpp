// Cost of the settings store: a durable write (committed and synced before it returns), a
// group of writes as a settlement makes them, a read, and the in-memory store of self-play.
// The file store lives in $DDZ_BENCH_DIR, else in a fresh folder under the working folder, so
// that the figures are those of a real disk rather than of a memory file system.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Store.h"

namespace {

struct BenchFolder {
    std::string path;
    BenchFolder() {
        const char* base = std::getenv("DDZ_BENCH_DIR");
        std::string tmpl = (std::filesystem::path(base ? base : ".") / "bench-store-XXXXXX").string();
        if (char* made = ::mkdtemp(tmpl.data())) path = made;
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

std::unique_ptr<engine::Store> openFileStore(benchmark::State& state, BenchFolder& folder) {
    auto r = engine::Store::openFolder(folder.path);
    if (!r) state.SkipWithError(r.error.c_str());
    return std::move(r.store);
}

// One settlement's writes (win count, score and gold together, all or nothing), again and again.
void settleRepeatedly(benchmark::State& state, engine::Store& store) {
    int64_t i = 0;
    for (auto _ : state) {
        ++i;
        bool ok = store.transaction([&] {
            store.setInt("key_win", i);
            store.setInt("key_score", i * 3);
            store.setInt("key_coin", i * 5);
        });
        benchmark::DoNotOptimize(ok);
    }
}

void BM_DurableWrite(benchmark::State& state) {
    BenchFolder folder;
    auto store = openFileStore(state, folder);
    if (!store) return;
    int64_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store->setInt("key_coin", ++i));
}
BENCHMARK(BM_DurableWrite)->UseRealTime();

// One settlement: win count, score and gold together, all or nothing.
void BM_DurableSettlementGroup(benchmark::State& state) {
    BenchFolder folder;
    auto store = openFileStore(state, folder);
    if (!store) return;
    settleRepeatedly(state, *store);
}
BENCHMARK(BM_DurableSettlementGroup)->UseRealTime();

// A settlement while another program holds the file's lock: what the engine thread waits. The
// first write of a spell waits the short busy timeout, the next ones within a second are only
// kept; "worst_ms" is the longest single write.
void BM_SettlementWhileTheFileIsHeld(benchmark::State& state) {
    BenchFolder folder;
    auto store = openFileStore(state, folder);
    if (!store) return;
    sqlite3* other = nullptr;
    sqlite3_open((folder.path + "/" + engine::Store::fileName()).c_str(), &other);
    if (sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("no lock");
    int64_t i = 0;
    double worst = 0;
    for (auto _ : state) {
        ++i;
        const auto t0 = std::chrono::steady_clock::now();
        bool ok = store->transaction([&] {
            store->setInt("key_win", i);
            store->setInt("key_score", i * 3);
        });
        worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        benchmark::DoNotOptimize(ok);
    }
    state.counters["worst_ms"] = worst;
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}
BENCHMARK(BM_SettlementWhileTheFileIsHeld)->UseRealTime()->MinTime(3.0);

void BM_Flush(benchmark::State& state) {
    BenchFolder folder;
    auto store = openFileStore(state, folder);
    if (!store) return;
    int64_t i = 0;
    for (auto _ : state) {
        store->setInt("key_coin", ++i);
        benchmark::DoNotOptimize(store->flush());
    }
}
BENCHMARK(BM_Flush)->UseRealTime();

void BM_Read(benchmark::State& state) {
    BenchFolder folder;
    auto store = openFileStore(state, folder);
    if (!store) return;
    (void)store->setInt("key_coin", 1234);
    for (auto _ : state) benchmark::DoNotOptimize(store->getInt("key_coin", 0));
}
BENCHMARK(BM_Read);

void BM_MemoryWrite(benchmark::State& state) {
    auto store = engine::Store::inMemory();
    int64_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store->setInt("key_coin", ++i));
}
BENCHMARK(BM_MemoryWrite);

void BM_MemorySettlementGroup(benchmark::State& state) {
    auto store = engine::Store::inMemory();
    for (int k = 0; k < 18; ++k) (void)store->setInt("key_" + std::to_string(k), k);  // a full profile
    settleRepeatedly(state, *store);
}
BENCHMARK(BM_MemorySettlementGroup);

void BM_Open(benchmark::State& state) {
    BenchFolder folder;
    { auto first = openFileStore(state, folder); }
    for (auto _ : state) {
        auto r = engine::Store::openFolder(folder.path);
        benchmark::DoNotOptimize(r.store.get());
    }
}
BENCHMARK(BM_Open)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
