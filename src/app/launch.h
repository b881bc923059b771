#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hueset {

// What the host tells us on the command line: the picture being replaced, the new picture, and
// which of the two hosts is calling (1 answers to "Borvex  ", 0 to "SwapPicture  "). The paths
// are kept in the system's own form (bytes here, wide text where the system speaks that), so
// that any file name reaches the loader exactly as the host wrote it.
template <class String> struct BasicLaunchValues {
    String targetPath;
    String sourcePath;
    int hostMode = 1;

    friend bool operator==(const BasicLaunchValues&, const BasicLaunchValues&) = default;
};

using LaunchValues = BasicLaunchValues<std::string>;

// Splits the raw command text at the first host marker. Returns nothing when neither marker
// occurs: the tool was not started by a host.
template <class String> std::optional<BasicLaunchValues<String>> parseLaunch(const String& commandText);

// The command text as the host wrote it, rebuilt from the argument vector after the program name.
template <class String> String commandTextFromArguments(const std::vector<String>& argsAfterProgram);

extern template std::optional<BasicLaunchValues<std::string>> parseLaunch(const std::string&);
extern template std::optional<BasicLaunchValues<std::wstring>> parseLaunch(const std::wstring&);
extern template std::string commandTextFromArguments(const std::vector<std::string>&);
extern template std::wstring commandTextFromArguments(const std::vector<std::wstring>&);

} // namespace hueset
