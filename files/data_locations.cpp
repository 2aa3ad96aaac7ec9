// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "files/data_locations.h"

#include <algorithm>

#include "files/file_access.h"
#include "platform/platform.h"

namespace files {

namespace {

// Builds the paths where year files, the diary and its rescue copies are looked for or put, from
// programDirectory and the XDG and HOME variables. Directories are passed on with a closing slash,
// so that a file name can be appended directly and equal directories compare equal as strings.
// programDirectory must be set beforehand; while it is empty, the paths next to the program are
// relative to the current directory.
constexpr std::uint32_t privateDirectoryMode = 0700;
constexpr std::string_view defaultSystemDataDirectories = "/usr/local/share:/usr/share";

std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

bool isAbsolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

// Empty and relative entries are dropped: "/x::y:/z/" gives "/x/" and "/z/".
std::vector<std::string> splitPathList(std::string_view list) {
    std::vector<std::string> parts;
    while (!list.empty()) {
        std::size_t colon = list.find(':');
        std::string_view part = list.substr(0, colon);
        if (isAbsolute(part)) parts.push_back(withSlash(std::string(part)));
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    return parts;
}

bool exists(const std::string& path) {
    std::uint32_t mode = 0;
    return platform::files().permissions(path, mode) == 0;
}

// Creates a directory and any of its parents that are missing, each with mode 0700.
bool makeDirectories(const std::string& directory) {
    // The search starts at 1 to pass over the root slash. For "/home/u/" the prefixes are "/home"
    // and "/home/u", so the last directory is made only because the path ends in a slash.
    for (std::size_t slash = directory.find('/', 1); slash != std::string::npos; slash = directory.find('/', slash + 1)) {
        std::string prefix = directory.substr(0, slash);
        if (!exists(prefix) && platform::files().makeDirectory(prefix, privateDirectoryMode) != 0) return false;
    }
    return true;
}

}  // namespace

std::string userDataDirectory() {
    platform::Environment& environment = platform::environment();
    std::string dataHome = environment.variable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME counts as unset. With HOME=/home/u the result is then
    // "/home/u/.local/share/tavra/".
    if (!isAbsolute(dataHome)) {
        std::string home = environment.variable("HOME");
        if (!isAbsolute(home)) return {};
        dataHome = withSlash(home) + ".local/share";
    }
    return withSlash(dataHome) + "tavra/";
}

std::vector<std::string> yearFileDirectories() {
    std::string program = programDirectory;
    std::vector<std::string> directories{program};
    std::string user = userDataDirectory();
    if (!user.empty()) directories.push_back(user);
    std::string systemList = platform::environment().variable("XDG_DATA_DIRS");
    // The default replaces an empty value only; a list holding nothing but relative paths adds no
    // system directory at all.
    if (systemList.empty()) systemList = defaultSystemDataDirectories;
    for (const std::string& system : splitPathList(systemList)) directories.push_back(system + "tavra/");
    directories.push_back(program + std::string(sampleDataDirectory));
    // A directory named twice (XDG_DATA_HOME among XDG_DATA_DIRS, say) is searched once.
    std::vector<std::string> unique;
    // The first occurrence is kept, so removing duplicates does not change the search order.
    for (const std::string& directory : directories)
        if (std::find(unique.begin(), unique.end(), directory) == unique.end()) unique.push_back(directory);
    return unique;
}

// Whether anything has the name, a symbolic link that leads nowhere included.
bool named(const std::string& path) {
    platform::FileStatus status;
    return platform::files().linkStatus(path, status) == 0;
}

std::string defaultDiaryPath(MissingDirectory missing) {
    std::string nextToProgram = programDirectory + std::string(defaultDiaryName);
    // A diary next to the program is the diary, even a link that is not to be followed.
    if (named(nextToProgram)) return nextToProgram;
    std::string user = userDataDirectory();
    if (user.empty()) return nextToProgram;
    // Directories are made only after the check next to the program, so a diary found there leaves
    // the user's directory untouched. With MissingDirectory::leave the returned path may lie in a
    // directory that does not exist yet.
    if (missing == MissingDirectory::create && !makeDirectories(user)) return nextToProgram;
    return user + std::string(defaultDiaryName);
}

std::vector<std::string> rescueDirectories(std::string_view diaryPath) {
    std::vector<std::string> directories;
    auto add = [&](const std::string& directory) {
        if (std::find(directories.begin(), directories.end(), directory) == directories.end()) directories.push_back(directory);
    };
    std::size_t slash = diaryPath.find_last_of('/');
    // The slash is kept: "/a/DIAR.TXT" gives "/a/", and a bare "DIAR.TXT" gives the empty string
    // for the current directory.
    add(slash == std::string_view::npos ? std::string() : std::string(diaryPath.substr(0, slash + 1)));
    std::string user = userDataDirectory();
    // A user directory that cannot be made is left out, and $HOME still follows as the next
    // choice.
    if (!user.empty() && makeDirectories(user)) add(user);
    std::string home = platform::environment().variable("HOME");
    if (isAbsolute(home)) add(withSlash(home));
    return directories;
}

}  // namespace files
