#pragma once

namespace platform::posix {

// Opens /dev/null on each of stdin, stdout and stderr that is closed. A
// closed one's number would go to the next file opened, the connection to
// the X server perhaps, and what libraries write to stderr (fontconfig's
// warnings) would go into that. Call it before anything opens a file.
// Throws platform::Exception when /dev/null cannot be opened.
void OpenClosedStandardStreams();

}  // namespace platform::posix
