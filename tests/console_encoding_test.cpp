// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Tavra developers

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/kamenicky_literal.h"
#include "encoding/console_encoding.h"
#include "encoding/console_encoding_internal.h"
#include "platform/virtual/virtual_platform.h"

using namespace common::literals;

namespace {

using common::EncodingId;
using common::noEncoding;

constexpr std::uint8_t probeScanCode = 0x03;  // the key "2" of the top row
constexpr int noKeyb = -1;

class ConsoleEncoding : public ::testing::Test {
protected:
    platform::VirtualPlatform host;
    void SetUp() override { encoding::initConsoleEncoding(); }

    // A keyboard driver whose national layout gives this character for the key "2".
    void installKeyb(std::uint8_t character, bool national = false) {
        host.keyboard.keyboardHandler = true;
        host.keyboard.keyb = true;
        host.keyboard.keybNational = national;
        host.keyboard.nationalLayout[probeScanCode] = static_cast<platform::KeyCode>(probeScanCode << 8 | character);
    }

    bool screenHookOn() const { return platform::hookVectors().consoleOutput != nullptr; }
    bool keyboardHookOn() const { return platform::hookVectors().keyRead != nullptr; }

    platform::KeyCode keyThrough(platform::KeyCode typed) {
        host.keyboard.queue.clear();
        host.keyboard.type({typed});
        return platform::keyboard().readKey();
    }
};

struct DetectionCase {
    const char* variable;  // the environment variable's name
    const char* value;
    int displayCodePage;   // DISPLAY.SYS's active code page; 0: not installed
    int probeCharacter;    // what KEYB's national layout gives for the key "2"; noKeyb: no KEYB
    EncodingId screen, keyboard;
    bool screenHook, keyboardHook;
};

TEST_F(ConsoleEncoding, DetectionTakesEachSidesOwnDriverThenTheLetterThenTheOtherDriver) {
    const DetectionCase cases[] = {
        // The display's code page wins for the screen; the keyboard takes the letter.
        {"CZ", "L", 895, noKeyb, 0, 1, false, true},
        // "!" lets the letter win on both sides.
        {"CZ", "L!", 895, noKeyb, 1, 1, true, true},
        {"CZ", " W", 0, noKeyb, 2, 2, true, true},
        {"CZ", "Q", 0, noKeyb, noEncoding, noEncoding, false, false},
        {"CZ", "", 1250, noKeyb, 3, 3, true, true},
        {"CZ", "", 1250, 0x88, 3, 0, true, false},
        {"CZ", "", 0, 0x88, 0, 0, false, false},
        {"CZ", "", 0, 0xD8, 1, 1, true, true},
        // The US layout's "2", or any other character, is no result.
        {"CZ", "", 0, '2', noEncoding, noEncoding, false, false},
        {"CZ", "", 0, 0xEC, noEncoding, noEncoding, false, false},
        // The keyboard trusts its driver before the letter; the screen the letter first.
        {"CZ", "W", 0, 0x88, 2, 0, true, false},
        {"CZ", "W!", 852, 0x88, 2, 2, true, true},
        // A letter that is no code letter leaves the other side's driver to decide.
        {"CZ", "Q!", 852, 0x88, 0, 1, false, true},
        {"CZ", "k", 852, noKeyb, 1, 0, true, false},
        // Only the first 6 characters count: the "!" in the seventh is cut off.
        {"CZ", "ABCDEF!", 852, noKeyb, 1, 7, true, true},
        {"CZ", " ", 0, noKeyb, noEncoding, noEncoding, false, false},
        {"CZ", "", 437, noKeyb, noEncoding, noEncoding, false, false},
        // "SET CZ =M" on DOS names the variable with its space.
        {"CZ ", "M", 0, noKeyb, 5, 5, true, false},
    };
    for (const DetectionCase& c : cases) {
        platform::VirtualPlatform fresh;
        encoding::initConsoleEncoding();
        fresh.environment.variables[c.variable] = c.value;
        fresh.environment.displaySysCodePage = c.displayCodePage;
        if (c.probeCharacter != noKeyb) {
            fresh.keyboard.keyboardHandler = true;
            fresh.keyboard.keyb = true;
            fresh.keyboard.nationalLayout[probeScanCode] =
                static_cast<platform::KeyCode>(probeScanCode << 8 | c.probeCharacter);
        }
        std::string name = std::string("[") + c.variable + "]=\"" + c.value + "\" display " +
                           std::to_string(c.displayCodePage) + " probe " + std::to_string(c.probeCharacter);
        encoding::detectScreenEncoding();
        encoding::detectKeyboardEncoding();
        EXPECT_EQ(encoding::screenEncoding, c.screen) << name;
        EXPECT_EQ(encoding::keyboardEncoding, c.keyboard) << name;
        EXPECT_EQ(screenHookOn(), c.screenHook) << name;
        EXPECT_EQ(keyboardHookOn(), c.keyboardHook) << name;
        EXPECT_EQ(encoding::screenHookInstalled, c.screen != noEncoding) << name;
        EXPECT_EQ(encoding::keyboardHookInstalled, c.keyboard != noEncoding) << name;
    }
}

TEST_F(ConsoleEncoding, KeyboardTranslationIsOffForKamenickyMacintoshAndStandard437) {
    const bool translated[common::encodingCount] = {false, true, true, true, true, false, false, true};
    for (EncodingId e = 0; e < common::encodingCount; ++e) {
        encoding::setKeyboardEncoding(e);
        EXPECT_EQ(encoding::keyboardEncoding, e);
        EXPECT_EQ(keyboardHookOn(), translated[e]) << int(e);
        EXPECT_EQ(host.keyboard.inputCodePage, translated[e] ? e : common::encodingKamenicky) << int(e);
    }
}

TEST_F(ConsoleEncoding, Standard437KeysPassUnchangedWhileItsScreenTurnsLettersIntoBaseLetters) {
    encoding::setKeyboardEncoding(common::encodingStandard437);
    EXPECT_EQ(keyThrough(0x00A9), 0x00A9);  // Kamenický ř stays what it is
    EXPECT_EQ(encoding::keyboardMap[0xA0], 0xA0);

    encoding::setScreenEncoding(common::encodingStandard437);
    EXPECT_TRUE(screenHookOn());
    host.screen.enterProgramMode();
    platform::consoleWrite(platform::ConsoleHandle::output, "čá"_kam);
    EXPECT_EQ(host.screenRow(0).substr(0, 2), "c\xA0");
}

TEST_F(ConsoleEncoding, KamenickyAsTheFirstScreenEncodingRegistersTheHandlerAndLeavesThePreviousVector) {
    static int previousCalls;
    previousCalls = 0;
    platform::ConsoleOutputHook previous = [](std::uint8_t byte) -> std::uint8_t {
        ++previousCalls;
        return byte;
    };
    platform::hookVectors().consoleOutput = previous;
    encoding::setScreenEncoding(common::encodingKamenicky);
    EXPECT_EQ(encoding::screenEncoding, common::encodingKamenicky);
    EXPECT_TRUE(encoding::screenHookInstalled);
    EXPECT_EQ(platform::hookVectors().consoleOutput, previous);

    // Switched on, the hook translates and then passes the byte to the previous handler.
    encoding::setScreenEncoding(common::encodingLatin2);
    EXPECT_NE(platform::hookVectors().consoleOutput, previous);
    EXPECT_EQ(platform::hookVectors().consoleOutput(0x87), 0x9F);
    EXPECT_EQ(previousCalls, 1);

    // Off again, and a second Kamenický changes nothing.
    encoding::setScreenEncoding(common::encodingKamenicky);
    EXPECT_EQ(platform::hookVectors().consoleOutput, previous);
    encoding::setScreenEncoding(common::encodingKamenicky);
    EXPECT_EQ(platform::hookVectors().consoleOutput, previous);
    EXPECT_EQ(host.screen.displayCodePage, common::encodingKamenicky);

    EXPECT_THROW(platform::endProgram(0), platform::ProgramEnded);
    EXPECT_EQ(platform::hookVectors().consoleOutput, previous);
}

TEST_F(ConsoleEncoding, ConsoleOutputIsWrittenInTheScreenEncodingAndShownInItsLetters) {
    encoding::setScreenEncoding(common::encodingLatin2);
    EXPECT_EQ(host.screen.displayCodePage, common::encodingLatin2);
    // Before the program's screen is up: the real stream, in UTF-8 by the display's letters.
    platform::consoleWrite(platform::ConsoleHandle::output, "Příliš§\r\n"_kam);
    EXPECT_EQ(host.streams.output, "Příliš§\r\n");

    host.screen.enterProgramMode();
    platform::consoleWriteMessage("čě"_kam);
    EXPECT_EQ(host.screenRow(0).substr(0, 2), "\x9F\xD8");  // Latin2 bytes in the video memory
    EXPECT_EQ(platform::errorsWrittenDuringRun(), "čě");  // kept for the end by the same letters

    encoding::setScreenEncoding(common::encodingAscii7);
    platform::consoleWrite(platform::ConsoleHandle::output, "\r\nPátek §5"_kam);
    EXPECT_EQ(host.screenRow(1).substr(0, 9), "Patek  5 ");
}

struct KeyCase {
    platform::KeyCode typed, read;
};

TEST_F(ConsoleEncoding, KeysAreTranslatedExceptTheE0hOfGreyKeys) {
    encoding::setKeyboardEncoding(common::encodingLatin2);
    // E0h is Ó in Latin2, 95h in Kamenický.
    const KeyCase cases[] = {
        {0x00D8, 0x0088},              // ě
        {0x00E0, 0x0095},              // E0h typed with Alt and the keypad: a character
        {platform::keys::up, platform::keys::up},  // 48E0h: a grey key
        {0x53E0, 0x53E0},              // grey Delete
        {platform::keys::f1, platform::keys::f1},
        {0x1E61, 0x1E61},              // a
        {0x129F, 0x1287},              // the scan code stays beside the translated character
        {0x0000, 0x0000},              // the host's close request
    };
    for (const KeyCase& c : cases) EXPECT_EQ(keyThrough(c.typed), c.read) << std::hex << c.typed;

    // The hook reads below itself first: a previous handler's key is what it translates.
    EXPECT_EQ(encoding::internal::keyboardHook(0x00E0), 0x0095);
    EXPECT_EQ(encoding::internal::keyboardHook(0x1CE0), 0x1CE0);  // grey Enter
}

// What the exit handlers registered around the setters see when they run.
struct ExitObservation {
    bool screenHookOn, keyboardHookOn;
};
std::vector<ExitObservation> observations;

void observeVectors() {
    observations.push_back({platform::hookVectors().consoleOutput != nullptr, platform::hookVectors().keyRead != nullptr});
}

TEST_F(ConsoleEncoding, ExitHandlersRestoreTheVectorsInReverseOrderOfRegistration) {
    observations.clear();
    platform::registerExitHandler(observeVectors);
    encoding::setScreenEncoding(common::encodingLatin2);
    platform::registerExitHandler(observeVectors);
    encoding::setKeyboardEncoding(common::encodingLatin2);
    encoding::setKeyboardEncoding(common::encodingWindows1250);  // no second handler
    platform::registerExitHandler(observeVectors);  // as the video state does later

    EXPECT_THROW(platform::endProgram(0), platform::ProgramEnded);
    ASSERT_EQ(observations.size(), 3u);
    EXPECT_TRUE(observations[0].screenHookOn && observations[0].keyboardHookOn);
    EXPECT_TRUE(observations[1].screenHookOn);
    EXPECT_FALSE(observations[1].keyboardHookOn);
    EXPECT_FALSE(observations[2].screenHookOn || observations[2].keyboardHookOn);
}

TEST_F(ConsoleEncoding, ProbeLeavesKeybShiftFlagsAndInterceptAsItFoundThemAndDiscardsTypedAheadKeys) {
    installKeyb(0xD8);
    host.keyboard.shiftFlags = 0x4B;  // Caps Lock, Alt, Left and Right Shift
    host.keyboard.controllerScanCode = 0x1E;
    static std::uint8_t offered;
    offered = 0;
    platform::KeyInterceptHook previous = [](std::uint8_t scanCode) -> std::uint8_t {
        offered = scanCode;
        return scanCode;
    };
    platform::hookVectors().keyIntercept = previous;
    host.keyboard.type({0x1E61, platform::keys::down});

    EXPECT_TRUE(encoding::probeKeybLayout());
    EXPECT_EQ(encoding::probeResult, common::encodingLatin2);
    EXPECT_EQ(offered, probeScanCode);
    EXPECT_EQ(host.keyboard.processedScanCode, probeScanCode);
    EXPECT_EQ(host.keyboard.shiftFlagsAtHandler, 0x40);
    EXPECT_EQ(host.keyboard.shiftFlags, 0x4B);
    EXPECT_EQ(platform::hookVectors().keyIntercept, previous);
    EXPECT_EQ(host.keyboard.keybStatesSet, (std::vector<bool>{true, false}));
    EXPECT_FALSE(host.keyboard.keybNational);
    EXPECT_TRUE(host.keyboard.queue.empty());

    // Already national, the layout is left so.
    installKeyb(0x88, true);
    host.keyboard.keybStatesSet.clear();
    EXPECT_TRUE(encoding::probeKeybLayout());
    EXPECT_EQ(encoding::probeResult, common::encodingKamenicky);
    EXPECT_EQ(host.keyboard.keybStatesSet, (std::vector<bool>{true}));
    EXPECT_TRUE(host.keyboard.keybNational);
}

TEST_F(ConsoleEncoding, ProbeWithoutKeybOrKeyboardHandlerGivesNothing) {
    // No KEYB: the BIOS's own layout gives "2".
    host.keyboard.keyboardHandler = true;
    EXPECT_FALSE(encoding::probeKeybLayout());
    EXPECT_EQ(encoding::probeResult, noEncoding);
    EXPECT_TRUE(host.keyboard.keybStatesSet.empty());

    // No handler to give the key to: keys typed ahead stay.
    host.keyboard.keyboardHandler = false;
    host.keyboard.type({0x1E61});
    EXPECT_FALSE(encoding::probeKeybLayout());
    EXPECT_EQ(host.keyboard.queue.size(), 1u);

    // A host that asks to close does not hold the probe in its loop.
    host.keyboard.keyboardHandler = true;
    host.keyboard.hostClosing = true;
    EXPECT_FALSE(encoding::probeKeybLayout());
}

TEST_F(ConsoleEncoding, CzValueIsCutToSixCharactersAndItsLetterMayFollowASpace) {
    host.environment.variables["CZ"] = "L!xxxxxx";
    EXPECT_EQ(encoding::internal::czValue(), "L!xxxx");
    host.environment.variables["CZ"] = "";
    host.environment.variables["CZ "] = "i";
    EXPECT_EQ(encoding::internal::czValue(), "i");
    EXPECT_EQ(encoding::internal::codeLetter(" W"), 'W');
    EXPECT_EQ(encoding::internal::codeLetter("!W"), '!');
    EXPECT_EQ(encoding::internal::codeLetter(" "), 0);
    EXPECT_EQ(encoding::internal::codeLetter(""), 0);
}

}  // namespace
