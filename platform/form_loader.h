#pragma once

#include <string_view>

#include "platform/form.h"
#include "platform/layout.h"

namespace platform {

// Applies a stored layout to a form of the class it publishes: creates the
// controls it names in order, sets their properties, fills the fields by
// name and binds the events by method name. A name the class or the
// library does not know throws platform::Exception naming it and its line.
void ApplyLayout(TForm& form, const FormClass& form_class,
                 const LayoutObject& layout, std::string_view source);

}  // namespace platform
