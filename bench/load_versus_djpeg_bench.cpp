// The source load against libjpeg-turbo's own command-line decoder on the same real photo,
// alternating the two in one run so that both see the same machine. The photo is named by
// HUESET_BENCH_PHOTO (scripts/bench-load.sh makes one); without it, or without djpeg, the
// benchmark is skipped.
#include "imaging/picture_load.h"

#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace hueset {
namespace {

using Clock = std::chrono::steady_clock;

struct ChildRun {
    double seconds = -1;
    long peakKibibytes = 0;
};

// Runs a program to its end with its output thrown away; its wall time and peak memory.
ChildRun runChild(std::vector<QByteArray> words)
{
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    ChildRun run;
    const auto start = Clock::now();
    // A forked child, not a spawned one: a spawned child shares this process's memory until
    // it starts the program and inherits its peak.
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    if (child > 0) {
        int status = 0;
        rusage usage {};
        ::wait4(child, &status, 0, &usage);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
            run.peakKibibytes = usage.ru_maxrss;
        }
    }
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_LoadVersusDjpeg24Mp(benchmark::State& state)
{
    const char* photo = std::getenv("HUESET_BENCH_PHOTO");
    if (!photo) {
        state.SkipWithError("HUESET_BENCH_PHOTO names no photo (see scripts/bench-load.sh)");
        return;
    }
    std::vector<double> ours;
    std::vector<double> djpeg;
    QSize size;
    for (auto _ : state) {
        const auto start = Clock::now();
        const SourcePicture loaded = loadSourcePicture(QByteArray(photo));
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (loaded.image.isNull()) {
            state.SkipWithError("the photo did not load");
            return;
        }
        size = loaded.image.size();
        state.SetIterationTime(seconds);
        ours.push_back(seconds);
        const ChildRun peer = runChild({ "djpeg", "-outfile", "/dev/null", photo });
        if (peer.seconds < 0) {
            state.SkipWithError("djpeg did not run");
            return;
        }
        djpeg.push_back(peer.seconds);
    }
    state.counters["ours_ms"] = median(ours) * 1000;
    state.counters["djpeg_ms"] = median(djpeg) * 1000;
    state.counters["ratio"] = median(ours) / median(djpeg);

#ifdef HUESET_LOAD_PROBE
    // Peak memory of a process that loads the photo, less that of one loading a one-pixel
    // picture: what the load itself holds, against the decoded picture's size.
    const char* tiny = std::getenv("HUESET_BENCH_TINY");
    if (tiny) {
        const ChildRun whole = runChild({ HUESET_LOAD_PROBE, photo });
        const ChildRun base = runChild({ HUESET_LOAD_PROBE, tiny });
        const double decoded = double(size.width()) * size.height() * 4;
        state.counters["peak_MiB"] = double(whole.peakKibibytes) / 1024;
        state.counters["base_MiB"] = double(base.peakKibibytes) / 1024;
        state.counters["peak_over_decoded"] = double(whole.peakKibibytes - base.peakKibibytes) * 1024 / decoded;
    }
#endif
}
BENCHMARK(BM_LoadVersusDjpeg24Mp)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace hueset
