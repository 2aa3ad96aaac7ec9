#include "shell/shell_state.h"

namespace shell {

ShellState state;

void initShellState() { state = ShellState{}; }

}  // namespace shell
