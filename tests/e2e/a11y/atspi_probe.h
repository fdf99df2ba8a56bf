#pragma once

#include <memory>
#include <string>
#include <vector>

#include "e2e/a11y/accessibility_desktop.h"
#include "e2e/driver/child_process.h"

namespace e2e {

// atspi_probe.py run once on the desktop, as a screen reader would ask:
// what it printed. Throws std::runtime_error, with what it said, when it
// could not answer.
std::string Probe(const AccessibilityDesktop& desktop,
                  const std::vector<std::string>& arguments,
                  const std::vector<std::string>& settings = {});

// The probe listening for the application's events as a caching screen
// reader does, from the moment it has read the tree.
class EventProbe {
 public:
  // Returns once it listens; throws std::runtime_error when it does not.
  EventProbe(const AccessibilityDesktop& desktop, const std::string& app);
  ~EventProbe();

  // The event lines printed so far, after the tree it read at the start.
  std::vector<std::string> Events() const;
  // Waits until `count` events have come; false when they do not in time.
  bool WaitForEvents(std::size_t count);

 private:
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace e2e
