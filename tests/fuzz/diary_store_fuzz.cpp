// Loads any bytes as the diary. A store that holds the whole file must survive a rewrite:
// the new file loads whole with the same number of entries, and rewriting that gives the
// same bytes again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "diary/diary_store.h"
#include "platform/virtual_platform.h"
#include "texts/file_access.h"

namespace {

int entries() {
    int found = 0;
    for (std::uint16_t i = 0; i < diaryStore.count; ++i) found += diaryStore.lines[i] != nullptr;
    return found;
}

platform::VirtualPlatform& virtualPlatform() {
    // Files in memory keep the many flushes of the rewrites cheap.
    if (std::filesystem::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);
    static platform::VirtualPlatform vp;
    return vp;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::VirtualPlatform& vp = virtualPlatform();
    const std::string path = vp.path("DIAR.TXT");
    initFileAccess();
    initDiaryStore();
    vp.writeFile("DIAR.TXT", std::string_view(reinterpret_cast<const char*>(data), size));
    bool loaded = load(path);
    if (diaryStore.count > diarySlots) std::abort();
    if (loaded && diaryStore.wholeFile) {
        int before = entries();
        if (!rewrite("")) std::abort();
        std::string first = vp.readFile("DIAR.TXT");
        initDiaryStore();
        if (!load(path) || entries() != before || diaryStore.count != before) std::abort();
        if (!rewrite("") || vp.readFile("DIAR.TXT") != first) std::abort();
    }
    initDiaryStore();
    return 0;
}
