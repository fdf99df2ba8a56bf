#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "e2e/a11y/accessibility_desktop.h"
#include "e2e/harness/child_process.h"

namespace e2e {

// atspi_probe.py on the desktop, as a screen reader would ask, started.
std::unique_ptr<ChildProcess> StartProbe(
    const AccessibilityDesktop& desktop,
    const std::vector<std::string>& arguments);

// The probe run once: what it printed. Throws std::runtime_error, with
// what it said, when it could not answer.
std::string Probe(const AccessibilityDesktop& desktop,
                  const std::vector<std::string>& arguments);

// The probe listening for the application's events as a caching screen
// reader does, from the moment it has read the tree, until `count` events
// have come; then it says what its cache holds. The events are those of
// windows and the focus, or the `kinds` given ("object:state-changed:...").
class EventProbe {
 public:
  // Returns once it listens; throws std::runtime_error when it does not.
  EventProbe(const AccessibilityDesktop& desktop, const std::string& app,
             std::size_t count, const std::vector<std::string>& kinds = {});
  ~EventProbe();
  EventProbe(const EventProbe&) = delete;
  EventProbe& operator=(const EventProbe&) = delete;

  // Waits until the events have come and the cache has been read; false
  // when they do not come in time.
  bool WaitForCache();
  // The events so far, one a line, and what the cache held after them.
  std::vector<std::string> Events() const;
  std::vector<std::string> Cache() const;

 private:
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace e2e
