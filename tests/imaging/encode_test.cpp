/*
 * Tests the picture saving in encode.h. FindEncoder maps the last extension of a path, in any
 * letter case, to a named encoder, and saveResult writes an image over a target and returns a
 * SaveOutcome holding ok and a message. The SaveResult cases check that each format reads back at
 * the same size and within a per-format error, and that transparency is flattened onto white. They
 * also check that links, owner, group and mode come out as the test names say. The SaveFaults
 * cases check that a failed save keeps the old bytes, leaves no other file beside them and names
 * the target path in its message. Tests that need root skip without it, and permission faults run
 * in a child copy of this program under dropped ids.
 */
#include "imaging/encode.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace hueset {
namespace {

// Smooth gradients with a little texture, like a photograph's content.
QImage testPicture(int width, int height)
{
    // Format_RGB32 has no alpha channel, so the picture is opaque and a round trip can check that
    // none appears.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The texture swings by up to 12 levels, so green can leave 0..255 and is clamped; red
            // and blue stay below 255 because x < width and x + y < width + height.
            const int texture = int(12 * std::sin(x * 0.7) * std::cos(y * 0.5));
            image.setPixel(x, y,
                qRgb(x * 255 / width, std::clamp(y * 255 / height + texture, 0, 255),
                    (x + y) * 255 / (width + height)));
        }
    }
    return image;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // An unopenable file gives an empty array, which never equals kOldContent.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Non-image bytes written into targets before a save, so a test can tell whether the old file
// survived or was replaced.
const QByteArray kOldContent = QByteArrayLiteral("the picture the host had before");

TEST(FindEncoder, ListedExtensionsInAnyCase)
{
    const std::vector<std::pair<QString, QString>> listed = {
        { "bmp", "BMP" },
        { "dib", "BMP" },
        { "rle", "BMP" },
        { "jpg", "JPEG" },
        { "jpeg", "JPEG" },
        { "jpe", "JPEG" },
        { "jfif", "JPEG" },
        { "gif", "GIF" },
        { "tif", "TIFF" },
        { "tiff", "TIFF" },
        { "png", "PNG" },
    };
    for (const auto& [extension, name] : listed) {
        QString mixed = extension;
        // Upper-cases the characters at even indices, so "jpeg" becomes "JpEg" and each extension
        // is also tried in mixed case.
        for (qsizetype i = 0; i < mixed.size(); i += 2)
            mixed[i] = mixed[i].toUpper();
        for (const QString& spelling : { extension, extension.toUpper(), mixed }) {
            const auto encoder = FindEncoder("/pictures/page 3/figure." + spelling);
            ASSERT_TRUE(encoder.has_value()) << spelling.toStdString();
            EXPECT_EQ(encoder->name, name) << spelling.toStdString();
        }
    }
}

TEST(FindEncoder, UnlistedAndShortenedExtensions)
{
    // No dot in the file name, or a dot only in a folder name, gives no encoder. The two-letter
    // "jp" and "Ti" are expected to resolve. Only the final suffix counts, so "tar.gif" is GIF and
    // "png.bak" has no encoder.
    const std::vector<std::pair<QString, std::optional<QString>>> cases = {
        { "figure", std::nullopt },
        { "/pictures/version.2/figure", std::nullopt },
        { "figure.xyz", std::nullopt },
        { "figure.jp", "JPEG" },
        { "figure.Ti", "TIFF" },
        { "archive.tar.gif", "GIF" },
        { "figure.png.bak", std::nullopt },
        // Only a to z are upper-cased: a ligature must not turn into "FF".
        { QString::fromUtf8("figure.ti\uFB00"), std::nullopt },
    };
    for (const auto& [path, name] : cases) {
        const auto encoder = FindEncoder(path);
        // Turns a found encoder into its name so that absence and the name compare in one check.
        EXPECT_EQ(encoder ? std::optional<QString>(encoder->name) : std::nullopt, name) << path.toStdString();
    }
}

struct Difference {
    int max = 0;
    double mean = 0;
};

// Walks the size of a, so b must be at least as large. The mean divides the summed absolute red,
// green and blue errors by three per pixel: errors summing to 6 over a 2 x 1 picture give 6 / (3 *
// 2) = 1.
Difference compare(const QImage& a, const QImage& b)
{
    Difference d;
    long long sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (int e : { qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q) }) {
                d.max = std::max(d.max, std::abs(e));
                sum += std::abs(e);
            }
        }
    }
    d.mean = double(sum) / (3.0 * a.width() * a.height());
    return d;
}

// Each target is first filled with kOldContent, so saving replaces an existing file. The format is
// read back from the content, so "RLE" and "Jpe" must still produce BMP and JPEG data. Lossless
// formats must match exactly, while JPEG and GIF are held to a bound on the largest and mean
// error.
TEST(SaveResult, EachFormatReadsBackAtTheExactSize)
{
    struct Case {
        const char* extension;
        QByteArray format;
        int maxError;
        double meanError;
    };
    const std::vector<Case> cases = {
        { "bmp", "bmp", 0, 0 },
        { "RLE", "bmp", 0, 0 },
        { "png", "png", 0, 0 },
        { "tif", "tiff", 0, 0 },
        { "jpg", "jpeg", 32, 4.0 },
        { "jfif", "jpeg", 32, 4.0 },
        { "Jpe", "jpeg", 32, 4.0 },
        { "gif", "gif", 40, 6.0 },
    };
    const QImage picture = testPicture(61, 37);
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        const QString path = dir.filePath(QStringLiteral("result.") + c.extension);
        ASSERT_TRUE(writeFile(path, kOldContent));
        const SaveOutcome outcome = saveResult(picture, path);
        ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QImageReader::imageFormat(&file), c.format);
        const QImage back = QImageReader(&file).read();
        ASSERT_EQ(back.size(), picture.size());
        EXPECT_FALSE(back.hasAlphaChannel());
        const Difference d = compare(picture, back);
        EXPECT_LE(d.max, c.maxError);
        EXPECT_LE(d.mean, c.meanError);
    }
}

TEST(SaveResult, TransparencyIsFlattenedOntoWhite)
{
    // The left four columns are opaque red and the right four stay fully transparent.
    QImage picture(8, 4, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 4; ++y)
            picture.setPixel(x, y, qRgb(200, 30, 40));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("result.png");
    ASSERT_TRUE(saveResult(picture, path).ok);
    const QImage back(path);
    EXPECT_FALSE(back.hasAlphaChannel());
    EXPECT_EQ(back.pixel(1, 1), qRgb(200, 30, 40));
    // Pixel (6, 2) lies in the transparent half, so it must come back white.
    EXPECT_EQ(back.pixel(6, 2), qRgb(255, 255, 255));
}

TEST(SaveResult, SymbolicLinkReplacesTheFileItPointsTo)
{
    struct Case {
        const char* name;
        bool targetExists;
    };
    // Saving through a link must write the picture to the link's target and leave the link
    // pointing there. In the dangling case the target is expected to be created.
    for (const Case& c : { Case { "link to a picture", true }, Case { "dangling link", false } }) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // The target sits in a subfolder, so a file written beside the link would not be found at
        // real.
        QDir().mkdir(dir.filePath("pictures"));
        const QString real = dir.filePath("pictures/real.png");
        const QString link = dir.filePath("link.png");
        if (c.targetExists) {
            ASSERT_TRUE(writeFile(real, kOldContent));
        }
        ASSERT_TRUE(QFile::link(real, link));

        const SaveOutcome outcome = saveResult(testPicture(20, 10), link);
        ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), real);
        EXPECT_EQ(QImage(real).size(), QSize(20, 10));
    }
}

TEST(SaveResult, ReplacementKeepsOwnerGroupAndMode)
{
    // Root is needed to give the target away. The replacement must then carry the same owner,
    // group and mode, including a mode where only the group may write and one with set-group-id.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr)
        GTEST_SKIP() << "no user nobody here";
    struct Case {
        const char* name;
        mode_t mode;
    };
    for (const Case& c : { Case { "owner may write", 0644 }, Case { "group may write", 0464 },
             Case { "set-group-id", 02640 } }) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("result.png");
        ASSERT_TRUE(writeFile(path, kOldContent));
        const QByteArray native = QFile::encodeName(path);
        ASSERT_EQ(::chown(native.constData(), nobody->pw_uid, nobody->pw_gid), 0);
        ASSERT_EQ(::chmod(native.constData(), c.mode), 0);

        const SaveOutcome outcome = saveResult(testPicture(20, 10), path);
        ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
        struct stat now {};
        ASSERT_EQ(::stat(native.constData(), &now), 0);
        EXPECT_EQ(now.st_uid, nobody->pw_uid);
        EXPECT_EQ(now.st_gid, nobody->pw_gid);
        // Masking with 07777 keeps the permission, set-id and sticky bits and drops the file-type
        // bits of st_mode.
        EXPECT_EQ(now.st_mode & 07777, c.mode);
        EXPECT_EQ(QImage(path).size(), QSize(20, 10));
    }
}

// Replacing a file atomically gives its name a new file: other hard links to the old one go
// on naming the old picture.
TEST(SaveResult, HardLinkedTargetIsReplacedUnderItsOwnNameOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("result.png");
    const QString other = dir.filePath("other-name.png");
    ASSERT_TRUE(writeFile(path, kOldContent));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);

    ASSERT_TRUE(saveResult(testPicture(20, 10), path).ok);
    EXPECT_EQ(QImage(path).size(), QSize(20, 10));
    QFile old(other);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // The second name still holds the old bytes.
    EXPECT_EQ(old.readAll(), kOldContent);
}

TEST(SaveFaults, UnknownFormatOrEncoderErrorLeavesTheTarget)
{
    struct Case {
        const char* name;
        QString file;
        QImage picture;
        QString reason; // a part of the message
    };
    // A 70000-pixel width exceeds the 16-bit width a GIF header can hold, so the encoder itself
    // fails. An empty QImage must fail before any encoding starts.
    const std::vector<Case> cases = {
        { "no encoder for the extension", "result.xyz", testPicture(8, 8), ".xyz" },
        { "no extension", "result", testPicture(8, 8), QStringLiteral("扩展名") },
        { "picture too wide for GIF", "result.gif", testPicture(70000, 1), QStringLiteral("编码失败") },
        { "nothing to save", "result.png", QImage(), QStringLiteral("没有可保存的图片") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(c.file);
        ASSERT_TRUE(writeFile(path, kOldContent));
        const SaveOutcome outcome = saveResult(c.picture, path);
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.message.contains(path)) << outcome.message.toStdString();
        EXPECT_TRUE(outcome.message.contains(c.reason)) << outcome.message.toStdString();
        EXPECT_EQ(readAll(path), kOldContent);
        // Only the target is listed, so no temporary or partial file may be left behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { c.file });
    }
}

// Root may write anywhere, so permission faults are tried as an unprivileged user: the
// test program runs its helper below again under that user.
constexpr char kHelperTarget[] = "HUESET_SAVE_HELPER_TARGET";
// Prefix of the line the helper prints and saveUnprivileged searches for.
constexpr char kOutcomeMark[] = "SAVE-OUTCOME";
// setpriv options that set the user and group ids to 65534 and drop supplementary groups.
const QStringList kUnprivileged = { "--reuid=65534", "--regid=65534", "--clear-groups" };

// The DISABLED_ prefix keeps this test out of normal runs. saveUnprivileged starts it with a
// filter and --gtest_also_run_disabled_tests, and it skips unless the target variable is set.
TEST(DISABLED_SaveHelper, SaveAsThisUser)
{
    const QString target = qEnvironmentVariable(kHelperTarget);
    if (target.isEmpty())
        GTEST_SKIP() << "run by the save fault tests only";
    const SaveOutcome outcome = saveResult(testPicture(32, 24), target);
    // Prints one line such as "SAVE-OUTCOME 0 message", the shape that saveUnprivileged's regular
    // expression expects.
    std::printf("%s %d %s\n", kOutcomeMark, int(outcome.ok), outcome.message.toUtf8().constData());
    // Flushing makes the line reach the pipe before the process exits.
    std::fflush(stdout);
}

// Why an unprivileged save cannot be tried here, or an empty text.
QString unprivilegedUnavailable()
{
    if (geteuid() != 0)
        return {};
    QProcess probe;
    // Runs "test -x" on this program under the dropped ids. A zero exit shows that setpriv works
    // and that the lower user can run the binary for the helper.
    probe.start(
        "setpriv", kUnprivileged + QStringList { "test", "-x", QCoreApplication::applicationFilePath() });
    // A timeout, crash or nonzero exit yields a reason, with setpriv's stderr and QProcess's error
    // string appended.
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return "setpriv cannot run this test program as an unprivileged user: "
            + QString::fromLocal8Bit(probe.readAllStandardError()) + probe.errorString();
    return {};
}

SaveOutcome saveUnprivileged(const QString& target)
{
    // Without root the process is already unprivileged, so it saves in process with the same 32 x
    // 24 picture the helper uses.
    if (geteuid() != 0)
        return saveResult(testPicture(32, 24), target);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kHelperTarget, target);
    // The offscreen platform lets the child's Qt start without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(environment);
    child.start("setpriv",
        kUnprivileged
            + QStringList { QCoreApplication::applicationFilePath(),
                "--gtest_filter=DISABLED_SaveHelper.SaveAsThisUser", "--gtest_also_run_disabled_tests" });
    child.waitForFinished(60000);
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    const QRegularExpressionMatch match
        = QRegularExpression(QString(kOutcomeMark) + " ([01]) ([^\n]*)").match(output);
    // No marker means the child skipped, crashed or never ran, so its output becomes a failed
    // outcome.
    if (!match.hasMatch())
        return { false,
            "helper gave no outcome: " + output + QString::fromLocal8Bit(child.readAllStandardError()) };
    return { match.captured(1) == "1", match.captured(2) };
}

TEST(SaveFaults, ReadOnlyFolderOrFileLeavesTheTarget)
{
    if (const QString reason = unprivilegedUnavailable(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    struct Case {
        const char* name;
        QFileDevice::Permissions folder;
        QFileDevice::Permissions file;
        QString reason;
    };
    const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const auto readAndEnter
        = readOnly | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    const auto readWrite
        = readOnly | QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // In the first case the folder forbids new files but the target is writable. In the second the
    // folder is writable but the target is read-only. Each case must fail with its own reason.
    const std::vector<Case> cases = {
        { "read-only folder, writable file", readAndEnter, readWrite, QStringLiteral("文件夹") },
        { "writable folder, read-only file", all, readOnly, QStringLiteral("文件不可写") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // Lets the unprivileged child enter the temporary folder, while only the owner may change
        // it.
        QFile::setPermissions(dir.path(), readAndEnter | QFileDevice::WriteOwner);
        const QString folder = dir.filePath("pictures");
        const QString target = folder + "/result.png";
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_TRUE(writeFile(target, kOldContent));
        QFile::setPermissions(target, c.file);
        QFile::setPermissions(folder, c.folder);

        const SaveOutcome outcome = saveUnprivileged(target);
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.message.contains(target)) << outcome.message.toStdString();
        EXPECT_TRUE(outcome.message.contains(c.reason)) << outcome.message.toStdString();
        EXPECT_EQ(readAll(target), kOldContent);
        // Only the target remains in the folder, so no temporary was left there.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList { "result.png" });
        // Restores full permissions on the folder before the next case, and before QTemporaryDir
        // removes it.
        QFile::setPermissions(folder, all);
    }
}

TEST(SaveFaults, FullDiskLeavesTheTarget)
{
    // Root is needed to mount a 64 KiB tmpfs. The disk is filled before the save, so storing the
    // new picture must fail with a disk-full reason.
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    QTemporaryDir dir;
    const QString disk = dir.filePath("disk");
    ASSERT_TRUE(QDir().mkdir(disk));
    QProcess mount;
    mount.start("mount", { "-t", "tmpfs", "-o", "size=64k", "tmpfs", disk });
    if (!mount.waitForFinished(30000) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
        GTEST_SKIP() << "cannot mount a tmpfs: " << mount.readAllStandardError().toStdString()
                     << mount.errorString().toStdString();
    // Declared after dir, so its destructor lazily unmounts the tmpfs before the temporary folder
    // is removed.
    struct Unmount {
        QString path;
        ~Unmount() { QProcess::execute("umount", { "-l", path }); }
    } unmount { disk };

    const QString target = disk + "/result.bmp";
    // The target is written before the filler, so it holds the old bytes on the full disk.
    ASSERT_TRUE(writeFile(target, kOldContent));
    const int filler = ::open(QFile::encodeName(disk + "/filler").constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(filler, 0);
    const std::vector<char> block(4096, 'x');
    // Writes 4 KiB blocks until write returns 0 or -1, after which errno must say the disk is
    // full.
    while (::write(filler, block.data(), block.size()) > 0) { }
    EXPECT_EQ(errno, ENOSPC);
    ::close(filler);

    const SaveOutcome outcome = saveResult(testPicture(256, 256), target);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.message.contains(target)) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("磁盘空间已满"))) << outcome.message.toStdString();
    EXPECT_EQ(readAll(target), kOldContent);
    // Only the filler and the target remain, so nothing partial was left on the disk.
    EXPECT_EQ(QDir(disk).entryList(QDir::Files), (QStringList { "filler", "result.bmp" }));
}

} // namespace
} // namespace hueset
