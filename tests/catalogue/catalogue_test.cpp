/*
 * Each generated or special input is loaded by a separate probe process, and the test checks the
 * result, the run time and the peak memory. SetUpTestSuite runs a Python script that writes the
 * inputs into a temporary folder shared by the whole suite. For each kCatalogue case, runProbe
 * forks and execs the probe, through setpriv when the case must run unprivileged, polls the child
 * until it exits or passes its time bound, then reads the single line it printed. The test parses
 * that line and compares it with the case's Outcome, then compares the child's peak resident
 * memory with the case's bound.
 */
#include "imaging/picture_load.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace hueset {
namespace {

using Kind = LoadFailureKind;

// What loading a catalogue file must come to.
struct Outcome {
    // Clean means loaded with neither damage nor an ignored profile. Damaged means loaded with
    // damage. NotClean accepts either a failure or a damaged load. Fails requires one particular
    // failure kind. ProfileIgnored means loaded undamaged with the profile ignored.
    enum Type { Clean, Damaged, NotClean, Fails, ProfileIgnored } type;
    // Only the Fails branch reads this field.
    Kind kind = Kind::None; // for Fails
};
constexpr Outcome kClean { Outcome::Clean };
constexpr Outcome kDamaged { Outcome::Damaged };
constexpr Outcome kNotClean { Outcome::NotClean }; // damaged, or refused for any reason
constexpr Outcome fails(Kind kind) { return { Outcome::Fails, kind }; }
constexpr Outcome kProfileIgnored { Outcome::ProfileIgnored }; // whole, shown as sRGB, and said so

struct Case {
    const char* file;
    Outcome outcome;
    // This bound is multiplied by kSlower before use, e.g. 120 s becomes 600 s in a sanitized
    // build.
    double seconds = 10; // generous bounds: they catch runaway work, not slowness
    // This is the peak resident memory allowed, in MiB; kMoreMemory is added in sanitized builds.
    qint64 mebibytes = 200;
    bool unprivileged = false; // loaded as a user without rights to the file
};

// The memory bound for the one large PNG that is expected to load cleanly.
constexpr qint64 kBomb = 1536; // the load limit and the program around it

// Names are relative to the generated folder, except those starting with '/', which are used as
// they stand, and "long-path", whose file contents give the real path.
const Case kCatalogue[] = {
    { "empty.jpg", fails(Kind::Truncated) },
    { "one-byte.jpg", fails(Kind::UnknownFormat) },
    { "random.jpg", kNotClean },
    { "random.png", kNotClean },
    { "random.gif", kNotClean },
    { "random.bmp", kNotClean },
    { "random.tif", kNotClean },
    { "random.webp", kNotClean },

    { "whole-baseline.jpg", kClean },
    { "cut10-baseline.jpg", kDamaged },
    { "cut50-baseline.jpg", kDamaged },
    { "cut90-baseline.jpg", kDamaged },
    { "whole-progressive.jpg", kClean },
    { "cut10-progressive.jpg", kNotClean },
    { "cut50-progressive.jpg", kNotClean },
    { "cut90-progressive.jpg", kNotClean },
    { "whole-picture.png", kClean },
    { "cut10-picture.png", kNotClean },
    { "cut50-picture.png", kNotClean },
    { "cut90-picture.png", kNotClean },
    { "whole-picture.gif", kClean },
    { "cut10-picture.gif", kNotClean },
    { "cut50-picture.gif", kNotClean },
    { "cut90-picture.gif", kNotClean },
    { "whole-picture.bmp", kClean },
    { "cut10-picture.bmp", kDamaged },
    { "cut50-picture.bmp", kDamaged },
    { "cut90-picture.bmp", kDamaged },
    { "whole-rle.bmp", kClean },
    { "cut10-rle.bmp", kNotClean },
    { "cut50-rle.bmp", kNotClean },
    { "cut90-rle.bmp", kDamaged },
    { "whole-picture.tif", kClean },
    { "cut10-picture.tif", kNotClean },
    { "cut50-picture.tif", kNotClean },
    { "cut90-picture.tif", kNotClean },

    { "sof-65535x65535.jpg", fails(Kind::PictureTooLarge) },
    { "sof-60000x60000.jpg", fails(Kind::PictureTooLarge) },
    { "png-100000x100000.png", fails(Kind::PictureTooLarge) },
    { "bmp-height-2^31-1.bmp", kNotClean },
    { "bmp-height--2^31.bmp", kNotClean },
    { "bmp-corrupt-rle.bmp", kDamaged },
    { "tiff-huge-strips.tif", kDamaged },
    { "tiff-ifd-loop.tif", kDamaged },
    { "png-bomb-rgba8-16000.png", kClean, 120, kBomb },
    { "png-bomb-rgba16-16000.png", fails(Kind::PictureTooLarge) },
    { "scan-bomb-20000.jpg", fails(Kind::TooComplex) },
    { "scans-90.jpg", kClean },
    { "cmyk.jpg", kClean },
    { "ycck.jpg", kClean },
    { "exif-orientation-9.jpg", kClean },
    { "exif-orientation-0.jpg", kClean },
    { "exif-loop.jpg", kClean },
    { "icc-corrupt.jpg", kProfileIgnored },
    { "icc-16mb.jpg", kProfileIgnored },
    { "png-noise.png", fails(Kind::Corrupt) },

    // The print world's broken pictures.
    { "print-bmp-truncated.bmp", kDamaged },
    { "print-bmp-rle8-truncated.bmp", kDamaged },
    { "print-bmp-rle8-run-past-row.bmp", kDamaged },
    { "print-bmp-rle8-no-end.bmp", kDamaged },
    { "print-bmp-header-only.bmp", fails(Kind::Truncated) },
    { "print-tiff-rgb16-truncated.tif", fails(Kind::Truncated) },
    { "print-tiff-corrupt-deflate.tif", kDamaged },
    { "print-tiff-multi-ink.tif", fails(Kind::Unsupported) },
    { "print-jpeg-broken-profile.jpg", kProfileIgnored },
    { "print-jpeg-scan-bomb.jpg", fails(Kind::TooComplex) },

    { "fifo.jpg", fails(Kind::NotRegularFile) },
    { "folder.jpg", fails(Kind::IsFolder) },
    { "/dev/zero", fails(Kind::NotRegularFile) },
    { "file-too-large.png", fails(Kind::FileTooLarge) },
    { "unreadable.jpg", fails(Kind::NoPermission), 10, 200, true },
    { "caf\xe9-\xff.jpg", kClean },
    { "long-path", kClean }, // the path is the file's content
};

// finished is true only for a normal exit with status 0, so a crash, a failed exec or a kill all
// leave it false.
struct ProbeRun {
    bool finished = false;
    QByteArray output;
    double seconds = 0;
    qint64 peakMebibytes = 0;
};

// Why the unreadable-file case cannot run, or null when it can. Root reads every file, so the
// probe runs as nobody, who needs setpriv and must be able to reach the probe (a checkout
// inside root's home is closed to others).
const char* unprivilegedRunUnavailable()
{
    // Without root, permissions apply as usual and the probe can run directly.
    if (::geteuid() != 0)
        return nullptr;
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        return "setpriv is missing and root ignores permissions";
    // The command runs `test -x` on the probe as nobody; exit status 0 shows nobody can reach and
    // execute the probe.
    QProcess check;
    check.start(QStringLiteral("setpriv"),
        { QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups"),
            QStringLiteral("test"), QStringLiteral("-x"), QStringLiteral(HUESET_LOAD_PROBE) });
    if (!check.waitForFinished(10000) || check.exitStatus() != QProcess::NormalExit || check.exitCode() != 0)
        return "the user nobody cannot run the probe where it was built";
    return nullptr;
}

// Runs the probe on one path and measures the child alone: its wall time and its peak
// resident memory. A child that outruns the bound is killed.
ProbeRun runProbe(const QByteArray& path, double bound, bool unprivileged)
{
    // argv points into these byte arrays, so words must not grow or be destroyed before execvp.
    std::vector<QByteArray> words;
    if (unprivileged && ::geteuid() == 0)
        words = { "setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups" };
    words.push_back(HUESET_LOAD_PROBE);
    words.push_back(path);
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    // execvp needs a null-terminated argument list.
    argv.push_back(nullptr);

    int pipe[2];
    ProbeRun run;
    // Returning here leaves finished false, which the test reports as a crashed probe.
    if (::pipe(pipe) != 0)
        return run;
    const auto start = std::chrono::steady_clock::now();
    // A forked child, not a spawned one: a spawned child shares this process's memory until
    // it starts the probe and inherits its peak.
    const pid_t child = ::fork();
    // In the child, stdout goes to the pipe. A failed exec ends with _exit(127), which does not
    // run this process's exit handlers and yields a nonzero status, so finished stays false.
    if (child == 0) {
        ::dup2(pipe[1], STDOUT_FILENO);
        ::close(pipe[0]);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipe[1]);
    // The parent has already closed the write end, so reads on the pipe reach EOF once the child
    // has gone.
    if (child < 0) {
        ::close(pipe[0]);
        return run;
    }
    int status = 0;
    rusage usage {};
    for (;;) {
        // WNOHANG lets the loop check the clock every 5 ms. usage is filled from the reaped child
        // only, so the peak is the probe's own.
        const pid_t done = ::wait4(child, &status, WNOHANG, &usage);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (done == child) {
            run.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            run.seconds = seconds;
            break;
        }
        // A child past its bound gets SIGKILL and is then reaped with a blocking wait4, which also
        // fills usage; finished stays false.
        if (seconds > bound) {
            ::kill(child, SIGKILL);
            ::wait4(child, &status, 0, &usage);
            run.seconds = seconds;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Linux reports ru_maxrss in KiB, so dividing by 1024 gives MiB, e.g. 307200 becomes 300.
    run.peakMebibytes = usage.ru_maxrss / 1024;
    // The output is read only after the child has been reaped, until EOF.
    char buffer[512];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, got);
    ::close(pipe[0]);
    return run;
}

class Catalogue : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The script writes every case file into the shared folder and gets up to 300 s to do so.
        s_dir = new QTemporaryDir;
        ASSERT_TRUE(s_dir->isValid());
        QProcess maker;
        maker.start(QStringLiteral("python3"),
            { QStringLiteral(HUESET_CATALOGUE_SCRIPT), s_dir->path(), QStringLiteral(HUESET_FIXTURE_DIR) });
        ASSERT_TRUE(maker.waitForFinished(300000));
        ASSERT_EQ(maker.exitCode(), 0) << maker.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite()
    {
        // Names that are not UTF-8 are beyond QDir's removal; the system's own tool takes bytes.
        QProcess::execute(QStringLiteral("rm"), { QStringLiteral("-rf"), s_dir->path() });
        delete s_dir;
        s_dir = nullptr;
    }
    static QTemporaryDir* s_dir;
};

QTemporaryDir* Catalogue::s_dir = nullptr;

TEST_F(Catalogue, EveryBadInputEndsInItsOutcomeWithinBounds)
{
#ifdef HUESET_SANITIZED
    // The sanitizers slow the program down and keep freed memory aside for a while.
    constexpr double kSlower = 5;
    constexpr qint64 kMoreMemory = 768;
#else
    constexpr double kSlower = 1;
    constexpr qint64 kMoreMemory = 0;
#endif
    const QByteArray folder = QFile::encodeName(s_dir->path()) + '/';
    // The check runs once, before the loop. Cases that cannot run are reported and skipped, and
    // the remaining cases still run.
    const char* const whyNoUnprivilegedRun = unprivilegedRunUnavailable();
    for (const Case& c : kCatalogue) {
        SCOPED_TRACE(c.file);
        if (c.unprivileged && whyNoUnprivilegedRun) {
            std::cout << "[ SKIPPED  ] " << c.file << ": " << whyNoUnprivilegedRun << "\n";
            continue;
        }
        // The paths are raw bytes, so names that are not valid UTF-8 reach the probe unchanged.
        QByteArray path = c.file[0] == '/' ? QByteArray(c.file) : folder + c.file;
        if (QByteArray(c.file) == "long-path") {
            QFile file(QFile::decodeName(path));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // The long path is the folder plus the file's bytes, and it must be at least 4000
            // bytes long.
            path = folder + file.readAll();
            EXPECT_GE(path.size(), 4000);
        }
        const double bound = c.seconds * kSlower;
        const ProbeRun run = runProbe(path, bound, c.unprivileged);
        ASSERT_TRUE(run.finished) << "the probe crashed or ran past " << bound << " s";
        int kind = -1;
        int damaged = -1;
        int width = 0;
        int height = 0;
        int profileIgnored = -1;
        // All five fields must parse; otherwise the raw output is shown.
        ASSERT_EQ(std::sscanf(run.output.constData(), "kind=%d damaged=%d width=%d height=%d profileIgnored=%d",
                      &kind, &damaged, &width, &height, &profileIgnored),
            5)
            << run.output.constData();
        const bool loaded = kind == int(Kind::None);
        // A successful load must give a positive width and height, and a failure must give an
        // empty picture.
        EXPECT_EQ(loaded, width > 0 && height > 0);
        switch (c.outcome.type) {
        case Outcome::Clean:
            EXPECT_TRUE(loaded && !damaged && !profileIgnored) << run.output.constData();
            break;
        case Outcome::ProfileIgnored:
            EXPECT_TRUE(loaded && !damaged && profileIgnored) << run.output.constData();
            break;
        case Outcome::Damaged:
            EXPECT_TRUE(loaded && damaged) << run.output.constData();
            break;
        case Outcome::NotClean:
            // NotClean passes both when the load is refused and when it is damaged.
            EXPECT_TRUE(!loaded || damaged) << run.output.constData();
            break;
        case Outcome::Fails:
            // Fails compares only the failure kind, not damage or profile.
            EXPECT_EQ(kind, int(c.outcome.kind)) << run.output.constData();
            break;
        }
        // e.g. the large PNG case allows 1536 MiB, or 1536 + 768 = 2304 MiB in a sanitized build.
        EXPECT_LE(run.peakMebibytes, c.mebibytes + kMoreMemory);
    }
}

} // namespace
} // namespace hueset
