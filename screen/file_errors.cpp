// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include "screen/file_errors.h"

#include <string>

#include "common/kamenicky_literal.h"
#include "common/short_string.h"
#include "platform/platform.h"
#include "screen/console_services.h"

namespace screen {

using namespace common::literals;

namespace {

// Turns the status of a failed file operation into a Czech message on the standard error and then,
// while errors count as fatal, ends the program. reportFileError takes the text from messageFor,
// and the two flags decide whether it acts at all and whether it ends the run. mayOverwrite uses
// neither flag: it builds a question and hands back the answer of askYesNo.
constexpr int reportedErrorExitCode = 3;

bool reportFileErrors = true;
bool fileErrorsFatal = true;

common::Text255 messageFor(files::IoStatus status, std::string_view name) {
    common::Text255 message;
    auto inFile = [&](std::string_view before, std::string_view after) {
        message = before;
        message += " (soubor ";
        message += name;
        message += after;
    };
    switch (status) {
        case 2:
            message = "Soubor ";
            message += name;
            message += " nebyl nalezen!";
            break;
        case 3:
            message = "Cesta k souboru ";
            message += name;
            message += " nebyla nalezena!";
            break;
        case 5:
            message = "Soubor ";
            message += name;
            message += " je pouze ke čtení!"_kam;
            break;
        case 150: inFile("Disk je chráněn proti zápisu"_kam, ")!"); break;
        case 152: inFile("Disk není připraven"_kam, ")!"); break;
        // The number is part of the text here, so status 154 for A.TXT gives "Disková chyba 154
        // (soubor A.TXT)!".
        case 154: case 155: case 156: case 157: case 158: {
            common::Text255 before("Disková chyba "_kam);
            before += numberText(status);
            inFile(before, ")!");
            break;
        }
        case 162: inFile("Hardwarová nebo síťová chyba"_kam, ")!"); break;
        // The message stays empty, which tells reportFileError that there is nothing to print.
        case files::ioOverwriteDeclined: break;
        default: inFile(numberText(status), ")"); break;
    }
    return message;
}

}  // namespace

void reportFileError(files::IoStatus status, std::string_view name) {
    // Returning here also skips the end of the program, so once reports have stopped an error no
    // longer ends the run, even while fileErrorsFatal is still true.
    if (!reportFileErrors) return;
    common::Text255 message = messageFor(status, name);
    if (!message.empty()) {
        lineBreakIfNeeded();
        // The line end and the bell are kept even when the message fills its 255 bytes.
        std::string line = "CHYBA! ";
        line += message.view();
        line += "\r\n\a";
        writeErrorMessage(line);
    }
    if (fileErrorsFatal) platform::endProgram(reportedErrorExitCode);
}

void stopFileErrorReports() { reportFileErrors = false; }

void keepRunningAfterFileErrors() { fileErrorsFatal = false; }

bool mayOverwrite(std::string_view name) {
    common::Text255 question("Soubor ");
    question += name;
    question += " již exitstuje! Přepsat"_kam;
    return askYesNo(question);
}

void initFileErrors() {
    reportFileErrors = true;
    fileErrorsFatal = true;
}

}  // namespace screen
