// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "shell/program_state.h"

#include "calendar/calendar.h"
#include "common/attributes.h"
#include "diary/diary_page.h"
#include "diary/diary_store.h"
#include "encoding/console_encoding.h"
#include "files/file_access.h"
#include "screen/console_services.h"
#include "screen/file_errors.h"
#include "screen/line_editor.h"
#include "screen/page_composer.h"
#include "screen/video_state.h"
#include "shell/options.h"
#include "shell/shell_state.h"
#include "texts/block_reader.h"
#include "texts/year_file.h"

namespace shell {

// Gives the globals of the shell, screen, files, texts and diary their initial values by calling
// one initialiser after another, so a second call starts everything over. It releases nothing by
// name: the benchmarks call diary::releaseDiary before it when a diary is open.
void resetProgramState() {
    initShellState();
    initOptions();
    encoding::initConsoleEncoding();
    screen::initVideoState();
    screen::initPageComposer();
    // Follows both screen initialisers, so that no default they set can replace the start colour.
    screen::setScreenColour(common::attribute::startScreen);
    screen::initConsoleServices();
    screen::initLineEditor();
    calendar::initCalendar();
    files::initFileAccess();
    screen::initFileErrors();
    texts::initBlockReaders();
    texts::initYearFiles();
    diary::initDiaryStore();
    diary::initDiaryPage();
}

}  // namespace shell
