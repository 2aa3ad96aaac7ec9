// The program's entry point on a terminal.

#include <unistd.h>

#include "platform/terminal/terminal_platform.h"
#include "shell/main_loop.h"

int main(int argc, char** argv) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        platform::writeAllBytes(STDERR_FILENO, "Tavra potřebuje terminál.\n");
        return 1;
    }
    platform::installTerminalPlatform(argc, argv);
    shell::runTavra();
}
