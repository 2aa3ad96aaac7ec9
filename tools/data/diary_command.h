// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#pragma once
// tavra-data diary export and import: the diary as an iCalendar file or a vdir (one file
// an entry, as khal and vdirsyncer keep them), and the events of an iCalendar file added
// to the diary through the program's own store, as Insert adds them.

#include <string>
#include <vector>

#include "platform/messages.h"
#include "tools/data/tool.h"

namespace tools::data {

// Carries a diary between Tavra and other calendars at the command line: a help text tells the
// user the rules and one function carries out the action asked for. Export loads the diary, turns
// its lines into events and writes them out; import reads a calendar, plans all its lines and only
// then appends them. Both go through the program's one shared diary store, so it has to be loaded
// before lines are read from it or added. Results and messages are gathered in the ToolIo that the
// caller passes in.
inline constexpr const char* diaryHelp = platform::translatable(
    "Usage: tavra-data diary export [--diary FILE] [-o FILE.ics | --vdir DIRECTORY]\n"
    "       tavra-data diary import FILE.ics [--diary FILE] [--from DATE] [--to DATE]\n"
    "                               [--replace] [--dry-run]\n"
    "\n"
    "Turns the diary into an iCalendar (RFC 5545) calendar and back, so that its\n"
    "entries reach the other calendars: khal, calcurse, a phone through vdirsyncer and\n"
    "a CalDAV server.\n"
    "\n"
    "export  writes the whole diary as one calendar. An entry of a full date is an\n"
    "        event of that day (when its text begins with a time, \"24.12.2026 19:00\n"
    "        Kino\", an event at that hour of local time), a day and month recurs every\n"
    "        year, a day alone every month, a weekday (PO, UT, ...) every week and an\n"
    "        entry without a date every day. Comments (lines from \";\") are not\n"
    "        exported. An unchanged entry has the same UID at every export, so that a\n"
    "        new export updates the events instead of doubling them.\n"
    "  --diary FILE       another diary than the one the program uses\n"
    "  -o FILE.ics        write into the file, in one step through a temporary file;\n"
    "                     else to the standard output\n"
    "  --vdir DIRECTORY   each entry into a .ics file of its own, as khal and\n"
    "                     vdirsyncer read them; the files of an earlier export whose\n"
    "                     entries have left the diary are removed; no other file in\n"
    "                     the directory is touched\n"
    "\n"
    "import  adds each event of the calendar to the diary as a line of the same\n"
    "        meaning: an event of one day as a full date (with its local start time in\n"
    "        front of the text), a recurrence every year, every month on the same day,\n"
    "        every week on one day and every day as the matching form (a recurring\n"
    "        event's time after the text: \"24.12. Kino (19:00)\"). Other recurrences\n"
    "        (an interval, a count, an end, several days, exceptions) and events of\n"
    "        several days are spelled out into full dates, this year and the next by\n"
    "        default. What the diary holds already is not added again. It writes as the\n"
    "        program does (the lock, the journal, the diary's encoding); while a running\n"
    "        program has the diary open it writes nothing. When it cannot read an event,\n"
    "        it writes nothing.\n"
    "  --diary FILE              another diary; made when it does not exist\n"
    "  --from DATE, --to DATE    the period into which recurrences are spelled out\n"
    "  --replace                 put look-alikes in place of characters the diary cannot\n"
    "                            hold; without it the import only lists them\n"
    "  --dry-run                 only say what it would add; write nothing\n"
    "\n"
    "A DATE is written as in the program: 24.12.2026, 24.12. (this year), 24 (this\n"
    "month).\n"
    "Exit status: 0 all well, 1 an error of a file or an event (the import then wrote\n"
    "nothing), 2 wrong use.\n");

// Expects the action as the first argument, without the name of the command itself: {"export",
// "-o", "a.ics"}. Besides export and import, which the help above describes, it hands convert and
// show to functions of their own. The result is the exit status; an empty list or an unknown
// action gives that of wrong use. Texts are added to io.out and io.err, and an export to the
// standard output also sets io.outIsData.
int runDiary(const std::vector<std::string>& arguments, ToolIo& io);

}  // namespace tools::data
