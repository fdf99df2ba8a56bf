/*
 * Answers AT-SPI's D-Bus calls and property reads for the application, its windows and their
 * controls. PublishInterfaces registers one table per interface for a whole path prefix; for a
 * request below it, sd-bus has FindNode turn the path into a node, and hands that node to the
 * handler as its data. The handlers keep no state: they read the arguments, ask the node's tree
 * and write the reply. Property getters append to a reply sd-bus has made, while method handlers
 * send their own, and a negative result from either goes back to sd-bus as an error.
 */
#include "atspi/interfaces.h"

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "atspi/bridge.h"
#include "atspi/environment_locale.h"
#include "atspi/text_interface.h"

namespace platform::atspi {
namespace {

constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kApplication = "org.a11y.atspi.Application";
constexpr const char* kComponent = "org.a11y.atspi.Component";
constexpr const char* kAction = "org.a11y.atspi.Action";
constexpr const char* kText = "org.a11y.atspi.Text";
// Stands for "no object" in a reference, which cannot be left out of a reply.
constexpr const char* kNullPath = "/org/a11y/atspi/null";
// The one action, as toolkits name and describe a button's.
constexpr const char* kClick = "click";
constexpr const char* kLocalizedClick = "Click";
constexpr const char* kClickDescription = "Clicks the button";

// AT-SPI's numbers and names of the roles, and of its layers.
struct RoleInfo {
  std::uint32_t number;
  const char* name;
};
constexpr RoleInfo kApplicationRole{75, "application"};
// There is no default case, so a compiler that warns of unhandled enumerators points here when a
// role is added. Labels, and values outside the enumeration, reach the last return.
RoleInfo InfoOf(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::kFrame:
      return {23, "frame"};
    case AccessibleRole::kAlert:
      return {2, "alert"};
    case AccessibleRole::kPushButton:
      return {43, "push button"};
    case AccessibleRole::kDrawingArea:
      return {18, "drawing area"};
    case AccessibleRole::kLabel:
      break;
  }
  return {29, "label"};
}
constexpr std::uint32_t kWidgetLayer = 3;
constexpr std::uint32_t kWindowLayer = 7;

// The cast holds because FindNode stores an AtspiNode pointer for sd-bus to pass on, and reports
// an object only when it has one. Change the two together.
AtspiNode& NodeOf(void* data) { return *static_cast<AtspiNode*>(data); }
Bridge& TreeOf(void* data) { return *NodeOf(data).tree; }

// Two fields tell the three kinds of node apart: without a window it is the application, with a
// window alone a window, and with both a control.
bool IsWindow(const AtspiNode& node) { return node.window && !node.control; }
bool IsPushButton(const AtspiNode& node) {
  return node.control && node.tree->RoleOf(node) == AccessibleRole::kPushButton;
}

// The application is settled here; the tree is asked for a role only when the node has a window.
RoleInfo RoleOf(const AtspiNode& node) {
  return node.window ? InfoOf(node.tree->RoleOf(node)) : kApplicationRole;
}

// Both GetInterfaces and FindNode go by this list, so what an object claims is what it answers to.
// A push button has Accessible, Component and Action; a label has Text in place of Action. An
// interface added to PublishInterfaces needs a condition here too, or FindNode turns its calls
// away.
std::vector<const char*> InterfacesOf(const AtspiNode& node) {
  std::vector<const char*> names{kAccessible};
  if (!node.window) names.push_back(kApplication);
  if (node.window) names.push_back(kComponent);
  if (IsPushButton(node)) names.push_back(kAction);
  if (node.control && node.tree->RoleOf(node) == AccessibleRole::kLabel) {
    names.push_back(kText);
  }
  return names;
}

bool Implements(const AtspiNode& node, std::string_view interface) {
  for (const char* name : InterfacesOf(node)) {
    // Compares the text, not the pointers: the name sd-bus passes in need not be our constant.
    if (interface == name) return true;
  }
  return false;
}

const char* UniqueName(sd_bus* bus) {
  // Stays empty if sd-bus has no unique name to give; otherwise the string belongs to the bus and
  // is not freed here.
  const char* name = "";
  sd_bus_get_unique_name(bus, &name);
  return name;
}

// An object reference, (so): ours, or the null object for none.
int AppendReference(sd_bus_message* m, const AtspiNode* node) {
  // Kept in a local so that the characters outlive the append. The null object also goes out under
  // our own bus name.
  const std::string path = node ? node->tree->PathOf(*node) : kNullPath;
  return sd_bus_message_append(m, "(so)", UniqueName(sd_bus_message_get_bus(m)),
                               path.c_str());
}

int ReplyReference(sd_bus_message* call, const AtspiNode* node) {
  sd_bus_message* reply = nullptr;
  int r = sd_bus_message_new_method_return(call, &reply);
  if (r < 0) return r;
  r = AppendReference(reply, node);
  // With a null bus the message goes out on the connection it was made for, that of the call.
  if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
  // Drops our reference whether or not the send worked; a queued message is kept alive by sd-bus's
  // own.
  sd_bus_message_unref(reply);
  return r;
}

// Reading moves the message's position on, so a handler can take its index this way only once.
int ReadIndex(sd_bus_message* call, std::int32_t& index) {
  return sd_bus_message_read(call, "i", &index);
}

std::int32_t Clamped(std::size_t n) { return static_cast<std::int32_t>(n); }

// The properties, by the type they return.
int GetName(sd_bus*, const char*, const char*, const char*,
            sd_bus_message* reply, void* data, sd_bus_error*) {
  const AtspiNode& node = NodeOf(data);
  // The temporary string lives until the append returns, by which time its text is copied into the
  // reply.
  return sd_bus_message_append(reply, "s", node.tree->NameOf(node).c_str());
}

// Every object's language is the program's.
int GetObjectLocale(sd_bus*, const char*, const char*, const char*,
                    sd_bus_message* reply, void*, sd_bus_error*) {
  // Type 0 is the messages category, the one that tells the language of the names.
  return sd_bus_message_append(reply, "s", EnvironmentLocale(0).c_str());
}

int GetEmpty(sd_bus*, const char*, const char*, const char*,
             sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "s", "");
}

int GetParent(sd_bus*, const char*, const char*, const char*,
              sd_bus_message* reply, void* data, sd_bus_error*) {
  AtspiNode& node = NodeOf(data);
  // Windows and controls have their parent in this tree. The application's parent is the desktop,
  // an object of another connection, so its reference carries that connection's name instead of
  // ours. While no desktop path is known, the name is empty and the path the null one.
  if (node.window) return AppendReference(reply, node.tree->Parent(node));
  const Bridge& tree = *node.tree;
  return tree.DesktopPath().empty()
             ? sd_bus_message_append(reply, "(so)", "", kNullPath)
             : sd_bus_message_append(reply, "(so)", tree.DesktopName().c_str(),
                                     tree.DesktopPath().c_str());
}

int GetChildCount(sd_bus*, const char*, const char*, const char*,
                  sd_bus_message* reply, void* data, sd_bus_error*) {
  AtspiNode& node = NodeOf(data);
  // Counts the same list that GetChildAtIndex indexes, so the two agree as long as the tree does
  // not change between the calls.
  return sd_bus_message_append(reply, "i",
                               Clamped(node.tree->Children(node).size()));
}

int GetChildAtIndex(sd_bus_message* call, void* data, sd_bus_error* error) {
  AtspiNode& node = NodeOf(data);
  std::int32_t index = 0;
  const int r = ReadIndex(call, index);
  if (r < 0) return r;
  const std::vector<AtspiNode*> children = node.tree->Children(node);
  // The index comes signed from the client, so the negative test must precede the cast to size_t
  // below. With three children 0 to 2 pass, while -1 and 3 get the error; sd_bus_error_set returns
  // a negative number, which makes sd-bus send it.
  if (index < 0 || index >= Clamped(children.size())) {
    return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS,
                            "no child at that index");
  }
  return ReplyReference(call, children[static_cast<std::size_t>(index)]);
}

int GetChildren(sd_bus_message* call, void* data, sd_bus_error*) {
  AtspiNode& node = NodeOf(data);
  sd_bus_message* reply = nullptr;
  int r = sd_bus_message_new_method_return(call, &reply);
  if (r < 0) return r;
  // The array is opened with its element type even when there are no children, so an empty list
  // still has the right signature.
  r = sd_bus_message_open_container(reply, 'a', "(so)");
  for (const AtspiNode* child : node.tree->Children(node)) {
    // After a first failure the remaining children are skipped and r keeps that error, down to the
    // return.
    if (r >= 0) r = AppendReference(reply, child);
  }
  if (r >= 0) r = sd_bus_message_close_container(reply);
  if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
  sd_bus_message_unref(reply);
  return r;
}

int GetIndexInParent(sd_bus_message* call, void* data, sd_bus_error*) {
  AtspiNode& node = NodeOf(data);
  return sd_bus_reply_method_return(call, "i", node.tree->IndexInParent(node));
}

int GetRelationSet(sd_bus_message* call, void*, sd_bus_error*) {
  // The 0 is the array's length, so no elements follow and the client reads an empty array.
  return sd_bus_reply_method_return(call, "a(ua(so))", 0);
}

int GetRole(sd_bus_message* call, void* data, sd_bus_error*) {
  return sd_bus_reply_method_return(call, "u", RoleOf(NodeOf(data)).number);
}

// Answers GetLocalizedRoleName as well, so both give the same untranslated name.
int GetRoleName(sd_bus_message* call, void* data, sd_bus_error*) {
  return sd_bus_reply_method_return(call, "s", RoleOf(NodeOf(data)).name);
}

int GetState(sd_bus_message* call, void* data, sd_bus_error*) {
  const AtspiNode& node = NodeOf(data);
  const std::uint64_t states = node.tree->StatesOf(node);
  // The 64 states travel as two 32-bit words, the low one first: state 33 is bit 33 - 32 = 1 of
  // the second. The 2 is the array's length. The casts are needed because the variable arguments
  // are read by the signature, which expects 32 bits for each.
  return sd_bus_reply_method_return(call, "au", 2,
                                    static_cast<std::uint32_t>(states),
                                    static_cast<std::uint32_t>(states >> 32));
}

int GetAttributes(sd_bus_message* call, void*, sd_bus_error*) {
  return sd_bus_reply_method_return(call, "a{ss}", 0);
}

int GetApplication(sd_bus_message* call, void* data, sd_bus_error*) {
  AtspiNode& node = NodeOf(data);
  // Looked up by its fixed path, whichever object was asked; if it is not found, ReplyReference
  // answers with the null object.
  return ReplyReference(call,
                        node.tree->Find("/org/a11y/atspi/accessible/root"));
}

int GetInterfaces(sd_bus_message* call, void* data, sd_bus_error*) {
  sd_bus_message* reply = nullptr;
  int r = sd_bus_message_new_method_return(call, &reply);
  if (r < 0) return r;
  std::vector<const char*> names = InterfacesOf(NodeOf(data));
  // sd_bus_message_append_strv reads up to a null pointer, so the list must end in one. It only
  // reads the strings, which is why the const can be cast away.
  names.push_back(nullptr);
  r = sd_bus_message_append_strv(reply, const_cast<char**>(names.data()));
  if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
  sd_bus_message_unref(reply);
  return r;
}

// sd-bus keeps a pointer to the table rather than a copy, so it must be static. It also checks a
// call's arguments against the signature before the handler runs, so the signature and what the
// handler reads must change together. The first 0 after a getter is an offset added to the node's
// pointer, and must stay 0 for NodeOf to work.
const sd_bus_vtable kAccessibleTable[] = {
    SD_BUS_VTABLE_START(0), SD_BUS_PROPERTY("Name", "s", GetName, 0, 0),
    // Nothing says more of an object than its name and role.
    SD_BUS_PROPERTY("Description", "s", GetEmpty, 0, 0),
    SD_BUS_PROPERTY("Parent", "(so)", GetParent, 0, 0),
    SD_BUS_PROPERTY("ChildCount", "i", GetChildCount, 0, 0),
    SD_BUS_PROPERTY("Locale", "s", GetObjectLocale, 0, 0),
    SD_BUS_PROPERTY("AccessibleId", "s", GetEmpty, 0, 0),
    SD_BUS_METHOD("GetChildAtIndex", "i", "(so)", GetChildAtIndex, 0),
    SD_BUS_METHOD("GetChildren", "", "a(so)", GetChildren, 0),
    SD_BUS_METHOD("GetIndexInParent", "", "i", GetIndexInParent, 0),
    SD_BUS_METHOD("GetRelationSet", "", "a(ua(so))", GetRelationSet, 0),
    SD_BUS_METHOD("GetRole", "", "u", GetRole, 0),
    SD_BUS_METHOD("GetRoleName", "", "s", GetRoleName, 0),
    SD_BUS_METHOD("GetLocalizedRoleName", "", "s", GetRoleName, 0),
    SD_BUS_METHOD("GetState", "", "au", GetState, 0),
    SD_BUS_METHOD("GetAttributes", "", "a{ss}", GetAttributes, 0),
    SD_BUS_METHOD("GetApplication", "", "(so)", GetApplication, 0),
    SD_BUS_METHOD("GetInterfaces", "", "as", GetInterfaces, 0),
    SD_BUS_VTABLE_END};

// The application.
int GetToolkitName(sd_bus*, const char*, const char*, const char*,
                   sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "s", "sphere_platform");
}

int GetToolkitVersion(sd_bus*, const char*, const char*, const char*,
                      sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "s", SPHERE_VERSION);
}

int GetAtspiVersion(sd_bus*, const char*, const char*, const char*,
                    sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "s", "2.1");
}

// The registry numbers each application it embeds.
int GetId(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
          void* data, sd_bus_error*) {
  return sd_bus_message_append(reply, "i", TreeOf(data).application_id);
}

int SetId(sd_bus*, const char*, const char*, const char*, sd_bus_message* value,
          void* data, sd_bus_error*) {
  // Reads straight into the field that GetId returns, which must therefore be a 32-bit signed
  // integer, as "i" demands.
  return sd_bus_message_read(value, "i", &TreeOf(data).application_id);
}

int GetLocale(sd_bus_message* call, void*, sd_bus_error*) {
  std::uint32_t type = 0;
  const int r = sd_bus_message_read(call, "u", &type);
  if (r < 0) return r;
  // The client's number needs no check here: EnvironmentLocale answers "C" for one outside its
  // table.
  return sd_bus_reply_method_return(call, "s", EnvironmentLocale(type).c_str());
}

// No peer-to-peer connections: clients come through the bus.
int GetBusAddress(sd_bus_message* call, void*, sd_bus_error*) {
  return sd_bus_reply_method_return(call, "s", "");
}

// The constant flag tells clients that they may keep the value for good. Id goes without it, since
// SetId can change it.
const sd_bus_vtable kApplicationTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("ToolkitName", "s", GetToolkitName, 0,
                    SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Version", "s", GetToolkitVersion, 0,
                    SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("AtspiVersion", "s", GetAtspiVersion, 0,
                    SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_WRITABLE_PROPERTY("Id", "i", GetId, SetId, 0, 0),
    SD_BUS_METHOD("GetLocale", "u", "s", GetLocale, 0),
    SD_BUS_METHOD("GetApplicationBusAddress", "", "s", GetBusAddress, 0),
    SD_BUS_VTABLE_END};

// Components: windows and controls.
int ReadCoordType(sd_bus_message* call, std::uint32_t& coord_type) {
  return sd_bus_message_read(call, "u", &coord_type);
}

int GetExtents(sd_bus_message* call, void* data, sd_bus_error*) {
  std::uint32_t coord_type = 0;
  const int r = ReadCoordType(call, coord_type);
  if (r < 0) return r;
  AtspiNode& node = NodeOf(data);
  // The coordinate type is passed on as it came; what it means is up to the tree.
  const AtspiRect e = node.tree->ExtentsOf(node, coord_type);
  // One structure of four integers, whereas GetPosition and GetSize return two separate ones: the
  // parentheses are part of the reply's type.
  return sd_bus_reply_method_return(call, "(iiii)", e.x, e.y, e.width,
                                    e.height);
}

int GetPosition(sd_bus_message* call, void* data, sd_bus_error*) {
  std::uint32_t coord_type = 0;
  const int r = ReadCoordType(call, coord_type);
  if (r < 0) return r;
  AtspiNode& node = NodeOf(data);
  const AtspiRect e = node.tree->ExtentsOf(node, coord_type);
  return sd_bus_reply_method_return(call, "ii", e.x, e.y);
}

int GetSize(sd_bus_message* call, void* data, sd_bus_error*) {
  AtspiNode& node = NodeOf(data);
  // The call carries no coordinate type, so 0 is passed and the position that comes with the size
  // is ignored.
  const AtspiRect e = node.tree->ExtentsOf(node, 0);
  return sd_bus_reply_method_return(call, "ii", e.width, e.height);
}

int ReadPoint(sd_bus_message* call, int& x, int& y, std::uint32_t& type) {
  return sd_bus_message_read(call, "iiu", &x, &y, &type);
}

int Contains(sd_bus_message* call, void* data, sd_bus_error*) {
  int x = 0, y = 0;
  std::uint32_t coord_type = 0;
  const int r = ReadPoint(call, x, y, coord_type);
  if (r < 0) return r;
  AtspiNode& node = NodeOf(data);
  const AtspiRect e = node.tree->ExtentsOf(node, coord_type);
  // The right and bottom edges are outside: x = 10 with width 20 takes in 10 to 29. So two
  // controls side by side do not both claim the border, and an empty rectangle contains nothing.
  const bool inside =
      x >= e.x && y >= e.y && x < e.x + e.width && y < e.y + e.height;
  return sd_bus_reply_method_return(call, "b", inside);
}

int GetAccessibleAtPoint(sd_bus_message* call, void* data, sd_bus_error*) {
  int x = 0, y = 0;
  std::uint32_t coord_type = 0;
  const int r = ReadPoint(call, x, y, coord_type);
  if (r < 0) return r;
  AtspiNode& node = NodeOf(data);
  // Where the tree has no child at the point and gives null, the client gets the null object and
  // not an error.
  return ReplyReference(call, node.tree->ChildAt(node, x, y, coord_type));
}

int GetLayer(sd_bus_message* call, void* data, sd_bus_error*) {
  return sd_bus_reply_method_return(
      call, "u", IsWindow(NodeOf(data)) ? kWindowLayer : kWidgetLayer);
}

int GetMDIZOrder(sd_bus_message* call, void* data, sd_bus_error*) {
  // Windows report 0, and everything else -1, as having no place in such an order.
  return sd_bus_reply_method_return(
      call, "n", static_cast<std::int16_t>(IsWindow(NodeOf(data)) ? 0 : -1));
}

int GetAlpha(sd_bus_message* call, void*, sd_bus_error*) {
  // Must be written as a double: "d" reads one from the variable arguments, and a plain 1 would be
  // passed as an int.
  return sd_bus_reply_method_return(call, "d", 1.0);
}

// Answers first, as a click does: the focus moves once the answer has
// gone.
int GrabFocus(sd_bus_message* call, void* data, sd_bus_error*) {
  AtspiNode& node = NodeOf(data);
  // The tree's GrabFocus runs before the reply is made, being its argument, so it is the tree that
  // puts the move off; its result only tells the caller whether the request was taken.
  return sd_bus_reply_method_return(call, "b", node.tree->GrabFocus(node));
}

// What we do not do: move, resize or scroll on request.
int Refuse(sd_bus_message* call, void*, sd_bus_error*) {
  // Serves five methods with different arguments, which it can leave unread. A plain false tells
  // the client that nothing happened, where a missing method would be an error.
  return sd_bus_reply_method_return(call, "b", false);
}

const sd_bus_vtable kComponentTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Contains", "iiu", "b", Contains, 0),
    SD_BUS_METHOD("GetAccessibleAtPoint", "iiu", "(so)", GetAccessibleAtPoint,
                  0),
    SD_BUS_METHOD("GetExtents", "u", "(iiii)", GetExtents, 0),
    SD_BUS_METHOD("GetPosition", "u", "ii", GetPosition, 0),
    SD_BUS_METHOD("GetSize", "", "ii", GetSize, 0),
    SD_BUS_METHOD("GetLayer", "", "u", GetLayer, 0),
    SD_BUS_METHOD("GetMDIZOrder", "", "n", GetMDIZOrder, 0),
    SD_BUS_METHOD("GrabFocus", "", "b", GrabFocus, 0),
    SD_BUS_METHOD("GetAlpha", "", "d", GetAlpha, 0),
    SD_BUS_METHOD("SetExtents", "iiiiu", "b", Refuse, 0),
    SD_BUS_METHOD("SetPosition", "iiu", "b", Refuse, 0),
    SD_BUS_METHOD("SetSize", "ii", "b", Refuse, 0),
    SD_BUS_METHOD("ScrollTo", "u", "b", Refuse, 0),
    SD_BUS_METHOD("ScrollToPoint", "uii", "b", Refuse, 0),
    SD_BUS_VTABLE_END};

// Push buttons: one action, the click.
int GetNActions(sd_bus*, const char*, const char*, const char*,
                sd_bus_message* reply, void*, sd_bus_error*) {
  // Can be fixed, because FindNode lets only push buttons reach this interface.
  return sd_bus_message_append(reply, "i", 1);
}

// What the click is called or described as; nothing for another index.
int ReplyForTheClick(sd_bus_message* call, const char* text) {
  std::int32_t index = 0;
  const int r = ReadIndex(call, index);
  if (r < 0) return r;
  // Another index is answered with an empty string, not with an error as in GetChildAtIndex.
  return sd_bus_reply_method_return(call, "s", index == 0 ? text : "");
}

int GetActionName(sd_bus_message* call, void*, sd_bus_error*) {
  return ReplyForTheClick(call, kClick);
}

int GetLocalizedActionName(sd_bus_message* call, void*, sd_bus_error*) {
  return ReplyForTheClick(call, kLocalizedClick);
}

int GetActionDescription(sd_bus_message* call, void*, sd_bus_error*) {
  return ReplyForTheClick(call, kClickDescription);
}

// No key binding: the button has no mnemonic.
int GetKeyBinding(sd_bus_message* call, void*, sd_bus_error*) {
  return ReplyForTheClick(call, "");
}

int GetActions(sd_bus_message* call, void*, sd_bus_error*) {
  // The 1 is the array's length; its one element is the localized name, the description and the
  // key binding, in that order.
  return sd_bus_reply_method_return(call, "a(sss)", 1, kLocalizedClick,
                                    kClickDescription, "");
}

// Answers first: the click runs once the answer has gone, so that a long
// Draw does not make the caller give up on the call.
int DoAction(sd_bus_message* call, void* data, sd_bus_error*) {
  std::int32_t index = 0;
  const int r = ReadIndex(call, index);
  if (r < 0) return r;
  AtspiNode& node = NodeOf(data);
  // The index is tested first, so that a call for an action that does not exist clicks nothing and
  // returns false.
  return sd_bus_reply_method_return(call, "b",
                                    index == 0 && node.tree->Click(node));
}

const sd_bus_vtable kActionTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("NActions", "i", GetNActions, 0,
                    SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("GetDescription", "i", "s", GetActionDescription, 0),
    SD_BUS_METHOD("GetName", "i", "s", GetActionName, 0),
    SD_BUS_METHOD("GetLocalizedName", "i", "s", GetLocalizedActionName, 0),
    SD_BUS_METHOD("GetKeyBinding", "i", "s", GetKeyBinding, 0),
    SD_BUS_METHOD("GetActions", "", "a(sss)", GetActions, 0),
    SD_BUS_METHOD("DoAction", "i", "b", DoAction, 0),
    SD_BUS_VTABLE_END};

// Clients that cache ask for everything at once; they get nothing here and
// ask each object as they need it.
int GetItems(sd_bus_message* call, void*, sd_bus_error*) {
  // The type is spelled out here and in the table below, and the two must stay the same.
  return sd_bus_reply_method_return(call, "a((so)(so)(so)iiassusau)", 0);
}

const sd_bus_vtable kCacheTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetItems", "", "a((so)(so)(so)iiassusau)", GetItems, 0),
    SD_BUS_VTABLE_END};

// Which node a path names, if it has that interface.
int FindNode(sd_bus*, const char* path, const char* interface, void* data,
             void** found, sd_bus_error*) {
  // Runs for each request, with the Bridge given at registration as its data, so a node that has
  // gone from the tree is simply not found.
  AtspiNode* node = static_cast<Bridge*>(data)->Find(path);
  // 0 tells sd-bus that there is no such object for this interface; 1 that `found` holds what the
  // handlers get as their data.
  if (!node || !Implements(*node, interface)) return 0;
  *found = node;
  return 1;
}

}  // namespace

// The address of `tree` is stored with each registration, so the tree must outlive the
// connection's use of them.
void PublishInterfaces(sd_bus* bus, Bridge& tree) {
  static constexpr std::string_view kPrefix = "/org/a11y/atspi/accessible";
  const struct {
    const char* name;
    const sd_bus_vtable* table;
  } interfaces[] = {{kAccessible, kAccessibleTable},
                    {kApplication, kApplicationTable},
                    {kComponent, kComponentTable},
                    {kAction, kActionTable},
                    {kText, kTextInterface}};
  // Floating slots: they go with the connection.
  for (const auto& interface : interfaces) {
    // A fallback table covers the prefix and every path below it, so windows and controls can come
    // and go without being registered one by one.
    sd_bus_add_fallback_vtable(bus, nullptr, kPrefix.data(), interface.name,
                               interface.table, FindNode, &tree);
  }
  // The cache is one object at a fixed path, so it needs no lookup, and its handler uses no data.
  sd_bus_add_object_vtable(bus, nullptr, "/org/a11y/atspi/cache",
                           "org.a11y.atspi.Cache", kCacheTable, nullptr);
}

}  // namespace platform::atspi
