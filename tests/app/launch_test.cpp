#include "app/launch.h"

#include <gtest/gtest.h>

namespace hueset {
namespace {

struct LaunchCase {
    const char* name;
    QString commandText;
    std::optional<LaunchValues> expected;
};

LaunchValues values(const char* target, const char* source, int hostMode)
{
    return { QString::fromUtf8(target), QString::fromUtf8(source), hostMode };
}

TEST(ParseLaunch, SplitsAtTheFirstMarkerAndRestoresTheDriveColon)
{
    const LaunchCase cases[] = {
        { "drive letter paths", R"(C:\a.jpgmrqe_falcoD\b.jpg)", values(R"(C:\a.jpg)", R"(D:\b.jpg)", 1) },
        { "second marker in capitals", R"(C:\Work\Export\p12.jpgKPW_BORVEXD\Photos\beach 01.jpg)",
            values(R"(C:\Work\Export\p12.jpg)", R"(D:\Photos\beach 01.jpg)", 0) },
        { "first marker wins though it comes later", R"(C:\kpw_borvex\a.jpgmrqe_falcoD\b.jpg)",
            values(R"(C:\kpw_borvex\a.jpg)", R"(D:\b.jpg)", 1) },
        { "marker twice splits at the first", R"(C:\a.jpgmrqe_falcoD\mrqe_falco.jpg)",
            values(R"(C:\a.jpg)", R"(D:\mrqe_falco.jpg)", 1) },
        { "mixed letter case", R"(C:\a.jpgMrQe_FaLcOD\b.jpg)", values(R"(C:\a.jpg)", R"(D:\b.jpg)", 1) },
        { "marker at the start", R"(mrqe_falcoD\b.jpg)", values("", R"(D:\b.jpg)", 1) },
        { "marker at the end", R"(C:\a.jpgmrqe_falco)", values(R"(C:\a.jpg)", ":", 1) },
        { "one letter after the marker", R"(C:\a.jpgkpw_borvexZ)", values(R"(C:\a.jpg)", "Z:", 0) },
        { "quoted argument keeps its quotes", R"("C:\a.jpgmrqe_falcoD\b.jpg")",
            values(R"("C:\a.jpg)", R"(D:\b.jpg")", 1) },
        { "blanks inside and at the end stay", R"(C:\my pics\a.jpgmrqe_falcoD\new pics\b.jpg  )",
            values(R"(C:\my pics\a.jpg)", R"(D:\new pics\b.jpg  )", 1) },
        { "unquoted program path tail joins the target", R"(Tool\hueset.exe C:\a.jpgmrqe_falcoD\b.jpg)",
            values(R"(Tool\hueset.exe C:\a.jpg)", R"(D:\b.jpg)", 1) },
        { "absolute POSIX source is used unchanged", "/book/export/p12.jpgmrqe_falco/photos/beach.jpg",
            values("/book/export/p12.jpg", "/photos/beach.jpg", 1) },
        { "absolute POSIX source with the second marker", "/a b/t.pngkpw_borvex/c d/s.png",
            values("/a b/t.png", "/c d/s.png", 0) },
        { "root alone after the marker", "/t.jpgmrqe_falco/", values("/t.jpg", "/", 1) },
        { "relative POSIX source still gets the colon", "t.jpgmrqe_falcophotos/b.jpg",
            values("t.jpg", "p:hotos/b.jpg", 1) },
        { "non-ASCII paths", "/书/export/页.jpgmrqe_falco/照片/海.jpg",
            values("/书/export/页.jpg", "/照片/海.jpg", 1) },
        { "empty text", "", std::nullopt },
        { "no marker", R"(C:\a.jpg D:\b.jpg)", std::nullopt },
        { "marker cut short", R"(C:\a.jpgmrqe_falcD\b.jpg)", std::nullopt },
        { "marker with a different separator", R"(C:\a.jpgkpw-borvexD\b.jpg)", std::nullopt },
    };
    for (const LaunchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<LaunchValues> got = parseLaunch(c.commandText);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (!got)
            continue;
        EXPECT_EQ(got->targetPath.toStdString(), c.expected->targetPath.toStdString());
        EXPECT_EQ(got->sourcePath.toStdString(), c.expected->sourcePath.toStdString());
        EXPECT_EQ(got->hostMode, c.expected->hostMode);
    }
}

TEST(CommandTextFromArguments, JoinsWithSingleBlanksSoPathsSplitByTheShellComeBack)
{
    EXPECT_EQ(commandTextFromArguments({}), QString());
    EXPECT_EQ(commandTextFromArguments({ "a" }), QStringLiteral("a"));
    EXPECT_EQ(commandTextFromArguments({ "", "x", "" }), QStringLiteral(" x "));

    // An unquoted launch of paths with blanks reaches us as several arguments.
    const std::optional<LaunchValues> got
        = parseLaunch(commandTextFromArguments({ "/my", "pics/a.jpgmrqe_falco/new", "pics/b.jpg" }));
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, values("/my pics/a.jpg", "/new pics/b.jpg", 1));
}

} // namespace
} // namespace hueset
