// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "tools/data/diary_convert.h"

#include <map>
#include <string_view>

#include "common/utf8.h"
#include "diary/diary_lines.h"
#include "diary/diary_store.h"
#include "encoding/encoding_tables.h"
#include "encoding/utf8_conversion.h"
#include "files/file_layer.h"
#include "platform/charset.h"
#include "tools/data/diary_run.h"

namespace tools::data {

namespace {

using platform::filledIn;
using platform::translated;

// The names of the encodings in messages, in EncodingId order, UTF-8 last.
constexpr std::string_view encodingTitles[] = {"Kamenický",   "Latin2",      "Windows-1250", "ISO-8859-2", "KOI8-CS",
                                               "MacintoshCE", "Standard437", "ASCII7",       "UTF-8"};
// The first of the symbols that stand for the control bytes in the text shown ("␀").
constexpr char32_t controlPictures = 0x2400;
// U+FEFF in UTF-8. problemsOf looks for these three bytes anywhere in an entry that stays, not
// just at its start.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// ---- The diary line by line ----

// What became of an entry's line: the line of the record that deleted it or of the text
// that replaced it.
enum class Fate : std::uint8_t { stays, replaced, deleted };

// One line of the file with what later lines did to it. fate and fateLine are filled in on the
// older line when a later one deletes or replaces it, while target sits on the later line and
// points back, so the pair can be followed both ways.
struct ScannedLine {
    diary::FileLine line;
    diary::LineText text;
    Fate fate = Fate::stays;
    std::uint32_t fateLine = 0;  // the line that replaced or deleted it
    std::uint32_t target = 0;    // a change's entry: the line it replaced or deleted; 0 for none
};

// True for plain entries and for the texts that follow an update record, since both have the kind
// data; line.updateText tells them apart.
bool isEntry(const ScannedLine& scanned) { return scanned.line.info.kind == diary::DiaryLineKind::data; }

struct Scan {
    std::vector<ScannedLine> lines;
    // Set by scanDiary once the file is closed: the reading stopped at an end-of-file mark and
    // bytes follow it. Such bytes are in none of the lines, so convert refuses the diary and show
    // warns.
    bool hidesBytesAfterEnd = false;
    bool readFailed = false;
};

// Reads the diary as the store does, and follows each slot to the line that holds its
// text at the end.
bool scanDiary(const std::string& path, Scan& scan) {
    files::TextFile file;
    files::openTextNoFollow(path, file, diary::diaryBufferSize);
    // A false result means just this, that the open failed. files::lastIoStatus still holds the
    // reason, which showDiary puts in its message.
    if (files::lastIoStatus != files::ioOk) return false;
    diary::DiaryReading reading;
    std::vector<int> slotLines;  // each slot's line of the scan; -1 once deleted
    ScannedLine scanned;
    while (diary::readDiaryLine(file, reading, scanned.line)) {
        const int index = static_cast<int>(scan.lines.size());
        const int slot = scanned.line.slot;
        scanned.text = {};
        scanned.target = 0;
        const bool known = slot >= 0 && slot < static_cast<int>(slotLines.size()) && slotLines[slot] >= 0;
        // Points into scan.lines, so it holds only until the push_back at the end of this round;
        // everything written through it must come before that. It is null for a slot not yet
        // opened or already deleted.
        ScannedLine* before = known ? &scan.lines[static_cast<std::size_t>(slotLines[slot])] : nullptr;
        if (scanned.line.info.kind == diary::DiaryLineKind::data) {
            scanned.text = diary::textOfLine(scanned.line, reading);
            // An entry that is no replacement opens the next slot, so slots are numbered by the
            // order of such entries from 0.
            if (!scanned.line.updateText) {
                slotLines.push_back(index);
            } else if (slot < static_cast<int>(slotLines.size())) {
                // A replacement of a replacement names the text it directly displaced, not the
                // first one. When the slot's entry was deleted before, there is no line to mark
                // and target stays 0, but the new text still takes the slot.
                if (before != nullptr) {
                    before->fate = Fate::replaced;
                    before->fateLine = scanned.line.number;
                    scanned.target = before->line.number;
                }
                slotLines[slot] = index;
            }
        } else if (scanned.line.info.kind == diary::DiaryLineKind::deleteRecord && before != nullptr) {
            // The slot is marked with -1 and not erased, so the slots after it keep their numbers
            // and later records still find their entries.
            before->fate = Fate::deleted;
            before->fateLine = scanned.line.number;
            scanned.target = before->line.number;
            slotLines[slot] = -1;
        } else if (scanned.line.info.kind == diary::DiaryLineKind::updateRecord && before != nullptr) {
            // The record alone replaces nothing: the older line gets its fate when the text itself
            // arrives. If no text follows, the entry stays.
            scanned.target = before->line.number;
        }
        scan.lines.push_back(scanned);
    }
    // Both flags come from the open file, so they are taken before it is closed. A read that broke
    // off still gives a true result with the lines read so far; the callers have to check
    // readFailed themselves.
    scan.readFailed = file.readFailure != files::ioOk;
    const bool endMarkSeen = file.endMarkSeen;
    files::closeText(file);
    scan.hidesBytesAfterEnd = endMarkSeen && files::hasBytesAfterEndMark(path);
    return true;
}

// Text as UTF-8 with the control bytes as their symbols.
std::string withControlPictures(std::string_view utf8) {
    std::string text;
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // A tab, 0x09, becomes U+2409. The bytes of longer UTF-8 characters are all 0x80 or above,
        // so going byte by byte does not split them; 0x7F is passed on as it is.
        if (byte < 0x20) common::appendUtf8(text, controlPictures + byte);
        else text += c;
    }
    return text;
}

// A line's text as UTF-8: a UTF-8 line that the internal code page cannot hold as it
// stands, any other by its characters in the internal code page (as the program shows
// them).
std::string shownText(const ScannedLine& scanned) {
    const diary::FileLine& line = scanned.line;
    // Headers and change records are read in the internal code page whatever encoding the lines
    // around them have; line.encoding counts for entries alone.
    const common::EncodingId encoding = isEntry(scanned) ? line.encoding : common::encodingKamenicky;
    // Well-formed UTF-8 is shown from the file's own bytes, so characters outside the internal
    // code page stay visible. Broken UTF-8 takes the way through the code page below, and noteOf
    // tells the reader about the "?" signs.
    if (encoding == common::encodingUtf8 && scanned.text.wellFormed) return withControlPictures(line.bytes);
    return withControlPictures(encoding::kamenickyToUtf8(encoding::convertedBytes(line.bytes, encoding, common::encodingKamenicky)));
}

// The characters of UTF-8 text, for laying out columns.
std::size_t characterCount(std::string_view utf8) {
    std::size_t count = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted: "ý" is C3 BD, two bytes
    // but one character. Padding by size() would put columns out of line in translated messages.
    for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

std::string lineNumber(std::uint32_t number) { return std::to_string(number); }

// ---- Refusals ----

struct Problem {
    std::uint32_t line;
    std::string text;
};

// The lines that a conversion could not carry over unchanged.
std::vector<Problem> problemsOf(const Scan& scan) {
    std::vector<Problem> problems;
    // Collects every problem instead of stopping at the first, so one run lists all the lines to
    // be mended. An empty result is what lets convertDiary go on.
    for (std::size_t i = 0; i < scan.lines.size(); ++i) {
        const ScannedLine& scanned = scan.lines[i];
        const diary::FileLine& line = scanned.line;
        if (line.info.kind == diary::DiaryLineKind::header) {
            if (i + 1 == scan.lines.size())
                problems.push_back({line.number, translated("a header as the last line: it may be an entry written before "
                                                            "UTF-8 diaries existed")});
            else if (scan.lines[i + 1].line.info.kind == diary::DiaryLineKind::header)
                problems.push_back({scan.lines[i + 1].line.number,
                                    translated("a header right after another header: either may be an entry written "
                                               "before UTF-8 diaries existed")});
            continue;
        }
        // Change records are passed over, as they are applied and not copied into the new file.
        if (!isEntry(scanned)) continue;
        // A line the store holds cut keeps the whole diary from being written anew; what
        // else a line deleted or replaced holds does not reach the new file.
        if (line.cut || scanned.text.cut)
            problems.push_back({line.number, translated("the line is longer than a diary line (255 characters)")});
        else if (scanned.fate != Fate::stays)
            continue;
        else if (!scanned.text.wellFormed)
            problems.push_back({line.number, translated("bytes that are not UTF-8 after the [UTF-8] header (a letter of "
                                                        "Latin-2 or Windows-1250, or a broken character)")});
        else if (line.bytes.find(byteOrderMark) != std::string::npos)
            problems.push_back({line.number, translated("a byte order mark inside the diary")});
        else if (line.bytes.find('\0') != std::string::npos)
            problems.push_back({line.number, translated("a NUL byte in the line")});
    }
    // Nothing was read behind the mark, so there is no line to name; the number after the last
    // line read stands for the place.
    if (scan.hidesBytesAfterEnd)
        problems.push_back({static_cast<std::uint32_t>(scan.lines.size() + 1), translated("text after an end-of-file mark "
                                                                                         "(Ctrl+Z)")});
    return problems;
}

// The characters of an entry that the encoding lacks, each once, in their order.
std::vector<char32_t> lackedCharacters(const ScannedLine& scanned, common::EncodingId target) {
    std::vector<char32_t> lacked;
    // Adds a character unless it is already noted. The search runs through the whole list, which
    // keeps the order of first appearance that a sorted set would lose.
    const auto note = [&lacked](char32_t character) {
        for (char32_t seen : lacked)
            if (seen == character) return;
        lacked.push_back(character);
    };
    // When the conversion to the internal code page was not exact, the text there no longer tells
    // which characters were lost, so they are decoded again from the line's own bytes. An exact
    // line is judged by its internal text below.
    if (scanned.line.encoding == common::encodingUtf8 && !scanned.text.exact) {
        std::string_view rest = scanned.line.bytes;
        while (!rest.empty()) {
            const platform::Utf8Character decoded = platform::decodeUtf8(rest);
            // At least one byte is taken off in each round, even when decoding reports no length;
            // otherwise the loop would not end.
            const std::size_t length = decoded.length > 0 ? static_cast<std::size_t>(decoded.length) : 1;
            const int byte = encoding::kamenickyByte(decoded.character);
            // The target is asked about the byte of the internal code page, so a character without
            // such a byte counts as lacking for whatever target is chosen.
            if (byte < 0 || !encoding::holdsCharacter(target, static_cast<unsigned char>(byte))) note(decoded.character);
            rest.remove_prefix(length);
        }
        return lacked;
    }
    // These bytes are in the internal code page, so each one is turned back into its character
    // before it goes into the message.
    for (unsigned char byte : scanned.text.text.view())
        if (!encoding::holdsCharacter(target, byte)) note(encoding::kamenickyCharacter(byte));
    return lacked;
}

std::string quotedCharacters(const std::vector<char32_t>& characters) {
    std::string text;
    for (char32_t character : characters) {
        if (!text.empty()) text += ' ';
        text += '"';
        common::appendUtf8(text, character);
        text += '"';
    }
    return text;
}

// ---- The commands ----

struct ConvertOptions {
    std::string path;
    common::EncodingId target = common::noEncoding;
    bool replace = false;
};

// Gives noEncoding for an unknown name and for an empty one. Case is ignored for "UTF-8" and
// "UTF8"; a single letter is passed on as typed, so its case is left to encodingFromLetter. A
// longer name such as "Latin2" is not taken.
common::EncodingId encodingNamed(const std::string& name) {
    std::string upper;
    for (char c : name) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (upper == "UTF-8" || upper == "UTF8") return common::encodingUtf8;
    return name.size() == 1 ? encoding::encodingFromLetter(static_cast<unsigned char>(name[0])) : common::noEncoding;
}

// Reads the options; a message of wrong use when they do not make a conversion.
bool readConvertOptions(const std::vector<std::string>& arguments, ConvertOptions& options, std::string& wrong) {
    // Kept as text next to options.target, because both a missing --to and an unknown name end as
    // noEncoding and each has its own message.
    std::string target;
    std::vector<std::string> paths;
    if (!readOptions(arguments,
                     {{"--to", &target, nullptr, platform::translatable("--to needs an encoding")},
                      {"--replace", nullptr, &options.replace}},
                     paths, wrong))
        return false;
    if (!paths.empty()) options.path = paths[0];
    options.target = encodingNamed(target);
    // The first test that holds gives the message, and an empty wrong at the end means success, so
    // the caller must pass wrong in empty. Past this point options.target is a real encoding,
    // which convertDiary relies on when it indexes encodingTitles.
    if (paths.size() > 1) wrong = filledIn(translated("more than one diary: %s"), {paths[1]});
    else if (paths.empty()) wrong = translated("no diary to convert");
    else if (target.empty()) wrong = translated("no encoding to convert to (--to)");
    else if (options.target == common::noEncoding)
        wrong = filledIn(translated("unknown encoding %s (UTF-8, K, L, W, I, 8, M, S or A)"), {target});
    return wrong.empty();
}

std::string nothingWritten(const std::string& path) { return fileError(path, translated("nothing was written")); }

// Why the diary could not be written anew.
std::string writeFailure(files::IoStatus error) {
    switch (error) {
        // No write error is on record here: convertDiary also comes to this message when
        // fileChangedElsewhere stops it before rewrite is called.
        case files::ioOk: return translated("the diary changed while it was converted");
        case files::ioHardLinked: return translated("the diary has more than one name (a hard link), which a new file would split");
        case files::ioOwnerNotKept: return translated("the new file could not keep the diary's owner");
        case files::ioChangedMeanwhile: return translated("the diary changed while it was converted");
        default: return filledIn(translated("cannot write: %s"), {errorText(error)});
    }
}

// Why the name gives no diary to read, or an empty text when it does.
std::string unreachable(const files::ReachedName& reached) {
    switch (reached.reach) {
        case files::NameReach::file: return {};
        case files::NameReach::missing: return translated("the diary does not exist");
        case files::NameReach::foreignLink: return translated("is a symbolic link of another user, which is not followed");
        case files::NameReach::danglingLink: return translated("is a symbolic link to nothing");
        case files::NameReach::notAFile: return translated("is not a regular file");
        // The one case whose cause is in reached.error; it leaves the switch for the general
        // message below.
        case files::NameReach::unreadable: break;
    }
    return filledIn(translated("cannot read: %s"), {errorText(reached.error)});
}

// Goes from checks to writing in a fixed order: reach the name, hold the file, scan it, load the
// store, refuse what cannot be carried over, and only then convert and rewrite. Each step before
// the rewrite can end the run with exitProblems and a message on io.err.
int convertDiary(const ConvertOptions& options, ToolIo& io) {
    const std::string& path = options.path;
    const std::string_view targetName = encodingTitles[options.target];
    const files::ReachedName reached = files::reachName(path);
    if (std::string why = unreachable(reached); !why.empty()) {
        io.err += fileError(path, why);
        return exitProblems;
    }
    // Held first, so that no program of ours writes the diary while it is read and converted.
    diary::nameDiaryFile(path);
    // Takes no path, so the diary has to be named first. Anything but writable ends the run; a
    // diary locked by another program gets its own message, since waiting helps there.
    const files::HoldState held = diary::holdDiaryFile();
    if (held == files::HoldState::lockedElsewhere) {
        io.err += fileError(path, translated("a running Tavra has the diary open; nothing was written, try again once it "
                                             "has ended"));
        return exitProblems;
    }
    if (held != files::HoldState::writable) {
        io.err += fileError(path, translated("the diary cannot be written; nothing was written"));
        return exitProblems;
    }
    Scan scan;
    // The diary is read twice: the scan keeps the lines as they stand in the file, for judging
    // them and for messages, and load fills the store that is converted and written. The scan
    // comes first, and load is not called when it failed.
    if (!scanDiary(reached.path, scan) || scan.readFailed || !diary::load("")) {
        io.err += fileError(path, translated("cannot read the whole diary; nothing was written"));
        return exitProblems;
    }
    const std::vector<Problem> problems = problemsOf(scan);
    for (const Problem& problem : problems) io.err += fileError(path + ":" + lineNumber(problem.line), problem.text);
    if (!problems.empty()) {
        io.err += nothingWritten(path);
        return exitProblems;
    }
    std::string lacking;
    // UTF-8 is exempt, as it can write every character. For the other targets, lines deleted or
    // replaced are skipped, because their text does not reach the new file.
    if (options.target != common::encodingUtf8) {
        for (const ScannedLine& scanned : scan.lines) {
            if (!isEntry(scanned) || scanned.fate != Fate::stays) continue;
            const std::vector<char32_t> lacked = lackedCharacters(scanned, options.target);
            if (lacked.empty()) continue;
            lacking += fileError(path + ":" + lineNumber(scanned.line.number),
                                 filledIn(options.replace ? translated("%s lacks %s, written as \"?\"") : translated("%s lacks %s"),
                                          {targetName, quotedCharacters(lacked)}));
        }
    }
    // The refusal comes before convertLines, so the store is still unconverted when the user has
    // to decide about --replace.
    if (!lacking.empty() && !options.replace) {
        io.err += lacking;
        io.err += fileError(path, translated("nothing was written; --replace writes \"?\" for the characters the encoding "
                                             "lacks"));
        return exitProblems;
    }
    diary::convertLines(options.target);
    // Asked right before the rewrite, to leave little time for another program to change the file
    // in between. If it did change, the rewrite is not started.
    if (diary::fileChangedElsewhere() || !diary::rewrite("")) {
        io.err += fileError(path, writeFailure(diary::diaryStore.writeError));
        io.err += nothingWritten(path);
        return exitProblems;
    }
    // With --replace the messages say "written as", so they are held back until the rewrite has
    // succeeded.
    io.err += lacking;
    std::size_t entries = 0;
    for (const ScannedLine& scanned : scan.lines) entries += isEntry(scanned) && scanned.fate == Fate::stays ? 1 : 0;
    io.out += filledIn(platform::translatedCount("%s: written in %s, %s entry\n", "%s: written in %s, %s entries\n", entries),
                       {path, targetName, std::to_string(entries)});
    return exitClean;
}

// What show says of a line besides its text.
std::string noteOf(const ScannedLine& scanned) {
    const diary::FileLine& line = scanned.line;
    switch (line.info.kind) {
        case diary::DiaryLineKind::header:
            return filledIn(translated("the lines after it are in %s"), {encodingTitles[line.info.encoding]});
        case diary::DiaryLineKind::deleteRecord:
            // target is 0 when the slot was not yet opened or its entry was already deleted; the
            // record then changes nothing in the scan.
            return scanned.target > 0 ? filledIn(translated("deletes line %s"), {lineNumber(scanned.target)})
                                      : translated("names no entry");
        case diary::DiaryLineKind::updateRecord:
            return scanned.target > 0 ? filledIn(translated("the next entry replaces line %s"), {lineNumber(scanned.target)})
                                      : translated("names no entry");
        case diary::DiaryLineKind::data: break;
    }
    std::vector<std::string> notes;
    if (line.updateText) {
        notes.push_back(scanned.target > 0 ? filledIn(translated("replaces line %s"), {lineNumber(scanned.target)})
                                           : translated("replaces no entry"));
    }
    if (scanned.fate == Fate::replaced) notes.push_back(filledIn(translated("replaced on line %s"), {lineNumber(scanned.fateLine)}));
    if (scanned.fate == Fate::deleted) notes.push_back(filledIn(translated("deleted on line %s"), {lineNumber(scanned.fateLine)}));
    if (line.cut || scanned.text.cut) notes.push_back(translated("longer than a diary line: its start"));
    if (!scanned.text.wellFormed) notes.push_back(translated("not UTF-8: \"?\" for the bytes"));
    std::string text;
    for (const std::string& note : notes) text += (text.empty() ? "" : "; ") + note;
    return text;
}

// The words returned here must be the same as those measured in showDiary. A wider word missing
// there would make the unsigned padding wrap round to a huge number.
std::string kindOf(const diary::FileLine& line) {
    switch (line.info.kind) {
        case diary::DiaryLineKind::header: return translated("header");
        case diary::DiaryLineKind::deleteRecord:
        case diary::DiaryLineKind::updateRecord: return translated("change");
        case diary::DiaryLineKind::data: break;
    }
    return translated("entry");
}

// Works from the scan alone: it neither holds the file nor loads the store, so a diary that
// convert would refuse can still be looked at.
int showDiary(const std::string& path, ToolIo& io) {
    const files::ReachedName reached = files::reachName(path);
    if (std::string why = unreachable(reached); !why.empty()) {
        io.err += fileError(path, why);
        return exitProblems;
    }
    Scan scan;
    if (!scanDiary(reached.path, scan)) {
        io.err += fileError(path, filledIn(translated("cannot read: %s"), {errorText(files::lastIoStatus)}));
        return exitProblems;
    }
    // The kinds in a column as wide as the widest of them.
    std::size_t kindWidth = 0;
    for (const char* kind : {"entry", "header", "change"}) kindWidth = std::max(kindWidth, characterCount(translated(kind)));
    for (const ScannedLine& scanned : scan.lines) {
        std::string number = lineNumber(scanned.line.number);
        std::string kind = kindOf(scanned.line);
        // Numbers are set to the right in five places, so 42 gets three blanks; the test keeps a
        // longer number from wrapping the subtraction, and such a row just shifts. Kinds are
        // padded to the widest plus two: "entry" beside "header" gets 6 - 5 + 2 = 3 blanks.
        io.out += std::string(number.size() < 5 ? 5 - number.size() : 0, ' ') + number + "  " + kind +
                  std::string(kindWidth - characterCount(kind) + 2, ' ') + shownText(scanned);
        const std::string note = noteOf(scanned);
        if (!note.empty()) io.out += "  (" + note + ")";
        io.out += "\n";
    }
    if (scan.hidesBytesAfterEnd) io.err += fileError(path, translated("text after an end-of-file mark (Ctrl+Z) is not shown"));
    // The lines read before the failure are already in io.out and stay there, but the exit status
    // tells that they are not the whole diary, and outIsData is left unset.
    if (scan.readFailed) {
        io.err += fileError(path, translated("cannot read the whole diary"));
        return exitProblems;
    }
    io.outIsData = true;
    return exitClean;
}

}  // namespace

int runDiaryConvert(const std::vector<std::string>& arguments, ToolIo& io) {
    ConvertOptions options;
    std::string wrong;
    if (!readConvertOptions(arguments, options, wrong)) return usageError(io, "diary", wrong);
    // Made after the options are accepted, so wrong use ends without it, and alive until
    // convertDiary has returned.
    DiaryRun run(io);
    return convertDiary(options, io);
}

int runDiaryShow(const std::vector<std::string>& arguments, ToolIo& io) {
    std::vector<std::string> paths;
    std::string wrong;
    if (!readOptions(arguments, {}, paths, wrong)) return usageError(io, "diary", wrong);
    // No path and more than one path are the same mistake here and share a message.
    if (paths.size() != 1) return usageError(io, "diary", translated("show takes one diary"));
    DiaryRun run(io);
    return showDiary(paths[0], io);
}

}  // namespace tools::data
