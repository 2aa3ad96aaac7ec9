// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "shell/go_to_date.h"

#include "calendar/calendar.h"
#include "calendar/date_parsing.h"
#include "common/attributes.h"
#include "common/kamenicky_literal.h"
#include "screen/console_services.h"
#include "screen/line_editor.h"
#include "screen/page_composer.h"

namespace shell {

using namespace common::literals;

void goToDateDialog() {
    common::Text255 typed;
    for (;;) {
        screen::beginPage("Přejdi na"_kam, common::attribute::frame, screen::Alignment::left);
        screen::newLine();
        screen::markInputPage();
        screen::showPage();

        // A date that was not valid comes back for correction.
        typed = screen::editLine(screen::inputFieldWidth, typed);
        if (typed.empty() || typed == screen::cancelText) return;
        common::Text255 rest = typed;  // parseDate takes the numbers off the text it reads
        calendar::CalendarDate date = calendar::parseDate(rest);
        if (calendar::isValidDate(date.day, date.month, date.year)) {
            calendar::goTo(date);
            return;
        }
        screen::beep();
    }
}

}  // namespace shell
