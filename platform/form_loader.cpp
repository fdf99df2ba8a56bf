/*
 * Builds a form from its stored layout. LoadForm finds the layout under the upper-cased class
 * name, and a Loader walks it: it sets the form's own properties, then creates each control, sets
 * its properties and events, and stores it in the form's field of the same name. The native window
 * is made last, from the finished controls. A mismatch between layout and class is reported with
 * its source and line and stops the load.
 */
#include "platform/form_loader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <string>

#include "platform/button.h"
#include "platform/exception.h"
#include "platform/layout.h"
#include "platform/paint_box.h"

namespace platform {

// Decides what happens to a form class without a stored layout: true throws EResNotFound, false
// prints the message and leaves the form without loaded controls.
bool RequireDerivedFormResource = false;

namespace {

struct ControlClass {
  std::string_view name;
  TControl* (*create)(TComponent* owner);
};

template <typename Control>
TControl* Create(TComponent* owner) {
  return new Control(owner);
}

// The control classes a stored layout may name.
constexpr ControlClass kControlClasses[] = {
    {"TButton", Create<TButton>},
    {"TPaintBox", Create<TPaintBox>},
};

// The match is exact, case included, and the result points into the caller's table.
template <typename Entry>
const Entry* FindByName(std::span<const Entry> entries, std::string_view name) {
  const auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const Entry& e) { return e.name == name; });
  return it == entries.end() ? nullptr : &*it;
}

class Loader {
 public:
  Loader(TForm& form, const FormClass& form_class, std::string_view source)
      : form_(form), class_(form_class), source_(source) {}

  void Apply(const LayoutObject& root) {
    if (root.class_name != class_.name) {
      Fail(root.line, "the layout is for " + root.class_name + ", not " +
                          std::string(class_.name));
    }
    form_.SetName(root.name);
    // The form's name counts too, so no control can share it.
    names_.insert(root.name);
    SetProperties(form_, root);
    for (const LayoutObject& child : root.children) AddControl(child);
  }

 private:
  [[noreturn]] void Fail(int line, const std::string& what) const {
    ThrowLayoutError(source_, line, what);
  }

  void AddControl(const LayoutObject& object) {
    // Layouts are one level deep: controls sit directly on the form.
    if (!object.children.empty()) {
      Fail(object.children.front().line,
           object.class_name + " cannot hold other objects");
    }
    const ControlClass* control_class =
        FindByName<ControlClass>(kControlClasses, object.class_name);
    if (!control_class) Fail(object.line, "unknown class " + object.class_name);
    if (!names_.insert(object.name).second) {
      Fail(object.line, "the name " + object.name + " is used twice");
    }
    // The form owns the control from here, so a failure below leaves it for the form to free.
    TControl* control = control_class->create(&form_);
    control->SetName(object.name);
    control->SetParent(&form_);
    SetProperties(*control, object);

    const PublishedField* field =
        FindByName<PublishedField>(class_.fields, object.name);
    if (!field) {
      Fail(object.line,
           std::string(class_.name) + " has no field " + object.name);
    }
    if (!field->assign(form_, control)) {
      Fail(object.line, "the field " + object.name + " of " +
                            std::string(class_.name) + " cannot hold a " +
                            object.class_name);
    }
  }

  void SetProperties(TControl& target, const LayoutObject& object) {
    for (const LayoutProperty& property : object.properties) {
      // Events are tried first, since their value names a method to look up in the class and is
      // not passed to SetProperty.
      if (TNotifyEvent* event = target.Event(property.name)) {
        *event = Handler(property);
        continue;
      }
      bool known = false;
      // SetProperty knows no line, so its message is thrown again with one.
      try {
        known = target.SetProperty(property.name, property.value);
      } catch (const Exception& e) {
        Fail(property.line, e.what());
      }
      if (!known) {
        Fail(property.line,
             object.class_name + " has no property " + property.name);
      }
    }
  }

  TNotifyEvent Handler(const LayoutProperty& property) const {
    const auto* method_name = std::get_if<LayoutIdentifier>(&property.value);
    if (!method_name)
      Fail(property.line, property.name + " takes a method name");
    const PublishedMethod* method =
        FindByName<PublishedMethod>(class_.methods, method_name->name);
    if (!method) {
      Fail(property.line,
           std::string(class_.name) + " has no method " + method_name->name);
    }
    return method->bind(form_);
  }

  TForm& form_;
  const FormClass& class_;
  // Views the string held by ReadStoredLayout, which outlives the Loader.
  std::string_view source_;
  std::set<std::string> names_;
};

std::string UpperCase(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) {
    // toupper takes only unsigned char values or EOF, so a negative char must be cast first.
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return upper;
}

void ReadStoredLayout(TForm& form, const FormClass& form_class,
                      WidgetSet& widgets) {
  const std::string resource = UpperCase(form_class.name);
  const auto data = widgets.ResourceData(resource);
  if (!data) {
    const std::string text =
        "Form resource " + std::string(form_class.name) +
        " not found. For resourceless forms CreateNew constructor must be "
        "used. See the global variable RequireDerivedFormResource.";
    if (RequireDerivedFormResource) throw EResNotFound(text);
    std::fprintf(stderr, "%s\n", text.c_str());
    // LoadForm still goes on to make the window.
    return;
  }
  const std::string_view text(reinterpret_cast<const char*>(data->data()),
                              data->size());
  Loader(form, form_class, resource).Apply(ReadLayout(text, resource));
}

}  // namespace

void LoadForm(TForm& form, WidgetSet& widgets) {
  const FormClass& form_class = form.ClassInfo();
  // A second load would add the controls again on top of the first.
  if (form.NativeWindow()) {
    throw Exception("form " + std::string(form_class.name) +
                    " is loaded already");
  }
  ReadStoredLayout(form, form_class, widgets);
  // MakeWindow gives native parts to the controls already on the form, so the layout must be
  // applied first.
  form.MakeWindow(widgets);
}

}  // namespace platform
