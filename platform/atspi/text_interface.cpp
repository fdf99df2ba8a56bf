/*
 * Answers AT-SPI's Text interface for a node, as a read-only text without caret or selection.
 * sd-bus finds the handler in the table at the end and passes it the node. Handlers that depend on
 * the text read their arguments, build a new TextRanges from the control as it is now, and reply
 * from that; nothing is kept between calls, so offsets refer to the text at the time of each call.
 * The others reply with constants.
 */
#include "atspi/text_interface.h"

#include <cstdint>
#include <optional>

#include "atspi/bridge.h"
#include "atspi/text_ranges.h"

namespace platform::atspi {
namespace {

// sd-bus passes the object's registered pointer plus the table entry's offset. The offsets here
// are 0, so the pointer registered with this table must be an AtspiNode itself.
const AtspiNode& NodeOf(void* data) { return *static_cast<AtspiNode*>(data); }

// The node's text; a control gone since reads as none.
TextRanges TextOf(void* data) {
  const AtspiNode& node = NodeOf(data);
  const std::optional<AccessibleControl> control = node.tree->ControlOf(node);
  return control ? TextRanges(control->name, control->lines)
                 : TextRanges("", {});
}

// The reply order is text, start, end, as the "sii" of the table's entries demands.
int ReplyRange(sd_bus_message* call, const TextRanges::Range& range) {
  return sd_bus_reply_method_return(call, "sii", range.text.c_str(),
                                    range.start, range.end);
}

// A property getter appends to a reply sd-bus has already begun, where the method handlers send
// their own.
int GetCharacterCount(sd_bus*, const char*, const char*, const char*,
                      sd_bus_message* reply, void* data, sd_bus_error*) {
  return sd_bus_message_append(reply, "i", TextOf(data).CharacterCount());
}

// Fixed at 0, in keeping with SetCaretOffset, which is refused.
int GetCaretOffset(sd_bus*, const char*, const char*, const char*,
                   sd_bus_message* reply, void*, sd_bus_error*) {
  return sd_bus_message_append(reply, "i", 0);
}

int GetText(sd_bus_message* call, void* data, sd_bus_error*) {
  std::int32_t start = 0, end = 0;
  const int r = sd_bus_message_read(call, "ii", &start, &end);
  // A negative return from a handler makes sd-bus send the caller an error reply.
  if (r < 0) return r;
  // The offsets go on as the caller sent them; no bounds are checked here. The temporary string
  // lives until the whole return expression is done, by which time sd-bus has copied it into the
  // reply.
  return sd_bus_reply_method_return(call, "s",
                                    TextOf(data).Text(start, end).c_str());
}

int GetStringAtOffset(sd_bus_message* call, void* data, sd_bus_error*) {
  std::int32_t offset = 0;
  std::uint32_t granularity = 0;
  const int r = sd_bus_message_read(call, "iu", &offset, &granularity);
  if (r < 0) return r;
  // The number comes from the caller, so it is checked before the cast. The test takes kParagraph
  // as the highest granularity: one added above it would get the empty range until this bound
  // moves. An unknown number gets an empty text at 0, 0, not an error.
  if (granularity >
      static_cast<std::uint32_t>(TextRanges::Granularity::kParagraph)) {
    return ReplyRange(call, {"", 0, 0});
  }
  return ReplyRange(
      call, TextOf(data).StringAt(
                offset, static_cast<TextRanges::Granularity>(granularity)));
}

// The text at, before or after an offset, by AT-SPI's boundary type.
template <TextRanges::Range (TextRanges::*Piece)(int, TextRanges::Boundary)
              const>
int GetTextByBoundary(sd_bus_message* call, void* data, sd_bus_error*) {
  // Piece is a template argument so that each instantiation is a plain function with the signature
  // the table needs, while Before, At and After share the reading and checking.
  std::int32_t offset = 0;
  std::uint32_t boundary = 0;
  const int r = sd_bus_message_read(call, "iu", &offset, &boundary);
  if (r < 0) return r;
  // Here kLineEnd is taken as the highest boundary type, with the same empty answer above it.
  if (boundary > static_cast<std::uint32_t>(TextRanges::Boundary::kLineEnd)) {
    return ReplyRange(call, {"", 0, 0});
  }
  return ReplyRange(
      call, (TextOf(data).*Piece)(offset,
                                  static_cast<TextRanges::Boundary>(boundary)));
}

int GetCharacterAtOffset(sd_bus_message* call, void* data, sd_bus_error*) {
  std::int32_t offset = 0;
  const int r = sd_bus_message_read(call, "i", &offset);
  if (r < 0) return r;
  // The character goes out as a number, not as a string, cast to the signed 32 bits that "i"
  // takes.
  return sd_bus_reply_method_return(
      call, "i", static_cast<std::int32_t>(TextOf(data).CharacterAt(offset)));
}

// No attributes: every character has the defaults, none.
int GetAttributeValue(sd_bus_message* call, void*, sd_bus_error*) {
  return sd_bus_reply_method_return(call, "s", "");
}

// The first 0 is the number of dictionary entries, so no strings follow it; then come the run's
// start and end. A text of 12 characters gives no attributes from 0 to 12, one run for the whole
// text, whichever offset was asked about.
int GetAttributes(sd_bus_message* call, void* data, sd_bus_error*) {
  return sd_bus_reply_method_return(call, "a{ss}ii", 0, 0,
                                    TextOf(data).CharacterCount());
}

// The 0 is the entry count of an empty dictionary. Two methods in the table share this handler.
int GetDefaultAttributes(sd_bus_message* call, void*, sd_bus_error*) {
  return sd_bus_reply_method_return(call, "a{ss}", 0);
}

// A character's place, or a range's: the control's, for those it has.
int ReplyExtents(sd_bus_message* call, void* data, bool inside,
                 std::uint32_t coord_type) {
  const AtspiNode& node = NodeOf(data);
  // With `inside` false the tree is not asked, and the answer is an empty rectangle at 0, 0,
  // whatever the coordinate type.
  const AtspiRect e =
      inside ? node.tree->ExtentsOf(node, coord_type) : AtspiRect{0, 0, 0, 0};
  return sd_bus_reply_method_return(call, "iiii", e.x, e.y, e.width, e.height);
}

int GetCharacterExtents(sd_bus_message* call, void* data, sd_bus_error*) {
  std::int32_t offset = 0;
  std::uint32_t coord_type = 0;
  const int r = sd_bus_message_read(call, "iu", &offset, &coord_type);
  if (r < 0) return r;
  // The end is exclusive: in a text of 5 characters, offsets 0 to 4 get the control's extents,
  // while 5 and -1 get zeros.
  const bool inside = offset >= 0 && offset < TextOf(data).CharacterCount();
  return ReplyExtents(call, data, inside, coord_type);
}

int GetRangeExtents(sd_bus_message* call, void* data, sd_bus_error*) {
  std::int32_t start = 0, end = 0;
  std::uint32_t coord_type = 0;
  const int r = sd_bus_message_read(call, "iiu", &start, &end, &coord_type);
  if (r < 0) return r;
  // A range counts as inside when it yields some text, so the rule for odd ranges is the one
  // GetText follows.
  return ReplyExtents(call, data, !TextOf(data).Text(start, end).empty(),
                      coord_type);
}

// No point is matched to a character: -1 is the answer for each, and the coordinates are not read.
int GetOffsetAtPoint(sd_bus_message* call, void*, sd_bus_error*) {
  return sd_bus_reply_method_return(call, "i", -1);
}

int GetNSelections(sd_bus_message* call, void*, sd_bus_error*) {
  return sd_bus_reply_method_return(call, "i", 0);
}

// An empty range for whichever selection is asked about, in line with a selection count of 0.
int GetSelection(sd_bus_message* call, void*, sd_bus_error*) {
  return sd_bus_reply_method_return(call, "ii", 0, 0);
}

int GetBoundedRanges(sd_bus_message* call, void*, sd_bus_error*) {
  return sd_bus_reply_method_return(call, "a(iisv)", 0);
}

// This call carries a boolean after the offset. GetAttributes can still serve it, because it reads
// no arguments and both methods reply with "a{ss}ii".
int GetAttributeRun(sd_bus_message* call, void* data, sd_bus_error* error) {
  return GetAttributes(call, data, error);
}

// What a label does not do: a caret, a selection, scrolling.
int Refuse(sd_bus_message* call, void*, sd_bus_error*) {
  // Leaving the arguments unread lets one handler serve methods with different signatures. The
  // caller gets a normal reply of false, not an error.
  return sd_bus_reply_method_return(call, "b", false);
}

}  // namespace

// sd-bus checks a call against the argument signature here before running its handler, so a
// signature and the reads in its handler must change together. sd-bus refers to the table rather
// than copying it, so it has to outlive the registration, as a static array does.
const sd_bus_vtable kTextInterface[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("CharacterCount", "i", GetCharacterCount, 0, 0),
    SD_BUS_PROPERTY("CaretOffset", "i", GetCaretOffset, 0, 0),
    SD_BUS_METHOD("GetStringAtOffset", "iu", "sii", GetStringAtOffset, 0),
    SD_BUS_METHOD("GetText", "ii", "s", GetText, 0),
    SD_BUS_METHOD("SetCaretOffset", "i", "b", Refuse, 0),
    SD_BUS_METHOD("GetTextBeforeOffset", "iu", "sii",
                  GetTextByBoundary<&TextRanges::Before>, 0),
    SD_BUS_METHOD("GetTextAtOffset", "iu", "sii",
                  GetTextByBoundary<&TextRanges::At>, 0),
    SD_BUS_METHOD("GetTextAfterOffset", "iu", "sii",
                  GetTextByBoundary<&TextRanges::After>, 0),
    SD_BUS_METHOD("GetCharacterAtOffset", "i", "i", GetCharacterAtOffset, 0),
    SD_BUS_METHOD("GetAttributeValue", "is", "s", GetAttributeValue, 0),
    SD_BUS_METHOD("GetAttributes", "i", "a{ss}ii", GetAttributes, 0),
    SD_BUS_METHOD("GetDefaultAttributes", "", "a{ss}", GetDefaultAttributes, 0),
    SD_BUS_METHOD("GetCharacterExtents", "iu", "iiii", GetCharacterExtents, 0),
    SD_BUS_METHOD("GetOffsetAtPoint", "iiu", "i", GetOffsetAtPoint, 0),
    SD_BUS_METHOD("GetNSelections", "", "i", GetNSelections, 0),
    SD_BUS_METHOD("GetSelection", "i", "ii", GetSelection, 0),
    SD_BUS_METHOD("AddSelection", "ii", "b", Refuse, 0),
    SD_BUS_METHOD("RemoveSelection", "i", "b", Refuse, 0),
    SD_BUS_METHOD("SetSelection", "iii", "b", Refuse, 0),
    SD_BUS_METHOD("GetRangeExtents", "iiu", "iiii", GetRangeExtents, 0),
    SD_BUS_METHOD("GetBoundedRanges", "iiiiuuu", "a(iisv)", GetBoundedRanges,
                  0),
    SD_BUS_METHOD("GetAttributeRun", "ib", "a{ss}ii", GetAttributeRun, 0),
    SD_BUS_METHOD("GetDefaultAttributeSet", "", "a{ss}", GetDefaultAttributes,
                  0),
    SD_BUS_METHOD("ScrollSubstringTo", "iiu", "b", Refuse, 0),
    SD_BUS_METHOD("ScrollSubstringToPoint", "iiuii", "b", Refuse, 0),
    SD_BUS_VTABLE_END};

}  // namespace platform::atspi
