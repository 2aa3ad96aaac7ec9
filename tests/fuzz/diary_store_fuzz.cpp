// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

// Loads any bytes as the diary, half of the inputs after a UTF-8 header. A store that
// holds the whole file must survive a rewrite: the new file loads whole with the same
// number of entries, and rewriting that gives the same bytes again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "diary/diary_store.h"
#include "platform/virtual/virtual_platform.h"
#include "files/file_access.h"

namespace {

int entries() {
    int found = 0;
    for (diary::SlotNumber i = 0; i < diary::diaryStore.count; ++i) found += diary::diaryStore.lines[i] != nullptr;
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
    files::initFileAccess();
    diary::initDiaryStore();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (size > 0 && data[0] % 2 == 1) bytes = "[UTF-8]\n" + bytes.substr(1);
    vp.writeFile("DIAR.TXT", bytes);
    bool loaded = diary::load(path);
    if (diary::diaryStore.count > diary::slotLimit) std::abort();
    if (loaded && (diary::diaryStore.holdsCutLines || diary::diaryStore.hidesBytesAfterEnd || diary::diaryStore.headersInARow)) {
        // A line the store holds cut is never cut in the file as well, nor text hidden
        // after an end mark cut away, nor one of two headers in a row dropped.
        if (diary::rewrite("") || vp.readFile("DIAR.TXT") != bytes) std::abort();
    } else if (loaded && diary::diaryStore.wholeFile) {
        int before = entries();
        if (!diary::rewrite("")) std::abort();
        std::string first = vp.readFile("DIAR.TXT");
        diary::initDiaryStore();
        if (!diary::load(path) || entries() != before || diary::diaryStore.count != static_cast<diary::SlotNumber>(before)) std::abort();
        if (!diary::rewrite("") || vp.readFile("DIAR.TXT") != first) std::abort();
    }
    diary::initDiaryStore();
    return 0;
}
