#include "platform/form.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fake_widget_set.h"
#include "platform/application.h"
#include "platform/button.h"
#include "platform/exception.h"
#include "platform/paint_box.h"

namespace {

using platform::TButton;
using platform::TPaintBox;
using testing_support::FakeWidgetSet;

// A form class like a program's, publishing two fields and one handler.
class TTestForm : public platform::TForm {
 public:
  using TForm::TForm;
  // Loading fills both fields by matching the object names in the layout. They stay null when the
  // form is built without a layout.
  TButton* Go = nullptr;
  TPaintBox* Area = nullptr;
  // Keeps the sender of each call, so a test can check both how many clicks arrived and which
  // control they came from.
  std::vector<platform::TObject*> clicks;
  void GoClick(platform::TObject* sender) { clicks.push_back(sender); }

  // Ties the names used in the layout text to members of this class. An object name outside the
  // field list, or an OnClick name outside the method list, makes loading fail, and so does a
  // field whose type does not fit the object.
  const platform::FormClass& ClassInfo() const override {
    return platform::Publish<TTestForm>(
        "TTestForm",
        {platform::Field<&TTestForm::Go>("Go"),
         platform::Field<&TTestForm::Area>("Area")},
        {platform::Method<&TTestForm::GoClick>("GoClick")});
  }
};

constexpr const char* kLayout =
    "object TestForm: TTestForm\n"
    "  Left = 366\n"
    "  Top = 133\n"
    "  Width = 650\n"
    "  Height = 516\n"
    "  Caption = 'Test'\n"
    "  object Area: TPaintBox\n"
    "    Left = 9\n"
    "    Top = 8\n"
    "    Width = 5\n"
    "    Height = 4\n"
    "  end\n"
    "  object Go: TButton\n"
    "    Left = 528\n"
    "    Top = 8\n"
    "    Width = 107\n"
    "    Height = 41\n"
    "    Caption = 'Go'\n"
    "    OnClick = GoClick\n"
    "    TabOrder = 0\n"
    "  end\n"
    "end\n";

class FormTest : public ::testing::Test {
 protected:
  // Runs before each test body, so a test that needs the other setting of
  // RequireDerivedFormResource changes it itself before calling CreateForm.
  void SetUp() override {
    platform::Application = &application;
    platform::RequireDerivedFormResource = true;
  }
  // Runs before the fixture's members are destroyed, so the global no longer points at the
  // application by the time that object goes.
  void TearDown() override {
    platform::Application = nullptr;
    platform::RequireDerivedFormResource = false;
  }

  // Declared first, so that it outlives the application, which clears it
  // when it frees the form.
  TTestForm* form = nullptr;
  // Must stay above the application, which is constructed with it. Members are destroyed in
  // reverse order, so the application frees its forms while the widget set still exists.
  FakeWidgetSet widgets;
  platform::TApplication application{widgets};
};

TEST_F(FormTest, BuildsTheFormFromItsLayout) {
  // The key is the class name in capitals, TTESTFORM for TTestForm. It has to be stored before
  // CreateForm, which looks the layout up.
  widgets.resources["TTESTFORM"] = kLayout;
  application.CreateForm(form);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(application.MainForm(), form);
  EXPECT_EQ(form->Name(), "TestForm");
  EXPECT_EQ(form->Caption(), "Test");

  // The controls in layout order, owned by the form, in its fields.
  ASSERT_EQ(form->ComponentCount(), 2);
  EXPECT_EQ(form->Component(0), form->Area);
  EXPECT_EQ(form->Component(1), form->Go);
  EXPECT_EQ(form->Go->Caption(), "Go");
  EXPECT_EQ(form->Go->Parent(), form);
  EXPECT_EQ(form->Area->Width(), 5);

  // The native window: made hidden, with the stored bounds and caption,
  // and the widget set told it is the main one.
  ASSERT_EQ(widgets.forms.size(), 1u);
  // The size check above is an ASSERT because this line would index an empty list if no window had
  // been made.
  FakeWidgetSet::Form& native = *widgets.forms[0];
  EXPECT_EQ(widgets.main_form, &native);
  EXPECT_FALSE(native.shown);
  EXPECT_EQ(native.caption, "Test");
  EXPECT_EQ(native.bounds.left, 366);
  EXPECT_EQ(native.bounds.top, 133);
  EXPECT_EQ(native.bounds.width, 650);
  EXPECT_EQ(native.bounds.height, 516);
  ASSERT_EQ(native.buttons.size(), 1u);
  EXPECT_EQ(native.buttons[0]->caption, "Go");
  EXPECT_EQ(native.buttons[0]->bounds.left, 528);
  EXPECT_EQ(native.buttons[0]->bounds.height, 41);

  // The bound handler gets the button as sender.
  native.buttons[0]->events->Clicked();
  // Stops the test here when the click did not arrive, since the next line reads the first entry.
  ASSERT_EQ(form->clicks.size(), 1u);
  EXPECT_EQ(form->clicks[0], form->Go);
}

// What a screen reader walks, as the widget set reads it: the controls in
// order, each with its role, its text, where it is and its focus.
TEST_F(FormTest, ListsItsControlsInOrderWithRoleTextBoundsAndFocus) {
  widgets.resources["TTESTFORM"] = kLayout;
  application.CreateForm(form);
  form->Show();  // focuses the first tab stop
  EXPECT_EQ(form->Role(), platform::ControlRole::kForm);
  EXPECT_EQ(form->Text(), "Test");
  struct Expected {
    platform::TControl* control;
    platform::ControlRole role;
    std::string_view text;
    platform::Bounds bounds;
    bool tab_stop, focused;
  };
  using enum platform::ControlRole;
  const Expected expected[] = {
      {form->Area, kDrawingArea, "", {9, 8, 5, 4}, false, false},
      {form->Go, kButton, "Go", {528, 8, 107, 41}, true, true},
  };
  const std::vector<platform::ControlState> controls =
      widgets.forms[0]->events->Controls();
  ASSERT_EQ(controls.size(), 2u);
  ASSERT_EQ(form->ControlCount(), 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const platform::ControlState& control = controls[i];
    EXPECT_EQ(form->Controls(i), expected[i].control);
    EXPECT_EQ(control.id, expected[i].control);
    EXPECT_EQ(control.role, expected[i].role);
    EXPECT_EQ(control.text, expected[i].text);
    EXPECT_EQ(control.bounds, expected[i].bounds);
    EXPECT_EQ(control.tab_stop, expected[i].tab_stop);
    EXPECT_EQ(control.focused, expected[i].focused);
  }
}

// A screen reader's activation takes the path of a click: the button's
// handler runs with the button as sender; a control with no action, or one
// gone, does nothing.
TEST_F(FormTest, ActivatingAControlDoesWhatAClickDoes) {
  widgets.resources["TTESTFORM"] = kLayout;
  application.CreateForm(form);
  platform::FormEvents& events = *widgets.forms[0]->events;
  events.Activate(form->Go);
  events.Activate(form->Area);
  auto* gone = new TButton(form);
  gone->SetParent(form);
  delete gone;
  events.Activate(gone);
  EXPECT_EQ(form->clicks, (std::vector<platform::TObject*>{form->Go}));
}

// Set after loading, a caption and bounds reach the native control too.
TEST_F(FormTest, CaptionsAndBoundsReachTheNativeControls) {
  widgets.resources["TTESTFORM"] = kLayout;
  application.CreateForm(form);
  form->SetCaption("Renamed");
  form->SetBounds({1, 2, 300, 200});
  form->Go->SetCaption("Stop");
  form->Go->SetBounds({5, 6, 70, 20});
  // Holds the fake's own record, so these checks show that the setters passed the values on and
  // did not just store them in the components.
  const FakeWidgetSet::Form& native = *widgets.forms[0];
  EXPECT_EQ(native.caption, "Renamed");
  EXPECT_EQ(native.bounds, (platform::Bounds{1, 2, 300, 200}));
  EXPECT_EQ(native.buttons[0]->caption, "Stop");
  EXPECT_EQ(native.buttons[0]->bounds, (platform::Bounds{5, 6, 70, 20}));
  EXPECT_EQ(form->Go->Text(), "Stop");
}

// Counts what a focus listener hears, and what it sees then.
struct FocusLog : platform::FocusListener {
  std::vector<platform::TControl*> active;
  void ActiveControlChanged(platform::TForm& form) override {
    // Asks the form during the call, not afterwards, so the log proves that the active control was
    // already updated when the listener was told. A null entry means that no control had the
    // focus.
    active.push_back(form.ActiveControl());
  }
};

TEST_F(FormTest, TheActiveControlIsTheOneTheWidgetSetFocusedLast) {
  widgets.resources["TTESTFORM"] = kLayout;
  application.CreateForm(form);
  FocusLog log;
  // Set before Show, so that the first focus change is heard as well.
  form->SetFocusListener(&log);
  EXPECT_EQ(form->ActiveControl(), nullptr);
  form->Show();  // focuses the first tab stop
  EXPECT_EQ(form->ActiveControl(), form->Go);
  EXPECT_TRUE(form->Go->Focused());
  EXPECT_FALSE(form->Area->Focused());

  // A second button, placed by the program; the focus follows it, and
  // falls to nothing when it goes.
  auto* other = new TButton(form);
  // The constructor's argument makes the form the owner, which frees the button; SetParent makes
  // it the control's parent, which shows it. Both are needed here.
  other->SetParent(form);
  // The layout's controls got their native counterparts during CreateForm. A button added later
  // needs this call, on the window the form already has.
  other->CreateNative(*form->NativeWindow());
  EXPECT_EQ(form->ControlCount(), 3);
  other->SetFocus();
  EXPECT_TRUE(other->Focused());
  EXPECT_FALSE(form->Go->Focused());
  other->SetFocus();  // no change, nothing heard
  delete other;
  EXPECT_EQ(form->ActiveControl(), nullptr);
  EXPECT_EQ(form->ControlCount(), 2);
  // Three entries: Go from Show, the new button from its first SetFocus, and null from its
  // deletion. The repeated SetFocus adds none.
  EXPECT_EQ(log.active,
            (std::vector<platform::TControl*>{form->Go, other, nullptr}));
}

// The widget set hears each focus move through its native form, whatever
// listener the program sets: a screen reader still follows the focus.
TEST_F(FormTest, TheWidgetSetHearsTheFocusBesideTheProgramsListener) {
  widgets.resources["TTESTFORM"] = kLayout;
  application.CreateForm(form);
  FocusLog log;
  form->SetFocusListener(&log);
  form->Show();
  auto* other = new TButton(form);
  other->SetParent(form);
  other->CreateNative(*form->NativeWindow());
  other->SetFocus();
  delete other;  // the focus falls to nothing
  const std::vector<const void*> moves{form->Go, other, nullptr};
  EXPECT_EQ(widgets.forms[0]->focus_moves, moves);
  EXPECT_EQ(log.active,
            (std::vector<platform::TControl*>{form->Go, other, nullptr}));
}

TEST_F(FormTest, PaintBoxWritesLandOffsetAndClipped) {
  widgets.resources["TTESTFORM"] = kLayout;
  application.CreateForm(form);
  auto& canvas = form->Area->Canvas();
  // The box is 5 by 4, so (0, 0) and (4, 3) are its first and last pixels, the two extremes that
  // must still be drawn.
  canvas.Pixels(0, 0) = 0x0A0000;
  canvas.Pixels(4, 3) = 0xFF0000;
  // Each point lies one step outside a different edge: left, top, right and bottom. These writes
  // must be dropped, not moved to the nearest pixel inside.
  for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {5, 0}, {0, 4}}) {
    canvas.Pixels(x, y) = 0x123456;
  }
  using Write = FakeWidgetSet::Form::Write;
  // Writes arrive in the form's coordinates. With the box at (9, 8), pixel (4, 3) lands at 9 + 4 =
  // 13 and 8 + 3 = 11.
  EXPECT_EQ(widgets.forms[0]->writes,
            (std::vector<Write>{{9, 8, 0x0A0000}, {13, 11, 0xFF0000}}));
  // Each names the paint box's rectangle, for the widget set to clip to.
  EXPECT_EQ(widgets.forms[0]->areas,
            std::vector<platform::Bounds>(2, {9, 8, 5, 4}));
}

TEST_F(FormTest, RunShowsFocusesAndEndsWhenTheMainFormCloses) {
  widgets.resources["TTESTFORM"] = kLayout;
  application.CreateForm(form);
  FakeWidgetSet::Form& native = *widgets.forms[0];
  // A click, then a close request, then a click that must never run.
  widgets.queue.push_back([&] { native.buttons[0]->events->Clicked(); });
  widgets.queue.push_back([&] { native.events->CloseRequested(); });
  widgets.queue.push_back([&] { native.buttons[0]->events->Clicked(); });
  application.Run();
  EXPECT_TRUE(native.shown);
  EXPECT_TRUE(native.buttons[0]->focused);
  EXPECT_EQ(form->clicks.size(), 1u);
  // Three functions were queued and Run took two. The one left is the click behind the close
  // request.
  EXPECT_EQ(widgets.queue.size(), 1u);
}

// A program's own OnClose and OnDestroy run first, and closing or freeing
// the main form still ends the program.
TEST_F(FormTest, TheProgramsOwnHandlersRunFirstAndTheMainFormStillEnds) {
  widgets.resources["TTESTFORM"] = kLayout;
  application.CreateForm(form);
  FakeWidgetSet::Form& native = *widgets.forms[0];
  std::vector<std::string> heard;
  form->OnClose = [&](platform::TObject* sender) {
    // EXPECT does not stop the handler, so the line below still logs the call when the sender is
    // wrong.
    EXPECT_EQ(sender, form);
    // The text records the order: "close" means the application had not yet been terminated when
    // this handler ran, "close after" that it had.
    heard.push_back(application.Terminated() ? "close after" : "close");
  };
  form->OnDestroy = [&](platform::TObject* sender) {
    EXPECT_EQ(sender, form);
    // In the same way, "destroy" means the application still had its main form when this handler
    // ran.
    heard.push_back(application.MainForm() ? "destroy" : "destroy after");
  };
  widgets.queue.push_back([&] { native.events->CloseRequested(); });
  widgets.queue.push_back([&] { native.buttons[0]->events->Clicked(); });
  application.Run();
  EXPECT_EQ(widgets.queue.size(), 1u) << "the close did not end the program";
  EXPECT_TRUE(form->clicks.empty());

  delete form;
  EXPECT_EQ(heard, (std::vector<std::string>{"close", "destroy"}));
  // Deleting the form cleared this variable, because it is the one that was handed to CreateForm.
  EXPECT_EQ(form, nullptr);
  EXPECT_EQ(application.MainForm(), nullptr);
}

TEST_F(FormTest, RunEndsWhenTheDesktopSessionEnds) {
  widgets.resources["TTESTFORM"] = kLayout;
  application.CreateForm(form);
  FakeWidgetSet::Form& native = *widgets.forms[0];
  // A null entry makes the fake end the session. Run takes it and returns, so the click behind it
  // stays in the queue and one entry is left.
  widgets.queue.push_back(nullptr);
  widgets.queue.push_back([&] { native.buttons[0]->events->Clicked(); });
  application.Run();
  EXPECT_EQ(widgets.queue.size(), 1u);
  EXPECT_TRUE(form->clicks.empty());
}

TEST_F(FormTest, AnErrorIsReportedOnStderrAndInABoxUnderTheTitle) {
  // Capturing has to start before the error is shown. GetCapturedStderr below ends it and returns
  // the text.
  testing::internal::CaptureStderr();
  application.ShowException(std::runtime_error("it broke"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "it broke\n");
  // The box's entry carries the title in front, "fake: it broke", while stderr gets the bare
  // message and a line break.
  EXPECT_EQ(widgets.errors_shown, std::vector<std::string>{"fake: it broke"});
}

TEST_F(FormTest, InitializeLoadsTheApplicationIcon) {
  application.Initialize();
  EXPECT_EQ(widgets.icons_loaded, std::vector<std::string>{"MAINICON"});
}

TEST_F(FormTest, MissingLayoutIsTheResourceError) {
  // A value that is not null, and is never dereferenced, so that the null check below proves
  // CreateForm cleared the variable. Starting from null, the check would pass even if CreateForm
  // had left it alone.
  form = reinterpret_cast<TTestForm*>(1);
  try {
    application.CreateForm(form);
    FAIL() << "no error";
  } catch (const platform::EResNotFound& e) {
    EXPECT_STREQ(e.what(),
                 "Form resource TTestForm not found. For resourceless forms "
                 "CreateNew constructor must be used. See the global variable "
                 "RequireDerivedFormResource.");
  }
  EXPECT_EQ(form, nullptr);
  EXPECT_EQ(application.MainForm(), nullptr);
  // The form that failed must not stay among the application's components, nor leave a native
  // window behind.
  EXPECT_EQ(application.ComponentCount(), 0);
  EXPECT_TRUE(widgets.forms.empty());
}

TEST_F(FormTest, WithoutTheRequirementAMissingLayoutGivesAnEmptyForm) {
  // Overrides what SetUp chose. No layout is stored, so this setting alone decides between the
  // error and an empty form.
  platform::RequireDerivedFormResource = false;
  application.CreateForm(form);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->ComponentCount(), 0);
  EXPECT_EQ(form->Go, nullptr);
  // Even without a layout the form gets its native window.
  EXPECT_EQ(widgets.forms.size(), 1u);
}

TEST_F(FormTest, UnknownNamesAreErrorsThatNameThem) {
  // Each case swaps one fragment of kLayout for a faulty one and expects the full message,
  // including the line where the fault now stands.
  const struct {
    const char* from;
    const char* to;
    const char* message;
  } cases[] = {
      {"Area: TPaintBox", "Area: TPaintBux",
       "layout TTESTFORM, line 7: unknown class TPaintBux"},
      {"Caption = 'Go'", "Captoin = 'Go'",
       "layout TTESTFORM, line 18: TButton has no property Captoin"},
      {"object Go:", "object Stop:",
       "layout TTESTFORM, line 13: TTestForm has no field Stop"},
      {"OnClick = GoClick", "OnClick = GoClik",
       "layout TTESTFORM, line 19: TTestForm has no method GoClik"},
      {"OnClick = GoClick", "OnClick = 'GoClick'",
       "layout TTESTFORM, line 19: OnClick takes a method name"},
      {"Caption = 'Go'", "Caption = 5",
       "layout TTESTFORM, line 18: Caption takes a quoted string"},
      {"Width = 5", "Width = 'wide'",
       "layout TTESTFORM, line 10: Width takes a number"},
      {"Width = 5", "Width = -5",
       "layout TTESTFORM, line 10: Width must not be negative"},
      // Past what a window system takes, and where Left plus an offset
      // would overflow.
      {"Width = 5", "Width = 32768",
       "layout TTESTFORM, line 10: Width must be at most 32767"},
      {"Left = 366", "Left = 2147483600",
       "layout TTESTFORM, line 2: Left must be from -32768 to 32767"},
      {"Top = 8", "Top = -32769",
       "layout TTESTFORM, line 9: Top must be from -32768 to 32767"},
      {"Go: TButton", "Area: TButton",
       "layout TTESTFORM, line 13: the name Area is used twice"},
      {"Area: TPaintBox", "Go: TPaintBox",
       "layout TTESTFORM, line 7: the field Go of TTestForm cannot hold a "
       "TPaintBox"},
      {"TestForm: TTestForm", "TestForm: TOtherForm",
       "layout TTESTFORM, line 1: the layout is for TOtherForm, not "
       "TTestForm"},
      {"    Left = 9\n", "    object Inner: TButton\n    end\n",
       "layout TTESTFORM, line 8: TPaintBox cannot hold other objects"},
  };
  for (const auto& c : cases) {
    std::string layout = kLayout;
    const auto at = layout.find(c.from);
    // A fragment that is no longer in kLayout stops the test, since replace would throw for a
    // position past the end.
    ASSERT_NE(at, std::string::npos) << c.from;
    layout.replace(at, std::string(c.from).size(), c.to);
    widgets.resources["TTESTFORM"] = layout;
    form = nullptr;
    try {
      application.CreateForm(form);
      ADD_FAILURE() << "no error for " << c.to;
    } catch (const platform::Exception& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(form, nullptr);
    // One application serves all the cases, so a form left over from one would show up here and in
    // those after it.
    EXPECT_EQ(application.ComponentCount(), 0) << "a failed form leaked";
  }
}

TEST_F(FormTest, TakesBoundsAtTheEndsOfTheirRanges) {
  std::string layout = kLayout;
  // The counts 8, 9, 7 and 10 are the lengths of the fragments searched for. A wrong count would
  // leave a stray digit or eat the line break.
  layout.replace(layout.find("Left = 9"), 8, "Left = -32768");
  layout.replace(layout.find("Width = 5"), 9, "Width = 32767");
  layout.replace(layout.find("Top = 8"), 7, "Top = 32767");
  layout.replace(layout.find("Height = 4"), 10, "Height = 0");
  widgets.resources["TTESTFORM"] = layout;
  application.CreateForm(form);
  // Bounds are written left, top, width, height. A height of 0 is accepted; only negative sizes
  // are refused.
  EXPECT_EQ(form->Area->BoundsRect(),
            (platform::Bounds{-32768, 32767, 32767, 0}));
}

// Counts the lives of components to show what the owner frees, and when.
struct Probe : platform::TComponent {
  Probe(platform::TComponent* owner, std::vector<int>& log, int id)
      : TComponent(owner), log_(log), id_(id) {}
  // A derived destructor's body runs before its base class's destructor. A probe therefore logs
  // its own id before TComponent frees what the probe owns.
  ~Probe() override { log_.push_back(id_); }
  std::vector<int>& log_;
  int id_;
};

TEST(Ownership, OwnerFreesWhatItOwnsNewestFirst) {
  std::vector<int> freed;
  {
    platform::TComponent owner(nullptr);
    auto* first = new Probe(&owner, freed, 1);
    new Probe(first, freed, 11);  // owned by the first
    new Probe(&owner, freed, 2);
    auto* third = new Probe(&owner, freed, 3);
    delete third;  // freed early: the owner forgets it
    EXPECT_EQ(owner.ComponentCount(), 2);
    EXPECT_EQ(freed, std::vector<int>{3});
  }
  // After the early 3, the owner frees 2 and then 1, newest first. Probe 1 logs itself and then
  // frees 11, which it owns, so 11 comes last.
  EXPECT_EQ(freed, (std::vector<int>{3, 2, 1, 11}));
}

TEST_F(FormTest, ControlsGoBeforeTheirNativeWindow) {
  widgets.resources["TTESTFORM"] = kLayout;
  application.CreateForm(form);
  delete form;  // as the application does at exit
  EXPECT_TRUE(widgets.forms.empty());
  // Counted by the fake: a native button still alive when its window went would make this more
  // than zero.
  EXPECT_EQ(widgets.buttons_outliving_their_form, 0);
  EXPECT_EQ(application.ComponentCount(), 0);
}

TEST_F(FormTest, APaintBoxDrawsOnTheWindowOfItsParentAsItIsNow) {
  widgets.resources["TTESTFORM"] = kLayout;
  application.CreateForm(form);
  TTestForm* second = nullptr;
  application.CreateForm(second);
  form->Area->Canvas().Pixels(0, 0) = 0x0A0000;
  // Changes the parent only. The first form remains the owner, which is why the box survives the
  // deletion of the second form below.
  form->Area->SetParent(second);
  EXPECT_EQ(form->ControlCount(), 1);
  ASSERT_EQ(second->ControlCount(), 3);  // its own two, then this one
  EXPECT_EQ(second->Controls(2), form->Area);
  form->Area->Canvas().Pixels(1, 2) = 0x0B0000;
  using Write = FakeWidgetSet::Form::Write;
  EXPECT_EQ(widgets.forms[0]->writes, (std::vector<Write>{{9, 8, 0x0A0000}}));
  // The box keeps its bounds in the new parent, so pixel (1, 2) lands at 9 + 1 = 10 and 8 + 2 =
  // 10, on the second window.
  EXPECT_EQ(widgets.forms[1]->writes, (std::vector<Write>{{10, 10, 0x0B0000}}));
  delete second;  // before the local that refers to it goes
  // Owned by the first form still, it outlives the second without a parent.
  EXPECT_EQ(form->Area->Parent(), nullptr);
  form->Area->Canvas().Pixels(1, 2) = 0x0A0000;  // nowhere to draw
}

TEST_F(FormTest, APaintBoxMovedOrResizedDrawsAndClipsWhereItIsNow) {
  widgets.resources["TTESTFORM"] = kLayout;
  application.CreateForm(form);
  // The same canvas reference is used throughout, so it has to read the box's bounds at each write
  // and not keep those it started with.
  auto& canvas = form->Area->Canvas();
  canvas.Pixels(4, 3) = 0x010000;
  form->Area->SetBounds({20, 30, 2, 2});
  canvas.Pixels(1, 1) = 0x020000;
  canvas.Pixels(4, 3) = 0x030000;  // inside the old size, not the new
  form->Area->SetBounds({40, 50, 8, 6});
  canvas.Pixels(7, 5) = 0x040000;  // inside the new size only
  // SetBounds takes a negative width without an error, unlike the layout reader's caller, which
  // refuses one. The box then simply contains no pixels.
  form->Area->SetBounds({0, 0, -3, 2});
  canvas.Pixels(0, 0) = 0x050000;  // no width: nothing is inside
  using Write = FakeWidgetSet::Form::Write;
  EXPECT_EQ(widgets.forms[0]->writes,
            (std::vector<Write>{
                {13, 11, 0x010000}, {21, 31, 0x020000}, {47, 55, 0x040000}}));
  // Three areas for five writes: a write that falls outside the box reaches the widget set neither
  // as a pixel nor as an area.
  EXPECT_EQ(widgets.forms[0]->areas,
            (std::vector<platform::Bounds>{
                {9, 8, 5, 4}, {20, 30, 2, 2}, {40, 50, 8, 6}}));
}

TEST_F(FormTest, ASecondLoadIsRefusedAndKeepsTheWindow) {
  widgets.resources["TTESTFORM"] = kLayout;
  application.CreateForm(form);
  try {
    // Calls the loader directly, because CreateForm would build a new form instead of loading this
    // one again.
    platform::LoadForm(*form, widgets);
    FAIL() << "no error";
  } catch (const platform::Exception& e) {
    EXPECT_STREQ(e.what(), "form TTestForm is loaded already");
  }
  ASSERT_EQ(widgets.forms.size(), 1u);
  // The refusal comes before anything is changed: the same window, and still two components, not
  // four.
  EXPECT_EQ(form->NativeWindow(), widgets.forms[0]);
  EXPECT_EQ(form->ComponentCount(), 2);
}

TEST_F(FormTest, TheReferenceIsClearedWhenTheFormIsFreed) {
  widgets.resources["TTESTFORM"] = kLayout;
  application.CreateForm(form);
  ASSERT_EQ(application.MainForm(), form);
  delete form;
  EXPECT_EQ(form, nullptr);
  // The main form gone, the application ends instead of waiting for it.
  EXPECT_EQ(application.MainForm(), nullptr);
  // The widget set must forget the window as well, or it would keep pointing at one that is gone.
  EXPECT_EQ(widgets.main_form, nullptr);
  EXPECT_TRUE(application.Terminated());
}

TEST_F(FormTest, ClosingAFormOtherThanTheMainOneGoesOn) {
  widgets.resources["TTESTFORM"] = kLayout;
  application.CreateForm(form);
  TTestForm* second = nullptr;
  application.CreateForm(second);
  EXPECT_EQ(widgets.main_form, widgets.forms[0]) << "the first stays main";
  // Both forms have the same class and layout, so only being the main form can make the difference
  // between the two closes.
  second->Close();
  EXPECT_FALSE(application.Terminated());
  form->Close();
  EXPECT_TRUE(application.Terminated());
  delete second;
}

}  // namespace
