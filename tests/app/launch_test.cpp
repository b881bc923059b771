/*
 * Checks parseLaunch, which splits a command text at a marker into a target path, a source path
 * and a host mode, and the helpers that build that text from an argument vector. The mrqe_falco
 * marker gives mode 1 and kpw_borvex gives mode 0, in any ASCII letter case. The text before the
 * marker is the target as it stands. The source gets a colon after its first character, which
 * restores a drive letter, unless it starts with a slash. Text without a whole marker gives
 * nothing.
 */
#include "app/launch.h"
#include "app/platform.h"

#include <gtest/gtest.h>

namespace hueset {
namespace {

// An empty expected value means parseLaunch must reject the text.
struct LaunchCase {
    const char* name;
    std::string commandText;
    std::optional<LaunchValues> expected;
};

LaunchValues values(std::string target, std::string source, int hostMode)
{
    return { std::move(target), std::move(source), hostMode };
}

TEST(ParseLaunch, SplitsAtTheFirstMarkerAndRestoresTheDriveColon)
{
    // A folder name of 4101 bytes, counting its slash, is longer than Linux's 4096-byte PATH_MAX,
    // so this shows that neither path is cut to a length limit.
    const std::string longFolder = "/" + std::string(4100, 'd');
    // Trace: C:\a.jpgmrqe_falcoD\b.jpg splits into C:\a.jpg and D\b.jpg, and the colon after D
    // gives D:\b.jpg in mode 1. When both markers appear, mrqe_falco wins even if it comes later,
    // and a repeated marker splits at its first occurrence. The colon goes after a whole UTF-8
    // character (照 is three bytes), while a stray lead byte counts as one.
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
        { "the colon goes after a whole multi-byte character", "t.jpgmrqe_falco照片/b.jpg",
            values("t.jpg", "照:片/b.jpg", 1) },
        { "a malformed lead byte counts as one character", "t.jpgmrqe_falco\xe7x/b.jpg",
            values("t.jpg", "\xe7:x/b.jpg", 1) },
        { "names that are not UTF-8 stay byte for byte", "/a/caf\xe9.jpgmrqe_falco/b/\xff\xfe.png",
            values("/a/caf\xe9.jpg", "/b/\xff\xfe.png", 1) },
        { "only ASCII letters fold: the Kelvin sign is no k", "/t.jpg\u212Apw_borvex/s.jpg", std::nullopt },
        { "paths longer than the system's path limit stay whole",
            longFolder + "/t.jpgmrqe_falco" + longFolder + "/s.jpg",
            values(longFolder + "/t.jpg", longFolder + "/s.jpg", 1) },
        { "empty text", "", std::nullopt },
        { "no marker", R"(C:\a.jpg D:\b.jpg)", std::nullopt },
        { "marker cut short", R"(C:\a.jpgmrqe_falcD\b.jpg)", std::nullopt },
        { "marker with a different separator", R"(C:\a.jpgkpw-borvexD\b.jpg)", std::nullopt },
    };
    for (const LaunchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<LaunchValues> got = parseLaunch(c.commandText);
        // Presence is compared first, so a wrong accept or reject fails before an empty optional
        // is dereferenced.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.expected);
        }
    }
}

TEST(ParseLaunch, WorksOnWideTextTheSameWay)
{
    using WideValues = BasicLaunchValues<std::wstring>;
    // Wide strings go through the same template and give BasicLaunchValues of std::wstring. The
    // mixed-case KPW_borvex still gives mode 0, and a marker missing its last letter gives
    // nothing.
    EXPECT_EQ(parseLaunch(std::wstring(LR"(C:\书\a.jpgKPW_borvexD\b.jpg)")),
        (WideValues { LR"(C:\书\a.jpg)", LR"(D:\b.jpg)", 0 }));
    EXPECT_EQ(parseLaunch(std::wstring(L"t.jpgmrqe_falco")), (WideValues { L"t.jpg", L":", 1 }));
    EXPECT_EQ(parseLaunch(std::wstring(L"t.jpg mrqe_falc")), std::nullopt);
}

TEST(CommandTextFromArguments, JoinsWithSingleBlanksSoPathsSplitByTheShellComeBack)
{
    using Args = std::vector<std::string>;
    // There is exactly one blank between arguments and none at the ends, so empty arguments keep
    // their blanks: "", "x", "" gives " x ".
    EXPECT_EQ(commandTextFromArguments(Args {}), "");
    EXPECT_EQ(commandTextFromArguments(Args { "a" }), "a");
    EXPECT_EQ(commandTextFromArguments(Args { "", "x", "" }), " x ");

    // An unquoted launch of paths with blanks reaches us as several arguments.
    const std::optional<LaunchValues> got
        = parseLaunch(commandTextFromArguments(Args { "/my", "pics/a.jpgmrqe_falco/new", "pics/b.jpg" }));
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, values("/my pics/a.jpg", "/new pics/b.jpg", 1));
}

// This system hands over only the argument vector: the program's name is never part of the text.
TEST(HostCommandText, JoinsTheArgumentsAfterTheProgramName)
{
    // argc counts the program name, so 3 joins argv[1] and argv[2] with a blank, while 1 and 0
    // leave no arguments and give empty text.
    char program[] = "/opt/mrqe_falco/hueset";
    char first[] = "/my";
    char second[] = "pics/a.jpgkpw_borvex/b.jpg";
    char* argv[] = { program, first, second, nullptr };
    EXPECT_EQ(hostCommandText(3, argv), "/my pics/a.jpgkpw_borvex/b.jpg");
    EXPECT_EQ(hostCommandText(1, argv), "");
    EXPECT_EQ(hostCommandText(0, argv), "");
}

} // namespace
} // namespace hueset
