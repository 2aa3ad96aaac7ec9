// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "tools/data/diary_command.h"
#include "tools/data/diary_convert.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "calendar/date_parsing.h"
#include "calendar/date_text.h"
#include "common/glyphs.h"
#include "common/utf8.h"
#include "diary/diary_page.h"
#include "diary/diary_store.h"
#include "files/file_layer.h"
#include "encoding/encoding_tables.h"
#include "platform/charset.h"
#include "platform/messages.h"
#include "tools/data/diary_run.h"
#include "tools/data/ical_export.h"
#include "tools/data/ical_import.h"
#include "tools/data/source_form.h"

namespace tools::data {

namespace {

// A calendar to import, and a file the vdir export finds: far more than a diary holds.
constexpr std::int64_t largestCalendar = 16 * 1024 * 1024;
// An existing file in the vdir that is larger than this counts as unreadable, so exportToVdir
// neither replaces nor removes it but reports it as foreign.
constexpr std::int64_t largestVdirFile = 1024 * 1024;
// An import adds at most this many lines, as many as forty years of daily entries, so that
// a calendar or a rule gone wild does not flood the diary.
constexpr std::size_t mostImportedLines = 20000;
// Owner only, since diary entries are private. It applies just to a directory that the export
// makes; one already there keeps its mode.
constexpr std::uint32_t newDirectoryMode = 0700;
// A mark that shows only where a word is broken at a line's end, so diaryText drops it instead of
// putting a look-alike in its place.
constexpr char32_t softHyphen = 0x00AD;

using platform::filledIn;
using platform::translated;
using platform::translatedCount;

// The report's texts, in UTF-8, kept together.
std::string count(std::size_t number) { return std::to_string(number); }
std::string noDiaryText(const std::string& path) { return fileError(path, translated("the diary does not exist")); }
std::string unreadableDiaryText(const std::string& path) {
    return fileError(path, translated("cannot read the whole diary; nothing was written"));
}
std::string unopenableDiaryText(const std::string& path) {
    return fileError(path, translated("cannot open or make the diary; nothing was written"));
}
std::string heldDiaryText(const std::string& path) {
    return fileError(path, translated("a running Tavra has the diary open; nothing was written, try again once it has ended"));
}
std::string readOnlyDiaryText(const std::string& path) {
    return fileError(path, translated("the diary cannot be written; nothing was written"));
}
std::string daylessText(std::string_view line) {
    return filledIn(translated("tavra-data: the entry \"%s\" falls on no day and was not exported\n"), {line});
}
std::string writtenText(const std::string& path, std::size_t events) {
    return filledIn(translatedCount("written %s (%s event)\n", "written %s (%s events)\n", events), {path, count(events)});
}
std::string notDirectoryText(const std::string& path) {
    return fileError(path, translated("is not a directory; nothing was written"));
}
std::string cannotMakeDirectoryText(const std::string& path, platform::DosError error) {
    return fileError(path, filledIn(translated("cannot make the directory: %s; nothing was written"), {errorText(error)}));
}
std::string vdirSummaryText(const std::string& path, std::size_t written, std::size_t unchanged, std::size_t removed) {
    return filledIn(translated("%s: written %s, unchanged %s, removed %s\n"), {path, count(written), count(unchanged), count(removed)});
}
std::string foreignFileText(const std::string& path) {
    return fileError(path, translated("not a file of the diary's export, or changed by another program since; left as it is"));
}
std::string eventHeading(const ImportedEvent& event) {
    if (event.line == 0) return filledIn(translated("event %s"), {count(event.number)});
    return filledIn(translated("event %s (line %s)"), {count(event.number), count(event.line)});
}
std::string outcomeWord(EventOutcome outcome) {
    switch (outcome) {
        case EventOutcome::taken: return translated("taken");
        case EventOutcome::expanded: return translated("spelled out");
        case EventOutcome::skipped: return translated("skipped");
        case EventOutcome::error: return translated("error");
    }
    // Reached only by a value outside the enumeration. The switch has no default, so that a
    // compiler can warn when a new outcome has no word.
    return {};
}
std::string alreadyThereText() { return translated("already in the diary"); }
// The plural follows the whole number of lines, not the number already there: 1 of 3 takes the
// form for 3.
std::string partlyThereText(std::size_t there, std::size_t all) {
    return filledIn(translatedCount("%s of %s line already in the diary", "%s of %s lines already in the diary", all),
                    {count(there), count(all)});
}
std::string tooLongText() { return translated("the text is longer than a diary line (255 characters)"); }
std::string recordLikeText() { return translated("the line would read in the diary as a header or as the record of a change"); }
// Puts the line after the path, as in "path:12", only when the reader could name one; otherwise
// the message is about the whole file.
std::string fileErrorText(const std::string& path, const CalendarRead& read) {
    return fileError(path + (read.errorLine > 0 ? ":" + count(read.errorLine) : ""), read.error);
}
std::string nothingWrittenText(const std::string& path) { return fileError(path, translated("nothing was written")); }
// Builds one piece for each character, in code point order, with the numbers of its events parted
// by blanks: a character met in events 2 and 5 ends in "(event 2 5)". The flag chooses between a
// notice that look-alikes were used and the refusal that names --replace.
std::string lackingText(const std::map<char32_t, std::vector<int>>& lacking, bool replaced) {
    std::string characters;
    for (const auto& [character, events] : lacking) {
        std::string shown;
        common::appendUtf8(shown, character);
        std::string numbers;
        for (int number : events) {
            if (!numbers.empty()) numbers += ' ';
            numbers += count(static_cast<std::size_t>(number));
        }
        characters += filledIn(translated(" \"%s\" (event %s)"), {shown, numbers});
    }
    return filledIn(replaced ? translated("tavra-data: characters the diary cannot hold, replaced by look-alikes:%s\n")
                             : translated("tavra-data: the diary cannot hold the characters:%s; nothing was written, "
                                          "--replace puts look-alikes in their place\n"),
                    {characters});
}
std::string capacityText(std::size_t room, std::size_t wanted) {
    return filledIn(translatedCount("tavra-data: an import adds at most %s line, this one would add %s; nothing was written\n",
                                    "tavra-data: an import adds at most %s lines, this one would add %s; nothing was written\n",
                                    room),
                    {count(room), count(wanted)});
}
std::string countsText(std::size_t events, const std::map<EventOutcome, std::size_t>& counts, std::size_t lines, bool written,
                       bool dryRun) {
    // Looks up without inserting, as the map is const; an outcome that no event had is missing
    // from it and counts as 0.
    const auto of = [&counts](EventOutcome outcome) {
        const auto found = counts.find(outcome);
        return count(found == counts.end() ? 0 : found->second);
    };
    std::string text = filledIn(translated("Events %s: taken %s, spelled out %s, skipped %s, errors %s. "),
                                {count(events), of(EventOutcome::taken), of(EventOutcome::expanded), of(EventOutcome::skipped),
                                 of(EventOutcome::error)});
    // Tested before "written", because a dry run passes false there too and would otherwise end
    // with the plain "Nothing was written" sentence.
    if (dryRun)
        return text + filledIn(translatedCount("The diary would take %s line (--dry-run: nothing was written).\n",
                                               "The diary would take %s lines (--dry-run: nothing was written).\n", lines),
                               {count(lines)});
    if (!written) return text + translated("Nothing was written to the diary.\n");
    return text + filledIn(translatedCount("Written to the diary: %s line.\n", "Written to the diary: %s lines.\n", lines),
                           {count(lines)});
}
std::string appendFailedText(const std::string& path, std::size_t written, std::size_t all, const std::string& rescue) {
    std::string text = fileError(
        path, filledIn(translated("writing to the diary failed after %s of %s lines; the lines written stay in it"),
                       {count(written), count(all)}));
    // An empty name means that no rescue copy is known, so the second message is left out.
    if (!rescue.empty())
        text += fileError(path, filledIn(translated("the whole diary, the lines not written too, is kept in %s"), {rescue}));
    return text;
}
// These two are constants, fixed before any locale is known, so they are only marked for
// translation here. Each goes to readWholeFile together with the size limit it belongs to.
constexpr const char* calendarTooLarge = platform::translatable("is too large for a calendar of the diary (%s bytes)");
constexpr const char* vdirFileTooLarge = platform::translatable("is too large for a file of the export (%s bytes)");

std::string utf8OfKamenicky(std::string_view text) {
    std::string utf8;
    // The cast comes first because a plain char may be signed, and bytes from 80h on, the accented
    // letters, would then turn into negative numbers.
    for (char c : text) common::appendUtf8(utf8, common::displayGlyph(static_cast<unsigned char>(c), common::encodingKamenicky));
    return utf8;
}

// The lines of the store as it holds them.
std::vector<std::string_view> storeLines() {
    // The views own no text. Both callers are done with them before the store changes: the export
    // turns them into entries, the import into strings of its own ahead of appendLines.
    std::vector<std::string_view> lines;
    for (diary::SlotNumber slot = 0; slot < diary::diaryStore.count; ++slot) lines.push_back(diary::slotText(diary::diaryStore, slot));
    return lines;
}

// Loads the diary only to read it. False, with the message, when it is not there or
// cannot be read whole.
bool exists(ToolIo& io, const std::string& path) {
    // The mode is asked for only to see whether the call succeeds. Any failure counts as "not
    // there", not just a missing name.
    std::uint32_t mode = 0;
    return io.files.permissions(path, mode) == 0;
}

// Nothing is there, nor the directory it would be in.
bool nothingAt(const std::string& path) {
    // A name whose directory is missing comes back as unreadable with a not-found error, and
    // counts as missing too. Any other error, such as denied access, does not, so that loadToRead
    // calls such a diary unreadable rather than absent.
    const files::ReachedName reached = files::reachName(path);
    return reached.reach == files::NameReach::missing ||
           (reached.reach == files::NameReach::unreadable &&
            (reached.error == platform::dosPathNotFound || reached.error == platform::dosFileNotFound));
}

bool loadToRead(ToolIo& io, const std::string& path) {
    if (nothingAt(path)) {
        io.err += noDiaryText(path);
        return false;
    }
    // A directory or a link to nothing under the name is no diary to read.
    if (files::reachName(path).reach != files::NameReach::file) {
        io.err += unreadableDiaryText(path);
        return false;
    }
    // The name has to be set first, since the load takes no path. This way does not go through
    // openDiary, which only an import that writes needs.
    diary::nameDiaryFile(path);
    diary::loadDiaryIfNeeded();
    // A diary read in part is refused: an export from it would lack entries, and the vdir export
    // would then remove their files as if they had left the diary.
    if (diary::diaryStore.wholeFile) return true;
    io.err += unreadableDiaryText(path);
    return false;
}

// The vdir: a file an entry, named by its UID. A file is replaced or removed only when
// the export wrote it and nothing else has changed it since; an unchanged entry's file
// is left as it is.
int exportToVdir(ToolIo& io, const std::string& directory, const DiaryExport& exported) {
    bool isDirectory = false;
    // Only a name known to be something else than a directory stops here. When the question itself
    // fails, as for a missing name, the steps below try to make the directory.
    if (io.files.isDirectory(directory, isDirectory) == 0 && !isDirectory) {
        io.err += notDirectoryText(directory);
        return exitProblems;
    }
    if (!exists(io, directory)) {
        const platform::DosError error = io.files.makeDirectory(directory, newDirectoryMode);
        if (error != 0) {
            io.err += cannotMakeDirectoryText(directory, error);
            return exitProblems;
        }
    }
    // The file names that belong to entries of this export. Each is entered before its file is
    // compared or written, so that the removal pass passes over it even when the write failed or
    // the file was left alone.
    std::set<std::string> current;
    std::size_t written = 0, unchanged = 0, removed = 0;
    int status = exitClean;
    for (const ExportedEntry& entry : exported.entries) {
        const std::string name = entry.uid + ".ics";
        current.insert(name);
        const std::string path = joinPath(directory, name);
        // A calendar with this one entry, stamped with the present time. The stamp differs from
        // run to run, which is why the comparison below leaves stamps out.
        const std::string text = calendarText({entry}, io.now);
        if (exists(io, path)) {
            std::string before;
            std::string ignored;
            // The message of readWholeFile is caught in a string that is thrown away, as
            // foreignFileText speaks for every such file. The second swap must come before the
            // next message is added, or that one would be lost as well.
            std::swap(ignored, io.err);
            const bool readable = readWholeFile(io, path, before, largestVdirFile, vdirFileTooLarge);
            std::swap(ignored, io.err);
            if (readable && sameButForStamps(before, text)) {
                ++unchanged;
                continue;
            }
            // Reached only when the text differs. A file that cannot be read, or that does not
            // pass as the export's own for this UID, keeps its contents; it is reported but does
            // not change the exit status, which only a failed write does.
            if (!readable || !writtenByExport(before, entry.uid)) {
                io.err += foreignFileText(path);
                continue;
            }
        }
        if (!writeAtomically(io, directory, name, text)) {
            status = exitProblems;
            continue;
        }
        ++written;
    }
    // The files of entries that are gone: only those of the export, as it wrote them.
    std::error_code error;
    // Given an error code, a directory that cannot be opened yields an empty loop instead of an
    // exception.
    for (const auto& file : std::filesystem::directory_iterator(directory, error)) {
        const std::string name = file.path().filename().string();
        // The length is tested before substr, because size() - 4 is unsigned and would wrap round
        // for a shorter name. Names without the export's prefix or the .ics ending are passed over
        // in silence, so other programs' files cause no messages.
        if (name.rfind(exportUidPrefix, 0) != 0 || name.size() < 4 || name.substr(name.size() - 4) != ".ics" ||
            current.count(name) != 0)
            continue;
        const std::string path = joinPath(directory, name);
        std::string before;
        std::string ignored;
        std::swap(ignored, io.err);
        const bool readable = readWholeFile(io, path, before, largestVdirFile, vdirFileTooLarge);
        std::swap(ignored, io.err);
        // The name without its last four characters is the UID, the reverse of uid + ".ics" above;
        // the file must bear that same UID to be removed.
        if (!readable || !writtenByExport(before, name.substr(0, name.size() - 4))) {
            io.err += foreignFileText(path);
            continue;
        }
        if (io.files.remove(path) == 0) ++removed;
    }
    // Comes after the writes and the removals, so that one call covers them all.
    io.files.syncDirectory(directory);
    io.out += vdirSummaryText(directory, written, unchanged, removed);
    return status;
}

// An empty string stands for an option not given. With neither output nor vdir the calendar goes
// to the standard output.
struct ExportOptions {
    std::string diary;
    std::string output;
    std::string vdir;
};

// Checks the options before the diary is touched, loads the diary, turns its lines into entries
// and hands them to one of three targets: a vdir, the standard output or a file. Entries that fall
// on no day are reported on the error output but leave the exit status as it is.
int runExport(const std::vector<std::string>& arguments, ToolIo& io) {
    ExportOptions options;
    std::vector<std::string> operands;
    std::string problem;
    if (!readOptions(arguments, {{"--diary", &options.diary}, {"-o", &options.output}, {"--output", &options.output},
                                 {"--vdir", &options.vdir}},
                     operands, problem))
        return usageError(io, "diary", problem);
    if (!operands.empty()) return usageError(io, "diary", filledIn(translated("export takes no %s"), {operands[0]}));
    if (!options.output.empty() && !options.vdir.empty())
        return usageError(io, "diary", translated("either -o or --vdir, not both"));

    DiaryRun run(io);
    // Reading must leave no traces, so a missing directory is not made; the import asks for it to
    // be made unless it is a dry run.
    const std::string path = run.diaryPath(options.diary, files::MissingDirectory::leave);
    if (!loadToRead(io, path)) return exitProblems;
    const DiaryExport exported = exportedEntries(storeLines());
    for (const std::string& line : exported.dayless) io.err += daylessText(utf8OfKamenicky(line));
    if (!options.vdir.empty()) return exportToVdir(io, options.vdir, exported);
    const std::string text = calendarText(exported.entries, io.now);
    if (options.output.empty()) {
        // The calendar is UTF-8 whatever the locale's character set.
        io.out += text;
        io.outIsData = true;
        return exitClean;
    }
    std::string directory = directoryPart(options.output);
    if (directory.empty()) directory = ".";
    // Cut by the directory part as given, not by the "." put in its place: for "a.ics" that part
    // is empty and the name stays whole, while the length of "." would cut off the "a".
    const std::string name = options.output.substr(directoryPart(options.output).size());
    if (!writeAtomically(io, directory, name, text)) return exitProblems;
    io.out += writtenText(options.output, exported.entries.size());
    return exitClean;
}

// The calendar is the one operand; the rest are options. An empty from or to leaves that end of
// the period at its default.
struct ImportOptions {
    std::string calendar;
    std::string diary;
    std::string from;
    std::string to;
    bool replace = false;
    bool dryRun = false;
};

// A date in the program's forms, a missing month or year today's.
bool readDay(const std::string& text, const calendar::CalendarDate& today, std::int32_t& number) {
    // The reader moves this view past what it understood. Blanks and dots may remain, but other
    // text makes the whole argument invalid, as does a missing day. The result is written only on
    // success, so a refused date leaves the caller's number as it was.
    std::string_view rest = text;
    const calendar::DateParts parts = calendar::readDateParts(rest);
    if (parts.day == calendar::noDay || rest.find_first_not_of(" .") != std::string_view::npos) return false;
    const calendar::CalendarDate date = calendar::completeDate(parts, today);
    // The parts can each be read and still make no date, as in 30.2., so the completed date is
    // checked before it becomes a number.
    if (!calendar::isValidDate(date.day, date.month, date.year)) return false;
    number = calendar::dayNumber(date);
    return true;
}

// The summary in the diary's characters: each character as its Kamenický byte, a control
// character as a blank. A character that the diary's file encoding cannot hold is noted;
// one that Kamenický lacks is given the look-alike that build writes for typography, or
// else its ASCII look-alike ("?" when it has none), and one that only the file's encoding
// lacks is left to that encoding's own stand-in: what --replace lets the import write.
std::string diaryText(std::string_view utf8, common::EncodingId fileEncoding, int event,
                      std::map<char32_t, std::vector<int>>& lacking) {
    std::string text;
    while (!utf8.empty()) {
        const platform::Utf8Character next = platform::decodeUtf8(utf8);
        // Moves on by at least one byte, so that input which decodes to length 0 cannot keep the
        // loop going for ever.
        utf8.remove_prefix(next.length > 0 ? static_cast<std::size_t>(next.length) : 1);
        // Line breaks and tabs fall under this too: a break left in the summary would split the
        // entry into two lines of the diary.
        if (next.character < 0x20) {
            text += ' ';
            continue;
        }
        int byte = common::byteForCodePoint(next.character, common::encodingKamenicky);
        const std::string kamenicky(1, static_cast<char>(byte));
        const bool held = byte > 0 && encoding::convertedBytes(encoding::convertedBytes(kamenicky, common::encodingKamenicky, fileEncoding),
                                                               fileEncoding, common::encodingKamenicky) == kamenicky;
        if (!held) {
            std::vector<int>& events = lacking[next.character];
            // Events come one after another, so comparing with the last number is enough to list
            // an event once, even if the character occurs in it several times.
            if (events.empty() || events.back() != event) events.push_back(event);
        }
        if (byte > 0) {
            text += static_cast<char>(byte);
        } else if (const std::string_view typography = lookAlikeOf(next.character); !typography.empty()) {
            text += typography;  // quotes, dashes, the ellipsis as build writes them
        } else if (next.character != softHyphen) {
            // A soft hyphen without a byte of its own takes neither branch and leaves nothing in
            // the text, though it has been noted as lacking like any other character.
            text += platform::substituteFor(next.character).ascii;
        }
    }
    return text;
}

// The store ready to take lines, as Insert finds it: the diary opened with its lock and
// loaded whole. False, with the message, otherwise.
bool openToAppend(ToolIo& io, const std::string& path) {
    // Opens first and loads second; the lock, read-only and whole-file states are looked at only
    // after both. On failure the caller still has to let the diary go, which runImport does
    // through its "ended".
    if (!diary::openDiary(path)) {
        io.err += unopenableDiaryText(path);
        return false;
    }
    diary::loadDiaryIfNeeded();
    if (diary::diaryPage.lockedElsewhere) {
        io.err += heldDiaryText(path);
        return false;
    }
    if (diary::diaryPage.diaryReadOnly) {
        io.err += readOnlyDiaryText(path);
        return false;
    }
    if (!diary::diaryStore.wholeFile) {
        io.err += unreadableDiaryText(path);
        return false;
    }
    return true;
}

// The lines that the events add, and what became of each event.
struct ImportPlan {
    // Lines are in Kamenický and already free of repeats. The lacking characters include those of
    // events that end in error, as they are gathered before a line is checked.
    std::vector<std::string> lines;
    std::map<char32_t, std::vector<int>> lacking;
    std::map<EventOutcome, std::size_t> counts;
};

// The line that an existing diary line means, as the import would write it.
std::string meaningOf(std::string_view line) {
    // Reading a line and writing it again gives one spelling for one meaning, so two lines that
    // differ only in form compare as equal. A line that is no entry gives an empty string.
    EntryEvent event;
    return eventOfLine(line, event) ? lineOfEvent(event) : std::string();
}

// Turns one event into diary lines and settles its outcome. Events that the reader already skipped
// or refused are only counted. The lines are gathered apart and join the plan only when all of
// them pass, so an event never adds a part of itself because of an error; "present" grows with
// each new line, which lets later events see the lines of earlier ones.
void planEvent(ImportedEvent& event, common::EncodingId fileEncoding, std::set<std::string>& present,
               ImportPlan& plan) {
    if (event.outcome == EventOutcome::taken || event.outcome == EventOutcome::expanded) {
        const std::string text = diaryText(event.summary, fileEncoding, event.number, plan.lacking);
        std::vector<std::string> lines;
        std::size_t there = 0;
        for (EntryEvent& entry : event.entries) {
            entry.text = text;
            const std::string line = lineOfEvent(entry);
            // The date and time count too: a text of 250 characters behind "24.12.2026 " makes 261
            // and is refused, though the text alone would fit in 255.
            if (line.size() > common::Text255::capacity) {
                event.outcome = EventOutcome::error;
                event.reason = tooLongText();
                break;
            }
            // The line is judged in the file's own encoding, the form in which the diary will be
            // read back. Otherwise a summary from outside could be stored as an entry and come
            // back as something else.
            const std::string inFile = encoding::convertedBytes(line, common::encodingKamenicky, fileEncoding);
            if (diary::classifyDiaryLine(inFile).kind != diary::DiaryLineKind::data) {
                event.outcome = EventOutcome::error;
                event.reason = recordLikeText();
                break;
            }
            // The insertion fails when the diary holds the line or when an earlier event of the
            // same calendar has added it, so repeats within the calendar are dropped as well.
            if (!present.insert(line).second) {
                ++there;
                continue;
            }
            lines.push_back(line);
        }
        if (event.outcome != EventOutcome::error) {
            if (lines.empty()) {
                event.outcome = EventOutcome::skipped;
                event.reason = alreadyThereText();
            } else if (there > 0) {
                // With three entries of which one is there, two lines are added and the reason
                // says 1 of 3. A reason given by the reader is kept in front, parted by "; ".
                event.reason += (event.reason.empty() ? "" : "; ") + partlyThereText(there, event.entries.size());
            }
            plan.lines.insert(plan.lines.end(), lines.begin(), lines.end());
            // The first line exists here, because an event without new lines has just become
            // skipped.
            if (event.outcome != EventOutcome::skipped && event.reason.empty()) event.reason = utf8OfKamenicky(lines.front());
        }
    }
    // Counted last, since the steps above may have changed the outcome; each event is counted
    // once.
    ++plan.counts[event.outcome];
}

// Works in two stages: every event is planned and reported first, and the diary is written only if
// no event failed, no character is lacking without --replace and the lines fit. So a calendar is
// imported whole or not begun, save for a write that fails midway.
int runImport(const std::vector<std::string>& arguments, ToolIo& io) {
    ImportOptions options;
    std::vector<std::string> operands;
    std::string problem;
    if (!readOptions(arguments, {{"--diary", &options.diary}, {"--from", &options.from}, {"--to", &options.to},
                                 {"--replace", nullptr, &options.replace}, {"--dry-run", nullptr, &options.dryRun}},
                     operands, problem))
        return usageError(io, "diary", problem);
    if (operands.size() != 1)
        return usageError(io, "diary", operands.empty() ? translated("no .ics file") : translated("import takes one file only"));
    options.calendar = operands[0];
    // From 1 January of this year to 31 December of the next, in 2026 up to 31.12.2027. The end
    // stops at 2099: in 2099 itself the period is that one year.
    DayWindow window{calendar::dayNumber({1, 1, io.today.year}),
                     calendar::dayNumber({31, 12, static_cast<std::uint16_t>(std::min(io.today.year + 1, 2099))})};
    if (!options.from.empty() && !readDay(options.from, io.today, window.first))
        return usageError(io, "diary", filledIn(translated("\"%s\" is not a valid date"), {options.from}));
    if (!options.to.empty() && !readDay(options.to, io.today, window.last))
        return usageError(io, "diary", filledIn(translated("\"%s\" is not a valid date"), {options.to}));
    // An option sets only its own end: in 2026, --from 1.1.2030 without --to still ends at
    // 31.12.2027 and is refused here. Equal ends are allowed and mean one day.
    if (window.last < window.first) return usageError(io, "diary", translated("the end of the period comes before its start"));

    std::string bytes;
    // Read before the diary is opened, so that a calendar which cannot be read does not cause a
    // new diary or directory to be made.
    if (!readWholeFile(io, options.calendar, bytes, largestCalendar, calendarTooLarge)) return exitProblems;
    DiaryRun run(io);
    const std::string path = run.diaryPath(options.diary, options.dryRun ? files::MissingDirectory::leave : files::MissingDirectory::create);
    // A missing diary is no error in a dry run, as the real import would make it; the plan is then
    // counted without loading anything.
    if (options.dryRun && !nothingAt(path) && !loadToRead(io, path))
        return exitProblems;
    // A diary opened to be written is let go as the program lets it go at its end.
    const auto ended = [&options](int status) {
        if (!options.dryRun) diary::saveDiaryOnExit();
        return status;
    };
    if (!options.dryRun && !openToAppend(io, path)) return ended(exitProblems);
    // The smaller of the import's own limit and the slots still free: with 500 slots left, room is
    // 500. The reader gets it as its bound, and the finished plan is measured against it again.
    const std::size_t room = std::min<std::size_t>(mostImportedLines, diary::slotLimit - diary::diaryStore.count);
    CalendarRead read = readCalendar(bytes, window, room);
    if (!read.error.empty()) {
        io.err += fileErrorText(options.calendar, read) + nothingWrittenText(options.calendar);
        return ended(exitProblems);
    }
    std::set<std::string> present;
    for (std::string_view line : storeLines()) present.insert(meaningOf(line));
    ImportPlan plan;
    // Lines are checked against the encoding in which they will be appended, so the question of
    // what the diary can hold depends on the diary that was loaded.
    const common::EncodingId fileEncoding = diary::appendEncoding(diary::diaryStore);
    for (ImportedEvent& event : read.events) {
        planEvent(event, fileEncoding, present, plan);
        // A taken event shows no summary, because its reason is normally the new line, which
        // contains the text; the other outcomes quote it so that the event can be recognised.
        // Errors go to the error output, the rest to the normal one.
        const std::string report = eventHeading(event) + " " + outcomeWord(event.outcome) + ": " +
                                   (event.summary.empty() || event.outcome == EventOutcome::taken ? "" : "\"" + event.summary + "\" ") +
                                   event.reason + "\n";
        (event.outcome == EventOutcome::error ? io.err : io.out) += report;
    }
    // The three obstacles are all worked out and reported before the return, so that one run shows
    // everything that stands in the way.
    const bool errors = plan.counts[EventOutcome::error] > 0;
    const bool lacking = !plan.lacking.empty() && !options.replace;
    const bool tooMany = plan.lines.size() > room;
    if (!plan.lacking.empty()) io.err += lackingText(plan.lacking, options.replace);
    if (tooMany) io.err += capacityText(room, plan.lines.size());
    if (errors || lacking || tooMany) {
        io.out += countsText(read.events.size(), plan.counts, 0, false, false);
        return ended(exitProblems);
    }
    // Comes after the checks, so a dry run ends with the same failure as the real import would.
    // Nothing was opened, hence no call of "ended".
    if (options.dryRun) {
        io.out += countsText(read.events.size(), plan.counts, plan.lines.size(), false, true);
        return exitClean;
    }
    // All the lines go to the diary in one write; if it fails they stay in the store, unsaved,
    // and the end writes them, its rewrite too.
    diary::appendLines(plan.lines);
    const bool saved = diary::saveDiaryOnExit();
    // The store's unsaved lines may be more than those of this import, so the number is capped to
    // keep the subtraction from wrapping. With 10 lines planned and 3 unsaved, 7 are reported as
    // written.
    const std::size_t unsaved = saved ? 0 : std::min(diary::diaryStore.unsaved.size(), plan.lines.size());
    io.out += countsText(read.events.size(), plan.counts, plan.lines.size() - unsaved, true, false);
    // Returns without "ended", because the diary has already been let go by the save above.
    if (saved) return exitClean;
    io.err += appendFailedText(path, plan.lines.size() - unsaved, plan.lines.size(), diary::diaryStore.rescuePath);
    return exitProblems;
}

}  // namespace

// Takes the first argument as the action and passes on the others. Names must match exactly; a
// missing or unknown one is wrong use, and the message lists the four actions.
int runDiary(const std::vector<std::string>& arguments, ToolIo& io) {
    if (arguments.empty()) return usageError(io, "diary", translated("no action (export, import, convert or show)"));
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    if (arguments[0] == "export") return runExport(rest, io);
    if (arguments[0] == "import") return runImport(rest, io);
    if (arguments[0] == "convert") return runDiaryConvert(rest, io);
    if (arguments[0] == "show") return runDiaryShow(rest, io);
    return usageError(io, "diary",
                      filledIn(translated("unknown action %s (export, import, convert or show)"), {arguments[0]}));
}

}  // namespace tools::data
