#pragma once

namespace platform::x11 {

// Makes every X fault end the process at once with one line on stderr: a
// lost connection (the server died, even in the middle of a drawing) and
// any protocol error. Also ignores SIGPIPE, so that a write to a dead
// server reaches Xlib's handler instead of killing us without a word.
void InstallFatalErrorHandlers();

}  // namespace platform::x11
