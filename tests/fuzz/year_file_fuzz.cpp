// Arbitrary bytes as a year data file: the index scan and the texts page of a few days
// must give the page or the damaged message, never a crash, a hang or a stray access.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "calendar/calendar.h"
#include "platform/virtual_platform.h"
#include "screen/page_composer.h"
#include "shell/shell_state.h"
#include "texts/block_reader.h"
#include "texts/file_access.h"
#include "texts/year_file.h"

namespace {

platform::VirtualPlatform& virtualPlatform() {
    static platform::VirtualPlatform* vp = new platform::VirtualPlatform;  // lives for the process
    return *vp;
}

void showDay(std::uint8_t day, std::uint8_t month) {
    currentDate = CalendarDate{day, month, 1999};
    showTextsPage();
    if (yearFiles.loadedYear != 1999 && yearFiles.loadedYear != yearDamaged) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::VirtualPlatform& vp = virtualPlatform();
    initFileAccess();
    initBlockReaders();
    initPageComposer();
    initYearFiles();
    textVersion = 0;
    vp.writeFile("TAVRA99.TVD", std::string_view(reinterpret_cast<const char*>(data), size));

    // The first bytes choose the days, so that any day can be reached.
    std::uint8_t day = size > 0 ? static_cast<std::uint8_t>(data[0] % 31 + 1) : 1;
    std::uint8_t month = size > 1 ? static_cast<std::uint8_t>(data[1] % 12 + 1) : 1;
    if (day > daysInMonth(month, 1999)) day = 1;
    showDay(day, month);
    showDay(1, 1);
    showDay(31, 12);
    showDay(day, month);
    closeYearFile();
    if (memoryBudget < 0.999 || memoryBudget > 1.001) std::abort();  // every buffer given back
    return 0;
}
