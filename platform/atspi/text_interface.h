#pragma once

#include <systemd/sd-bus.h>

namespace platform::atspi {

// Text, for a control that shows text (a label): what it reads, by
// character, word, sentence, line and paragraph (TextRanges). No caret, no
// selection and no attributes; a character's place is its control's, the
// bridge knowing no font's widths.
extern const sd_bus_vtable kTextInterface[];

}  // namespace platform::atspi
