/*
 * Keeps one unmapped window as leader of the program's top-levels and writes the same identity and
 * icon properties to it and to each window that joins. The current icon is stored, so a window
 * joining later gets it at once, and replacing it rewrites the leader and the joined windows. The
 * pixmaps named in the hints belong to the group.
 */
#include "window_group.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <iterator>
#include <utility>

#include "posix/program_identity.h"

namespace platform::x11 {

WindowGroup::WindowGroup(Connection& connection)
    : connection_(connection),
      // Never mapped: it only carries properties.
      leader_(XCreateSimpleWindow(connection.display(), connection.root(), 0, 0,
                                  1, 1, 0, 0, 0)) {
  XSelectInput(connection_.display(), leader_, StructureNotifyMask);
  connection_.Add(leader_, leader_, *this);
  SetTitle(connection_, leader_, posix::ThisProgram().title);
  SetProgramProperties(leader_);
  SetIconHints(leader_);
}

WindowGroup::~WindowGroup() {
  FreePixmaps();
  connection_.Destroy(leader_);
}

// Clearing the pair keeps a later call, such as the destructor's, from freeing the same ids twice.
void WindowGroup::FreePixmaps() {
  for (const Pixmap pixmap : {pixmaps_.image, pixmaps_.mask}) {
    if (pixmap != None) XFreePixmap(connection_.display(), pixmap);
  }
  pixmaps_ = {};
}

void WindowGroup::Join(Window top_level) {
  SetProgramProperties(top_level);
  Atom protocols[] = {connection_.atoms().wm_delete_window,
                      connection_.atoms().net_wm_ping};
  XSetWMProtocols(connection_.display(), top_level, protocols,
                  static_cast<int>(std::size(protocols)));
  SetIconHints(top_level);
  members_.push_back(top_level);
}

// Sends nothing to the server, so the window may already be destroyed; one that never joined is
// ignored.
void WindowGroup::Leave(Window top_level) { std::erase(members_, top_level); }

// The held pixmaps are freed before the new ones are taken over, so `pixmaps` must not repeat
// their ids.
void WindowGroup::SetIcon(std::vector<long> data, IconPixmaps pixmaps) {
  FreePixmaps();
  icon_ = std::move(data);
  pixmaps_ = pixmaps;
  SetIconHints(leader_);
  for (const Window member : members_) SetIconHints(member);
}

void WindowGroup::SetProgramProperties(Window window) {
  const posix::ProgramIdentity& program = posix::ThisProgram();

  XClassHint class_hint{const_cast<char*>(program.res_name.c_str()),
                        const_cast<char*>(program.res_class.c_str())};
  XSetClassHint(connection_.display(), window, &class_hint);

  // Widened to long, the element XChangeProperty reads for format 32.
  const long pid = getpid();
  SetCardinalProperty(connection_, window, connection_.atoms().net_wm_pid,
                      {&pid, 1});
  SetStringProperty(connection_, window, XA_WM_CLIENT_MACHINE, XA_STRING,
                    program.host);
  SetWindowProperty(connection_, window, connection_.atoms().wm_client_leader,
                    leader_);
}

void WindowGroup::SetIconHints(Window window) {
  // Comes before the early return below, so the pixmaps are updated even without icon data.
  SetWindowManagerHints(connection_, window, leader_, pixmaps_);
  const Atom property = connection_.atoms().net_wm_icon;
  if (icon_.empty()) {
    XDeleteProperty(connection_.display(), window, property);
    return;
  }
  SetCardinalProperty(connection_, window, property, icon_);
}

}  // namespace platform::x11
