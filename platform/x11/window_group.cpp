/*
 * Keeps one unmapped leader window and a list of joined top-levels that share its identity and
 * icon. Join writes the properties to a window, gives it the stored icon and records it. SetIcon
 * replaces the stored data and rewrites it on the leader and on each window recorded at that time.
 */
#include "platform/x11/window_group.h"

#include <algorithm>
#include <iterator>

#include "platform/x11/program_identity.h"
#include "platform/x11/window_properties.h"

namespace platform::x11 {

WindowGroup::WindowGroup(const Connection& connection)
    : connection_(connection),
      // Never mapped: it only carries properties.
      leader_(XCreateSimpleWindow(connection.display(), connection.root(), 0, 0,
                                  1, 1, 0, 0, 0)) {
  SetTitle(connection_, leader_, ThisProgram().title);
  SetProgramProperties(connection_, leader_, leader_);
  SetWindowProperty(connection_, leader_, connection_.atoms().wm_client_leader,
                    leader_);
}

WindowGroup::~WindowGroup() { XDestroyWindow(connection_.display(), leader_); }

void WindowGroup::Join(Window top_level) {
  SetProgramProperties(connection_, top_level, leader_);
  SetWindowProperty(connection_, top_level,
                    connection_.atoms().wm_client_leader, leader_);
  Atom protocols[] = {connection_.atoms().wm_delete_window,
                      connection_.atoms().net_wm_ping};
  XSetWMProtocols(connection_.display(), top_level, protocols,
                  static_cast<int>(std::size(protocols)));
  // With no icon stored yet there is nothing to copy; a later SetIcon reaches this window through
  // members_.
  if (!icon_.empty()) x11::SetIcon(connection_, top_level, icon_);
  members_.push_back(top_level);
}

// Call it before the window is destroyed, or SetIcon would write to a dead one. An unknown window
// changes nothing.
void WindowGroup::Leave(Window top_level) { std::erase(members_, top_level); }

void WindowGroup::SetIcon(std::vector<long> data) {
  icon_ = std::move(data);
  x11::SetIcon(connection_, leader_, icon_);
  for (const Window member : members_) x11::SetIcon(connection_, member, icon_);
}

}  // namespace platform::x11
