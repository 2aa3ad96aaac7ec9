// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "calendar/calendar.h"
#include "common/kamenicky_literal.h"
#include "files/data_locations.h"
#include "files/file_access.h"
#include "platform/virtual/virtual_platform.h"
#include "screen/page_composer.h"
#include "shell/program_state.h"
#include "texts/year_file.h"
#include "tools/sample_year_data.h"

using namespace common::literals;

namespace {

// Checks where the year files and the diary are looked for, given XDG_DATA_HOME, HOME and
// XDG_DATA_DIRS. The tests set those variables on a virtual platform, whose directory stands for
// the program's own, and lay out files below it. They then ask the files functions for paths, or
// show the texts page and read the result back from the composer's character buffer. The current
// date, the composer, the text version and the loaded year file are globals, so SetUp resets the
// program state before each test.
class DataLocations : public ::testing::Test {
protected:
    platform::VirtualPlatform vp;

    void SetUp() override { shell::resetProgramState(); }

    void setVariables(const std::string& dataHome, const std::string& home, const std::string& dataDirs) {
        // An empty argument leaves its variable unset rather than set to an empty value, and
        // clearing first keeps one table case from leaking into the next.
        vp.environment.variables.clear();
        if (!dataHome.empty()) vp.environment.variables["XDG_DATA_HOME"] = dataHome;
        if (!home.empty()) vp.environment.variables["HOME"] = home;
        if (!dataDirs.empty()) vp.environment.variables["XDG_DATA_DIRS"] = dataDirs;
    }

    // mkdir makes a single level, so parents must be made first. A failed ASSERT leaves only this
    // helper; the calling test goes on.
    void makeDirectory(const std::string& name) { ASSERT_EQ(mkdir(vp.path(name).c_str(), 0755), 0) << name; }

    // The first row of the texts page of 1 January of that year, after the heading.
    std::string firstTextRow(std::uint16_t year) {
        calendar::currentDate = calendar::CalendarDate{1, 1, year};
        // A test calls this several times with no SetUp in between, so the flag is cleared before
        // each page.
        screen::composer.pagePending = false;
        texts::showTextsPage();
        // The page is one flat array without terminators: row r starts at r * pageColumns, so one
        // row's width skips the heading.
        std::string row(reinterpret_cast<const char*>(screen::composer.pageChars) + screen::pageColumns,
                        screen::pageColumns);
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, which makes the
        // result empty.
        return row.substr(0, row.find_last_not_of(' ') + 1);
    }
};

struct DirectoriesCase {
    const char* dataHome;
    const char* home;
    const char* dataDirs;
    std::vector<std::string> expected;  // after the program's directory, before the sample data
};

// With no home directory known there is no user entry, and without XDG_DATA_DIRS the two /usr
// directories stand in. A trailing slash is not doubled: "/srv/" gives "/srv/tavra/". The relative
// XDG_DATA_HOME falls back to HOME.
TEST_F(DataLocations, YearFileDirectoriesFollowTheXdgVariables) {
    const DirectoriesCase cases[] = {
        {"", "", "", {"/usr/local/share/tavra/", "/usr/share/tavra/"}},
        {"", "/home/eva", "", {"/home/eva/.local/share/tavra/", "/usr/local/share/tavra/", "/usr/share/tavra/"}},
        {"/data/eva", "/home/eva", "", {"/data/eva/tavra/", "/usr/local/share/tavra/", "/usr/share/tavra/"}},
        {"/data/eva/", "", "/opt/share:/srv/", {"/data/eva/tavra/", "/opt/share/tavra/", "/srv/tavra/"}},
        // Relative paths and empty entries are ignored; a directory named twice is searched once.
        {"relative", "/home/eva", "::rel/x:/home/eva/.local/share",
         {"/home/eva/.local/share/tavra/"}},
    };
    for (const DirectoriesCase& c : cases) {
        setVariables(c.dataHome, c.home, c.dataDirs);
        std::vector<std::string> expected{vp.directory};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        expected.push_back(vp.directory + "sample-data/");
        // Comparing whole vectors checks the search order as well as the names.
        EXPECT_EQ(files::yearFileDirectories(), expected) << c.dataHome << " " << c.home << " " << c.dataDirs;
    }
}

TEST_F(DataLocations, AYearFileIsFoundInTheFirstDirectoryThatHasOneWithItsWholeVersionSearch) {
    makeDirectory("home");
    makeDirectory("home/tavra");
    makeDirectory("system");
    makeDirectory("system/tavra");
    // HOME stays unset, so the user's directory can come only from XDG_DATA_HOME.
    setVariables(vp.path("home"), "", vp.path("system"));
    // Version A in the user's directory wins over the preferred plain file in the system's:
    // each directory's whole version search comes before the next directory.
    vp.writeFile("home/tavra/TAVRA30A.TVD", tools::sampleYearData(2030, 1));
    vp.writeFile("system/tavra/TAVRA30.TVD", tools::sampleYearData(2030, 0));
    vp.writeFile("system/tavra/TAVRA31.TVD", tools::sampleYearData(2031, 0));
    vp.writeFile("TAVRA32.TVD", tools::sampleYearData(2032, 0));
    makeDirectory("sample-data");
    vp.writeFile("sample-data/TAVRA33.TVD", tools::sampleYearData(2033, 0));
    vp.writeFile("sample-data/TAVRA32.TVD", "not a year file");

    EXPECT_NE(firstTextRow(2030), "");
    // Version 1 belongs to the file with the A suffix, so this tells the user's file from the
    // system's plain one, which holds the same year.
    EXPECT_EQ(texts::textVersion, 1);
    EXPECT_EQ(texts::yearFiles.loadedYear, 2030);
    // The lookup for 2030 left the version at 1; the following years start again from the plain
    // file.
    texts::textVersion = 0;
    // Called only for its effect on loadedYear; the returned row is not needed.
    firstTextRow(2031);
    EXPECT_EQ(texts::yearFiles.loadedYear, 2031);
    firstTextRow(2032);  // next to the program, before the broken sample file
    EXPECT_EQ(texts::yearFiles.loadedYear, 2032);
    firstTextRow(2033);  // the sample data are searched last
    EXPECT_EQ(texts::yearFiles.loadedYear, 2033);
}

// No directory holds a file for 2040, so the page lists the searched directories from row 4 on, in
// search order.
TEST_F(DataLocations, TheNotFoundPageNamesTheDirectoriesShortenedFromTheLeft) {
    // 71 characters, which "/tavra/" brings to 78, too long for the 60 that the page gives a
    // directory.
    std::string longHome = "/" + std::string(70, 'd');
    setVariables(longHome, "", "/srv");
    calendar::currentDate = calendar::CalendarDate{1, 1, 2040};
    texts::showTextsPage();
    auto row = [](int r) {
        std::string text(reinterpret_cast<const char*>(screen::composer.pageChars) + r * screen::pageColumns,
                         screen::pageColumns);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(row(1), "Data pro rok 2040 nebyla nalezena!");
    EXPECT_EQ(row(3), std::string("Hledáno v adresářích:"_kam));
    EXPECT_EQ(row(4), vp.directory);
    std::string shortened = row(5);
    EXPECT_EQ(shortened.size(), 60u);
    EXPECT_EQ(shortened.substr(0, 3), "...");
    // Three dots leave room for the last 57 characters: 71 + 7 - 57 = 21, so the text from index
    // 21 on must remain.
    EXPECT_EQ(shortened.substr(3), (longHome + "/tavra/").substr(longHome.size() + 7 - 57));
    EXPECT_EQ(row(6), "/srv/tavra/");
    EXPECT_EQ(row(7), vp.directory + "sample-data/");
}

// An existing diary beside the program wins over XDG_DATA_HOME, and merely asking for the path
// must not create the user's directory.
TEST_F(DataLocations, TheDiaryStaysNextToTheProgramWhenOneIsThere) {
    setVariables(vp.path("data"), "", "");
    vp.writeFile("DIAR.TXT", "entry\r\n");
    EXPECT_EQ(files::defaultDiaryPath(), vp.path("DIAR.TXT"));
    struct stat info {};
    EXPECT_NE(stat(vp.path("data").c_str(), &info), 0);  // nothing was created
}

TEST_F(DataLocations, OtherwiseTheDiaryLivesInThePrivateUserDataDirectory) {
    setVariables("", vp.path("home"), "");
    // Only the home directory itself is made; the three levels below it are left to
    // defaultDiaryPath.
    makeDirectory("home");
    EXPECT_EQ(files::defaultDiaryPath(), vp.path("home/.local/share/tavra/DIAR.TXT"));
    for (const char* created : {"home/.local", "home/.local/share", "home/.local/share/tavra"}) {
        struct stat info {};
        ASSERT_EQ(stat(vp.path(created).c_str(), &info), 0) << created;
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // The mask drops the file type bits that st_mode also carries. 0700 gives access to the
        // owner alone, on every level created.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << created;
    }
    // An existing directory keeps its mode.
    ASSERT_EQ(chmod(vp.path("home/.local/share/tavra").c_str(), 0750), 0);
    EXPECT_EQ(files::defaultDiaryPath(), vp.path("home/.local/share/tavra/DIAR.TXT"));
    struct stat info {};
    ASSERT_EQ(stat(vp.path("home/.local/share/tavra").c_str(), &info), 0);
    // 0750 differs from the 0700 of a new directory, so finding it unchanged shows that the second
    // call did not set the mode again.
    EXPECT_EQ(info.st_mode & 0777, 0750u);
}

TEST_F(DataLocations, WithoutAUserDataDirectoryOrWhenItCannotBeMadeTheDiaryIsNextToTheProgram) {
    setVariables("", "", "");
    EXPECT_EQ(files::defaultDiaryPath(), vp.path("DIAR.TXT"));
    vp.writeFile("blocker", "a file where a directory should be");
    // A path that leads through a regular file cannot be created under any user's rights, so the
    // failure does not depend on who runs the test.
    setVariables(vp.path("blocker/data"), "", "");
    EXPECT_EQ(files::defaultDiaryPath(), vp.path("DIAR.TXT"));
}

}  // namespace
