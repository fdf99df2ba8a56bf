#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/widget_set.h"

namespace testing_support {

// A widget set without a display: resources from a map, native windows that
// record what is asked of them, and events the test queues itself.
class FakeWidgetSet final : public platform::WidgetSet {
 public:
  struct Button;
  struct Form;

  std::map<std::string, std::string> resources;
  std::vector<std::string> icons_loaded;
  std::vector<std::string> errors_shown;
  std::vector<Form*> forms;
  Form* main_form = nullptr;
  int buttons_outliving_their_form = 0;
  // Run one by one by HandleMessage, as the OS would deliver them.
  std::vector<std::function<void()>> queue;

  struct Button final : platform::NativeButton {
    FakeWidgetSet* owner = nullptr;
    Form* form = nullptr;
    ~Button() override {
      if (std::find(owner->forms.begin(), owner->forms.end(), form) ==
          owner->forms.end()) {
        ++owner->buttons_outliving_their_form;
      }
    }
    platform::ButtonEvents* events = nullptr;
    platform::Bounds bounds{};
    std::string caption;
    bool focused = false;
    void SetBounds(const platform::Bounds& b) override { bounds = b; }
    void SetCaption(std::string_view c) override { caption = c; }
    // As a widget set does: the focus moves, and says so.
    void SetFocus() override {
      for (Button* other : form->buttons) other->focused = false;
      focused = true;
      events->GotFocus();
    }
  };

  struct Form final : platform::NativeForm {
    FakeWidgetSet* owner = nullptr;
    platform::FormEvents* events = nullptr;
    platform::Bounds bounds{};
    std::string caption;
    bool shown = false;
    std::vector<Button*> buttons;
    struct Write {
      int x, y;
      platform::TColor colour;
      bool operator==(const Write&) const = default;
    };
    // Every pixel written, in order, and the area it was written to.
    std::vector<Write> writes;
    std::vector<platform::Bounds> areas;
    ~Form() override { std::erase(owner->forms, this); }
    void SetBounds(const platform::Bounds& b) override { bounds = b; }
    void SetCaption(std::string_view c) override { caption = c; }
    void Show() override { shown = true; }
    // Which control each move left with the focus, as the form lists them.
    std::vector<const void*> focus_moves;
    void FocusMoved() override {
      const void* focused = nullptr;
      for (const platform::ControlState& control : events->Controls()) {
        if (control.focused) focused = control.id;
      }
      focus_moves.push_back(focused);
    }
    // Records each write in client coordinates.
    struct Pixels final : platform::NativePixels {
      Form* form;
      platform::Bounds area;
      Pixels(Form* f, const platform::Bounds& a) : form(f), area(a) {}
      void SetPixel(int x, int y, platform::TColor c) override {
        form->writes.push_back({area.left + x, area.top + y, c});
        form->areas.push_back(area);
      }
    };
    std::unique_ptr<platform::NativePixels> PixelsOf(
        const platform::Bounds& area) override {
      return std::make_unique<Pixels>(this, area);
    }
    std::unique_ptr<platform::NativeButton> CreateButton(
        platform::ButtonEvents& e) override {
      auto button = std::make_unique<Button>();
      button->owner = owner;
      button->form = this;
      button->events = &e;
      buttons.push_back(button.get());
      return button;
    }
  };

  std::optional<std::span<const std::uint8_t>> ResourceData(
      std::string_view name) override {
    const auto it = resources.find(std::string(name));
    if (it == resources.end()) return std::nullopt;
    return std::span(reinterpret_cast<const std::uint8_t*>(it->second.data()),
                     it->second.size());
  }
  bool LoadApplicationIcon(std::string_view name) override {
    icons_loaded.emplace_back(name);
    return true;
  }
  std::unique_ptr<platform::NativeForm> CreateForm(
      platform::FormEvents& events) override {
    auto form = std::make_unique<Form>();
    form->owner = this;
    form->events = &events;
    forms.push_back(form.get());
    return form;
  }
  void SetMainForm(platform::NativeForm* form) override {
    main_form = static_cast<Form*>(form);
  }
  // An empty function in the queue stands for the end of the session.
  bool HandleMessage() override {
    if (queue.empty()) throw std::logic_error("event loop ran dry");
    auto next = std::move(queue.front());
    queue.erase(queue.begin());
    if (!next) return false;
    next();
    return true;
  }
  std::string ApplicationTitle() override { return "fake"; }
  void ShowError(std::string_view title, std::string_view text) override {
    errors_shown.emplace_back(std::string(title) + ": " + std::string(text));
  }
};

}  // namespace testing_support
