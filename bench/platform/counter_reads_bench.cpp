// The tick's reads through the Linux platform with the emulated driver loaded and its
// device open, against the bare instruction. Each benchmark also reports the allocations
// made per read (counted by the operator new below): it must be 0.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <string>

#include "driver/counter_reads.h"
#include "platform/linux_platform.h"
#include "platform/x86_instructions.h"

namespace {

std::atomic<std::uint64_t> allocations{0};

}  // namespace

// Kept out of line: inlined into the same function as the matching delete, g++ 12 mistakes
// the malloc/free pair for a mismatch.
__attribute__((noinline)) void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace tarnwick;
using platform::LinuxPlatform;

// The emulated driver, started from a private service database, with its device open and
// the four counters programmed as Start programs them.
class EmulatedSession {
public:
    EmulatedSession() {
        std::string folder = (std::filesystem::temp_directory_path() / "tarnwick-bench-XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr) Fail("mkdtemp");
        folder_ = folder;
        platform_.emplace(folder_ / "services");
        auto& p = *platform_;
        manager_ = p.OpenSCManagerA(nullptr, nullptr, platform::SC_MANAGER_ALL_ACCESS);
        service_ = p.CreateServiceA(manager_, "MSR", "MSR Interface", 0x10030, 1, 3, 0, TARNWICK_EMULATED_IMAGE,
                                    nullptr, nullptr, nullptr, nullptr, nullptr);
        if (service_ == 0 || !p.StartServiceA(service_, 0, nullptr)) Fail(p.LastError());
        device_ = p.CreateFileA("\\\\.\\msr", 0xC0000000, 0, nullptr, platform::OPEN_EXISTING, 0, 0);
        if (device_ == platform::INVALID_HANDLE_VALUE) Fail(p.LastError());
        const std::uint32_t events[4] = {0x76, 0xC0, 0x87, 0xD1};
        for (std::uint32_t n = 0; n < 4; ++n) {
            std::uint32_t request[3] = {0xC0010000 + n, 0x00430000 | events[n], 0};
            platform::DWORD returned = 0;
            p.DeviceIoControl(device_, 0x226004, request, 12, request, 12, &returned, nullptr);
        }
    }
    ~EmulatedSession() {
        auto& p = *platform_;
        p.CloseHandle(device_);
        platform::SERVICE_STATUS status;
        p.ControlService(service_, platform::SERVICE_CONTROL_STOP, &status);
        p.DeleteService(service_);
        p.CloseServiceHandle(service_);
        p.CloseServiceHandle(manager_);
        platform_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    LinuxPlatform& platform() { return *platform_; }

private:
    [[noreturn]] static void Fail(const std::string& why) {
        std::fprintf(stderr, "bench_platform: cannot start the emulated driver: %s\n", why.c_str());
        std::exit(1);
    }
    std::filesystem::path folder_;
    std::optional<LinuxPlatform> platform_;
    platform::SC_HANDLE manager_ = 0;
    platform::SC_HANDLE service_ = 0;
    platform::HANDLE device_ = platform::INVALID_HANDLE_VALUE;
};

void ReportAllocations(benchmark::State& state, std::uint64_t before, std::uint64_t readsPerIteration) {
    state.counters["allocs/read"] = benchmark::Counter(
        static_cast<double>(allocations.load() - before) /
        static_cast<double>(state.iterations() * readsPerIteration));
}

void BM_BareRdtsc(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(platform::x86::ExecuteRdtsc());
}
BENCHMARK(BM_BareRdtsc);

void BM_ReadTsc(benchmark::State& state) {
    EmulatedSession session;
    platform::Processor& cpu = session.platform();
    const std::uint64_t before = allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(driver::ReadTsc(cpu));
    ReportAllocations(state, before, 1);
}
BENCHMARK(BM_ReadTsc);

void BM_ReadPmcEmulated(benchmark::State& state) {
    EmulatedSession session;
    platform::Processor& cpu = session.platform();
    const std::uint64_t before = allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(driver::ReadPmc(cpu, 1));
    ReportAllocations(state, before, 1);
}
BENCHMARK(BM_ReadPmcEmulated);

// One tick's five reads, directly one after the other as the tick takes them.
void BM_TickReadsEmulated(benchmark::State& state) {
    EmulatedSession session;
    platform::Processor& cpu = session.platform();
    const std::uint64_t before = allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(driver::ReadTsc(cpu));
        for (std::uint32_t n = 0; n < 4; ++n) benchmark::DoNotOptimize(driver::ReadPmc(cpu, n));
    }
    ReportAllocations(state, before, 5);
}
BENCHMARK(BM_TickReadsEmulated);

}  // namespace

BENCHMARK_MAIN();
