/*
 * Checks that loadFailureText turns each LoadFailure kind into its own sentence naming the file,
 * and that the fixed notices for opening, still opening, a partly read picture and an ignored
 * colour profile also embed the file name. Each case starts from a LoadFailure with only its kind
 * set. A case fills in further fields only where its message needs numbers. The cases run in one
 * loop that compares std::string values, so a mismatch prints both texts.
 */
#include "view/load_messages.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace hueset {
namespace {

// One table row: the failure, the role of the picture it concerns and the exact text expected;
// role defaults to Source, so only the Target rows set it.
struct MessageCase {
    LoadFailure failure;
    PictureRole role = PictureRole::Source;
    const char* expected;
};

// A default LoadFailure with only kind changed, so every other field keeps its default and adds
// nothing to the message.
LoadFailure failure(LoadFailureKind kind)
{
    LoadFailure f;
    f.kind = kind;
    return f;
}

TEST(LoadMessages, EveryKindGivesItsOwnReasonNamingTheFile)
{
    // Builds a failure like failure(kind), then calls each setter on it in argument order through
    // the fold expression, letting a row fill the sizes, counts or error code its message quotes.
    const auto sourceOf = [](LoadFailureKind kind, auto&&... fields) {
        LoadFailure f = failure(kind);
        (fields(f), ...);
        return f;
    };
    const MessageCase cases[] = {
        { .failure = failure(LoadFailureKind::Missing), .expected = "找不到图片文件“海.jpg”。" },
        { .failure = failure(LoadFailureKind::Missing),
            .role = PictureRole::Target,
            .expected = "找不到要替换的图片“海.jpg”。" },
        { .failure = failure(LoadFailureKind::NoPermission),
            .expected = "无法打开图片“海.jpg”：没有读取这个文件的权限。" },
        { .failure = failure(LoadFailureKind::NoPermission),
            .role = PictureRole::Target,
            .expected = "无法读取要替换的图片“海.jpg”的尺寸：没有读取这个文件的权限。" },
        { .failure = failure(LoadFailureKind::IsFolder),
            .expected = "无法打开图片“海.jpg”：这是一个文件夹，不是图片文件。" },
        { .failure = failure(LoadFailureKind::NotRegularFile),
            .expected
            = "无法打开图片“海.jpg”：这不是普通文件（而是设备、管道或套接字），不能当作图片打开。" },
        { .failure = sourceOf(LoadFailureKind::FileTooLarge,
              [](LoadFailure& f) {
                  // 3 GiB plus one byte is 3072.000001 MB, yet the expected text says 3072.1, so a
                  // size just over a whole megabyte shows as the next tenth up rather than as
                  // 3072; the limit 1536 << 20 reads as 1536 MB.
                  f.fileBytes = (qint64(3) << 30) + 1;
                  f.limit = qint64(1536) << 20;
              }),
            .expected = "无法打开图片“海.jpg”：文件有 3072.1 MB，超过了 1536 MB 的上限。" },
        { .failure = sourceOf(LoadFailureKind::FileTooLarge,
              [](LoadFailure& f) {
                  // Exactly 2048 MB, so the expected text has no decimal part at all.
                  f.fileBytes = qint64(2048) << 20;
                  f.limit = qint64(1536) << 20;
              }),
            .expected = "无法打开图片“海.jpg”：文件有 2048 MB，超过了 1536 MB 的上限。" },
        { .failure = sourceOf(LoadFailureKind::PictureTooLarge,
              [](LoadFailure& f) {
                  f.pictureSize = { 16000, 16000 };
                  // 16000 × 16000 × 8 = 2048000000 bytes, which is 1953.125 MB and reads as
                  // 1953.2; the limit 1 << 30 reads as 1024 MB.
                  f.neededBytes = qint64(16000) * 16000 * 8;
                  f.limit = qint64(1) << 30;
              }),
            .expected
            = "无法打开图片“海.jpg”：图片有 16000 × 16000 像素，打开需要 1953.2 MB 内存，超过了 1024 MB "
              "的上限。" },
        { .failure = sourceOf(LoadFailureKind::TooComplex,
              [](LoadFailure& f) {
                  // count and limit are quoted as the number of scan segments and its upper bound.
                  f.count = 20000;
                  f.limit = 500;
              }),
            .expected = "无法打开图片“海.jpg”：图片的结构过于复杂（有 20000 个扫描段，上限为 500 "
                        "个），解码会耗时过久。" },
        { .failure = failure(LoadFailureKind::UnknownFormat),
            .expected = "无法打开图片“海.jpg”：这不是能读取的图片格式。" },
        { .failure = failure(LoadFailureKind::Unsupported),
            .expected = "无法打开图片“海.jpg”：图片格式能识别，但其中这种编码方式不受支持。" },
        { .failure = failure(LoadFailureKind::Corrupt),
            .expected = "无法打开图片“海.jpg”：图片数据已损坏，无法解读。" },
        { .failure = failure(LoadFailureKind::Corrupt),
            .role = PictureRole::Target,
            .expected = "无法读取要替换的图片“海.jpg”的尺寸：图片数据已损坏，无法解读。" },
        { .failure = failure(LoadFailureKind::Truncated),
            .expected = "无法打开图片“海.jpg”：文件不完整，在图片数据开始之前就中断了。" },
        { .failure = sourceOf(LoadFailureKind::ReadError, [](LoadFailure& f) { f.systemError = EIO; }),
            .expected = "无法打开图片“海.jpg”：读取文件时出错：Input/output error。" },
        { .failure = failure(LoadFailureKind::OutOfMemory), .expected = "无法打开图片“海.jpg”：内存不足。" },
        { .failure = sourceOf(LoadFailureKind::OutOfMemory,
              [](LoadFailure& f) {
                  // With pictureSize set, OutOfMemory adds the dimensions; the row above, without
                  // it, gives the short message.
                  f.pictureSize = { 9000, 7000 };
              }),
            .expected = "无法打开图片“海.jpg”：内存不足，无法容纳 9000 × 7000 像素的图片。" },
        { .failure = failure(LoadFailureKind::Cancelled), .expected = "无法打开图片“海.jpg”：打开已取消。" },
        { .failure = failure(LoadFailureKind::None), .expected = "" },
    };
    for (const MessageCase& c : cases) {
        // Labels any failing comparison with the expected text, so the row is identifiable inside
        // the loop.
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(loadFailureText(c.failure, c.role, QStringLiteral("海.jpg")).toStdString(), c.expected);
    }
}

// Each notice takes only the file name and embeds it in fixed wording.
TEST(LoadMessages, NoticesWhileOpeningAndForAPartlyReadPicture)
{
    EXPECT_EQ(pictureLoadingText(QStringLiteral("海.jpg")), QStringLiteral("正在打开图片“海.jpg”…"));
    EXPECT_EQ(
        pictureStillLoadingText(QStringLiteral("海.jpg")), QStringLiteral("图片“海.jpg”还在打开，请稍候。"));
    EXPECT_EQ(damagedPictureText(QStringLiteral("海.jpg")),
        QStringLiteral("图片文件“海.jpg”已损坏或不完整，只显示了能读出的部分。"));
    EXPECT_EQ(profileIgnoredText(QStringLiteral("海.jpg")),
        QStringLiteral("图片“海.jpg”的颜色配置文件无法读取，已按 sRGB 显示。"));
}

} // namespace
} // namespace hueset
