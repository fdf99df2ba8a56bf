#pragma once

#include "platform/form.h"
#include "platform/widget_set.h"

namespace platform {

// When true, every form class must have a stored layout.
extern bool RequireDerivedFormResource;

// Loads a form: reads the stored layout named after its class (upper
// case) from what the executable carries, applies it, and has the form
// make its native window, still hidden. Applying a layout creates the
// controls it names in order, sets their properties, fills the fields by
// name and binds the events by method name; a name the class or the
// library does not know throws platform::Exception naming it and its line.
// Without a layout the form stays empty, and says so on stderr, unless
// RequireDerivedFormResource: then it throws EResNotFound. A form is loaded
// once: its controls live in the window it made.
void LoadForm(TForm& form, WidgetSet& widgets);

}  // namespace platform
