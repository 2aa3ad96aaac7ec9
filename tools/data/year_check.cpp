#include "tools/data/year_check.h"

#include <algorithm>
#include <set>
#include <utility>

#include "calendar/calendar.h"
#include "common/glyphs.h"
#include "common/utf8.h"
#include "screen/page_composer.h"
#include "texts/block_reader.h"
#include "texts/year_file.h"
#include "tools/data/program_run.h"
#include "tools/data/source_form.h"

namespace tools::data {

namespace {

constexpr int indexSize = 12 * 31;
constexpr std::size_t tokenShown = 24;    // characters of a token quoted in a message
constexpr std::int32_t dayMarkerLength = 5;  // "{#" + two digits + the closing byte
constexpr std::size_t textTokenLimit = 255;

int indexEntry(int month, int day) { return (month - 1) * 31 + (day - 1); }

std::string twoDigits(int value) {
    return std::string(1, static_cast<char>('0' + value / 10 % 10)) + static_cast<char>('0' + value % 10);
}

std::string dayText(int day, int month) { return std::to_string(day) + "." + std::to_string(month) + "."; }

std::string quoted(std::string_view kamenicky) { return "„" + dumpSource(kamenicky) + "“"; }

// A token as a message quotes it: its first characters, in the source form.
std::string quotedToken(std::string_view token) {
    if (token.size() <= tokenShown) return quoted(token);
    return "„" + dumpSource(token.substr(0, tokenShown)) + "…“";
}

// The marker at a brace as it stands in the file: the brace, its letter, two digits and
// the closing brace when there is one.
std::string quotedMarker(std::string_view bytes, std::int32_t brace) {
    std::string_view marker = bytes.substr(std::min<std::size_t>(brace, bytes.size()), 5);
    if (marker.size() == 5 && marker[4] != '}') marker = marker.substr(0, 4);
    std::size_t lineEnd = marker.find_first_of("\r\n");
    if (lineEnd != std::string_view::npos) marker = marker.substr(0, lineEnd);
    return quoted(marker);
}

class ProblemList {
public:
    explicit ProblemList(std::vector<Problem>& problems) : problems(problems) {}
    // A text shown on several days (the preamble) is reported once.
    void add(std::int32_t offset, int month, int day, std::string message) {
        if (!seen.insert({offset, message}).second) return;
        problems.push_back(Problem{offset, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day), std::move(message)});
    }

private:
    std::vector<Problem>& problems;
    std::set<std::pair<std::int32_t, std::string>> seen;
};

int lastIndexedDay(const std::int32_t* index, int month) {
    for (int day = 31; day >= 1; --day)
        if (index[indexEntry(month, day)] != 0) return day;
    return 0;
}

std::string endOfFileMessage(const texts::ScanReport& scan) {
    const std::string untilDecember = ": program čte rok až do značky „{#31}“ prosince";
    if (scan.month == 0) return "soubor nemá žádnou značku měsíce: rok začíná značkou „{$01}“";
    if (scan.day == 0) return "soubor končí hned po značce měsíce " + std::to_string(scan.month) + untilDecember;
    return "soubor končí po dni " + dayText(std::min<int>(scan.day, 31), scan.month) + untilDecember;
}

void reportScanStop(const texts::ScanReport& scan, const std::int32_t* index, std::string_view bytes, ProblemList& problems) {
    const int month = scan.month;
    const int day = scan.day <= 31 ? scan.day : 0;
    const bool outOfOrder = scan.stop == texts::ScanStop::monthOutOfOrder || scan.stop == texts::ScanStop::dayOutOfOrder;
    if (outOfOrder && static_cast<std::size_t>(scan.offset) + 4 > bytes.size()) {
        // The digits were read past the end of the file.
        problems.add(scan.offset, month, scan.stop == texts::ScanStop::dayOutOfOrder ? day : 0,
                     "soubor končí uprostřed značky " + quotedMarker(bytes, scan.offset));
        return;
    }
    switch (scan.stop) {
        case texts::ScanStop::complete:
            return;
        case texts::ScanStop::dayBeforeMonth:
            problems.add(scan.offset, 0, 0,
                         "značka dne " + quotedMarker(bytes, scan.offset) + " stojí před první značkou měsíce „{$01}“");
            return;
        case texts::ScanStop::monthOutOfOrder:
            problems.add(scan.offset, month, 0,
                         "značka měsíce " + quotedMarker(bytes, scan.offset) + " je mimo pořadí: na tomto místě má být „{$" +
                             twoDigits(month) + "}“");
            return;
        case texts::ScanStop::dayOutOfOrder: {
            std::string message = "značka dne " + quotedMarker(bytes, scan.offset) +
                                  " je mimo pořadí: na tomto místě má být „{#" + twoDigits(scan.day) + "}“";
            if (bytes.substr(scan.offset + 2, 2) == "01" && month < 12)
                message += ", nebo před ní chybí značka měsíce „{$" + twoDigits(month + 1) + "}“";
            problems.add(scan.offset, month, day, message);
            return;
        }
        case texts::ScanStop::endOfFile:
            if (month > 12 && scan.monthOffsets[13] >= 0) {
                problems.add(scan.monthOffsets[13], 12, 0,
                             "prosinec končí dnem " + dayText(lastIndexedDay(index, 12), 12) +
                                 " a po něm začíná třináctý měsíc: program čte rok až do značky „{#31}“ prosince");
                return;
            }
            problems.add(scan.offset, month <= 12 ? month : 0, 0, endOfFileMessage(scan));
            return;
    }
}

// Days the calendar has that lack a marker, days the calendar lacks, and day markers
// whose closing byte is not a brace (the program passes over that byte unread).
void reportIndex(const texts::ScanReport& scan, const std::int32_t* index, std::uint16_t year, std::string_view bytes,
                 ProblemList& problems, int& dayCount) {
    dayCount = 0;
    for (int month = 1; month <= 12; ++month) {
        const int length = calendar::daysInMonth(static_cast<std::uint8_t>(month), year);
        for (int day = 1; day <= 31; ++day) {
            const std::int32_t start = index[indexEntry(month, day)];
            if (day <= length && start == 0) {
                problems.add(scan.monthOffsets[month + 1] >= 0 ? scan.monthOffsets[month + 1] : 0, month, day,
                             "den " + dayText(day, month) + " nemá v souboru značku: program ukáže úvod souboru");
                continue;
            }
            if (start == 0) continue;
            const std::int32_t brace = start - dayMarkerLength;
            if (day <= length) ++dayCount;
            else if (!(month == 2 && day == 29))  // 29 February serves the leap years
                problems.add(brace, month, day,
                             "den " + dayText(day, month) + " v kalendáři není: program jeho text nikdy neukáže");
            if (start - 1 < static_cast<std::int32_t>(bytes.size()) && bytes[start - 1] != '}')
                problems.add(brace, month, day,
                             "značce dne " + quotedMarker(bytes, brace) +
                                 " chybí uzavírací závorka: program vynechá znak za číslem dne");
        }
    }
}

void reportTextBytes(const texts::DayToken& token, std::string_view bytes, int month, int day, ProblemList& problems) {
    std::int32_t lineEnd = -1;
    std::int32_t control = -1;
    int lineEnds = 0;
    int controls = 0;
    const std::string_view text = token.token.view();
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto byte = static_cast<std::uint8_t>(text[k]);
        if (byte >= 32 && byte != 127) continue;
        const std::int32_t at = token.offset + static_cast<std::int32_t>(k);
        const bool crLf = byte == '\r' && static_cast<std::size_t>(at) + 1 < bytes.size() && bytes[at + 1] == '\n';
        if (crLf) {
            if (lineEnds++ == 0) lineEnd = at;
            ++k;
        } else if (controls++ == 0) {
            control = at;
        }
    }
    auto times = [](int count) { return count > 1 ? " (v tomto textu " + std::to_string(count) + "×)" : std::string(); };
    if (lineEnd >= 0)
        problems.add(lineEnd, month, day,
                     "konec řádku uvnitř textu: program jej ukáže jako znaky „♪◙“; text dne ukončete značkou „{&}“ "
                     "a nový řádek začněte až za ní" + times(lineEnds));
    if (control >= 0) {
        const auto byte = static_cast<std::uint8_t>(bytes[control]);
        std::string glyph;
        common::appendUtf8(glyph, byte == 0 ? U' ' : common::codePage437Glyph(byte));
        problems.add(control, month, day,
                     "řídicí znak " + std::to_string(byte) + " (ve zdroji „" + dumpSource(bytes.substr(control, 1)) +
                         "“) v textu: program jej ukáže jako „" + glyph + "“" + times(controls));
    }
}

void reportDayTokens(const texts::DayTextReport& report, std::string_view bytes, int month, int day, ProblemList& problems) {
    for (std::size_t i = 0; i < report.tokens.size(); ++i) {
        const texts::DayToken& token = report.tokens[i];
        const std::int32_t next = i + 1 < report.tokens.size() ? report.tokens[i + 1].offset : report.end;
        const bool cut = next - token.offset > static_cast<std::int32_t>(token.token.size());
        switch (token.use) {
            case texts::TokenUse::text:
                reportTextBytes(token, bytes, month, day, problems);
                if (cut && token.token.size() >= textTokenLimit)
                    problems.add(token.offset, month, day,
                                 "text bez mezery je delší než 255 znaků: program ukáže jen prvních 255");
                break;
            case texts::TokenUse::ignoredMarkup:
                problems.add(token.offset, month, day,
                             token.token.size() < 2 ? std::string("samotná složená závorka „{“: program ji přeskočí")
                                                    : "neznámý kód značky " + quotedToken(token.token.view()) +
                                                          ": program značku přeskočí");
                [[fallthrough]];
            case texts::TokenUse::markup:
            case texts::TokenUse::end:
                if (!cut && token.token.size() >= 2 && token.token[token.token.size() - 1] != '}')
                    problems.add(token.offset, month, day,
                                 "značka " + quotedToken(token.token.view()) + " nemá uzavírací závorku „}“");
                break;
        }
    }
}

// The first token after which the page reaches the screen row that the window cannot show.
std::int32_t overflowOffset(const texts::DayTextReport& report, std::int32_t dayStart) {
    const int hidden = screen::lastScreenRow;
    for (const texts::DayToken& token : report.tokens)
        if (token.line > hidden || (token.line == hidden && token.column > 0)) return token.offset;
    return dayStart;
}

void reportPages(std::uint8_t version, const std::int32_t* index, std::uint16_t year, std::string_view bytes, ProblemList& problems) {
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= calendar::daysInMonth(static_cast<std::uint8_t>(month), year); ++day) {
            const calendar::CalendarDate date{static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(month), year};
            texts::DayTextReport report;
            const texts::TextsPage page = texts::textsPage(date, version, &report);
            if (page.data != texts::YearData::found) return;
            reportDayTokens(report, bytes, month, day, problems);

            // The program beeps and leaves the end of such a page off the screen.
            if (page.lineCount >= screen::lastScreenRow)
                problems.add(overflowOffset(report, index[indexEntry(month, day)]), month, day,
                             "stránka dne má " + std::to_string(page.lineCount) + " řádků textu a na obrazovku se jich vejde " +
                                 std::to_string(screen::lastScreenRow - 1) + ": program pípne a konec neukáže");
        }
    }
}

}  // namespace

YearFileName parseYearFileName(std::string_view path) {
    YearFileName name;
    const std::size_t slash = path.find_last_of('/');
    std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::string upper(base);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (upper.size() < 11 || upper.size() > 12 || upper.compare(0, 5, "TAVRA") != 0 || !isDigit(upper[5]) ||
        !isDigit(upper[6]) || upper.compare(upper.size() - 4, 4, ".TVD") != 0)
        return name;
    if (upper.size() == 12) {
        if (upper[7] < 'A' || upper[7] > 'Z') return name;
        name.version = static_cast<std::uint8_t>(upper[7] - 64);
    }
    name.yearDigits = static_cast<std::uint8_t>((upper[5] - '0') * 10 + (upper[6] - '0'));
    name.valid = upper == base;
    name.otherCase = !name.valid;
    return name;
}

std::uint16_t yearOfDigits(std::uint8_t yearDigits) {
    return static_cast<std::uint16_t>(yearDigits <= 90 ? 2000 + yearDigits : 1900 + yearDigits);
}

CheckResult checkYearFile(std::string_view path, std::string_view bytes) {
    CheckResult result;
    ProblemList problems(result.problems);
    result.name = parseYearFileName(path);
    if (result.name.otherCase) {
        problems.add(-1, 0, 0, "program hledá roční soubor pod názvem psaným velkými písmeny, jako „TAVRA" +
                                   twoDigits(result.name.yearDigits) +
                                   (result.name.version > 0 ? std::string(1, static_cast<char>(64 + result.name.version)) : "") +
                                   ".TVD“");
    } else if (!result.name.valid) {
        problems.add(-1, 0, 0,
                     "název souboru není název ročního souboru: program hledá jen soubory TAVRArr.TVD a TAVRArrV.TVD "
                     "(rr dvě číslice roku, V písmeno verze A–Z)");
    }
    // Without a name of a year the days are those of a leap year, so that none is left out.
    result.year = result.name.valid || result.name.otherCase ? yearOfDigits(result.name.yearDigits) : 2000;

    ProgramRun run(bytes, result.year, result.name.version);
    std::int32_t index[indexSize] = {};
    texts::ScanReport scan;
    texts::BlockReader reader;
    texts::openReader(run.fileName, reader, 1.0);
    if (!reader.file.open) {
        problems.add(-1, 0, 0, "soubor nelze otevřít");
        return result;
    }
    result.indexComplete = texts::scanYearIndex(reader, index, &scan);
    texts::closeReader(reader);
    if (!result.indexComplete) {
        reportScanStop(scan, index, bytes, problems);
        return result;
    }
    reportIndex(scan, index, result.year, bytes, problems, result.dayCount);
    reportPages(result.name.version, index, result.year, bytes, problems);
    std::stable_sort(result.problems.begin(), result.problems.end(),
                     [](const Problem& a, const Problem& b) { return a.offset < b.offset; });
    return result;
}

void lineAndColumn(std::string_view bytes, std::int32_t offset, std::uint32_t& line, std::uint32_t& column) {
    const std::size_t end = std::min<std::size_t>(offset < 0 ? 0 : offset, bytes.size());
    line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i + 1 < end; ++i) {  // the line ends wholly before the offset
        if (bytes[i] == '\r' && bytes[i + 1] == '\n') {
            ++line;
            lineStart = i + 2;
            ++i;
        }
    }
    column = static_cast<std::uint32_t>(end - lineStart + 1);
}

std::string countText(long count, std::string_view one, std::string_view few, std::string_view many) {
    std::string_view word = count == 1 ? one : (count >= 2 && count <= 4) ? few : many;
    return std::to_string(count) + " " + std::string(word);
}

std::string formatCheck(std::string_view shown, std::string_view bytes, const CheckResult& result,
                        const std::vector<std::string>& versions) {
    const std::string name(shown);
    std::string out;
    for (const Problem& problem : result.problems) {
        out += name;
        if (problem.offset >= 0) {
            std::uint32_t line = 0;
            std::uint32_t column = 0;
            lineAndColumn(bytes, problem.offset, line, column);
            out += ':';
            out += std::to_string(line);
            out += ':';
            out += std::to_string(column);
            out += ": bajt ";
            out += std::to_string(problem.offset);
            if (problem.day != 0) out += ", den " + dayText(problem.day, problem.month);
            else if (problem.month != 0) out += ", měsíc " + std::to_string(problem.month);
        }
        out += ": " + problem.message + "\n";
    }
    if (result.problems.empty()) {
        out += name + ": ok, " + countText(result.dayCount, "den", "dny", "dní");
        if (!versions.empty()) {
            out += "; verze roku v adresáři:";
            for (std::size_t i = 0; i < versions.size(); ++i) out += (i == 0 ? " " : ", ") + versions[i];
        }
        out += "\n";
        return out;
    }
    if (!result.indexComplete)
        out += name + ": program celý rok odmítne („Data pro rok … jsou poškozena!“)\n";
    out += name + ": " + countText(static_cast<long>(result.problems.size()), "problém", "problémy", "problémů") + "\n";
    return out;
}

}  // namespace tools::data
