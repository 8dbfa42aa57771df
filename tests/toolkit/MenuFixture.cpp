/*
 * Builds the menu tree for the menu tests and drives it with pointer events. Items made with
 * Record as callback report back through their closure, the fixture itself, which logs name,
 * reason and whether the panes were down. BuildBar must run before a test uses the widget
 * pointers, and SetUp does not call it.
 */
#include "toolkit/MenuFixture.h"

#include <string.h>

#include "toolkit/Private.h"

namespace xytest {

void GuiMenuTest::SetUp()
{
  GuiFixedFontTest::SetUp();
  // A fatal failure in the base only returns from the base's SetUp, so it has to be asked for
  // here.
  if (HasFatalFailure())
    return;
  MovePointer(250, 190);
}

void GuiMenuTest::TearDown()
{
  // The menus go before the base tears down what they were built on.
  XyMenuBar_Free(root);
  root = nullptr;
  GuiFixedFontTest::TearDown();
}

void GuiMenuTest::Record(XyWidget *w, void *closure, void *callData)
{
  auto *self = static_cast<GuiMenuTest *>(closure);
  const char *name = w->Object.Name && *w->Object.Name ? w->Object.Name : "?";
  self->activated.push_back(name);
  // The callback data is read as starting with a 32-bit reason; without data 0 is logged, keeping
  // the vectors in step.
  self->reasons.push_back(callData ? *(int32_t *)callData : 0);
  bool down = true;
  for (XyMenuBar *m : {self->file, self->edit, self->view, self->recent}) {
    if (!m || !m->Pane || !XyX_Window(m->Pane->Parent))
      continue;
    // Asked on the test's own connection: what the server shows.
    XWindowAttributes attributes{};
    XGetWindowAttributes(self->display, XyX_Window(m->Pane->Parent), &attributes);
    // One pane that is still up, for the toolkit or on the server, makes the result false for
    // good.
    down = down && !Up(m) && attributes.map_state == IsUnmapped;
  }
  self->panesDownAtActivation.push_back(down);
}

void GuiMenuTest::BuildBar()
{
  root = XyMenuBar_New("bar", box, 0, fonts);
  ASSERT_NE(root, nullptr);
  file = XyMenu_New(root, "File", 'F', 0, 0);
  edit = XyMenu_New(root, "Edit", 'E', 0, 0);
  view = XyMenu_New(root, "View", 'V', 0, 0);
  auto push = [&](XyMenuBar *node, const char *name) {
    XyWidget *w = XyMenu_PushButtonNew(node, name, 0, nullptr, nullptr, 0, Record, this);
    // Items of the tests are told apart by name.
    free(w->Object.Name);
    // The old name was released with free, so its replacement comes from malloc too, through
    // strdup.
    w->Object.Name = strdup(name);
    return w;
  };
  open = push(file, "Open");
  save = push(file, "Save");
  XyMenu_SeparatorNew(file);
  wrap = XyMenu_ToggleButtonNew(file, "Wrap", 0, 'W', nullptr, nullptr, 0, Record, this);
  recent = XyMenu_New(file, "Recent", 'R', 0, 0);
  first = push(recent, "First");
  second = push(recent, "Second");
  XyMenu_LabelNew(edit, "Clipboard");
  cut = push(edit, "Cut");
  copy = push(edit, "Copy");
  zoom = push(view, "Zoom");
  XyWidget_Manage(root->Pane);
  Show();
  Drain();
}

void GuiMenuTest::Centre(XyWidget *w, int *x, int *y)
{
  int32_t rx = 0, ry = 0;
  Xy_TranslateCoords(w, 0, 0, &rx, &ry);
  *x = rx + (int)w->Width / 2;
  *y = ry + (int)w->Height / 2;
}

void GuiMenuTest::MoveTo(XyWidget *w)
{
  int x, y;
  Centre(w, &x, &y);
  MovePointer(x, y);
}

void GuiMenuTest::Click(unsigned button)
{
  PressButton(button, true);
  PressButton(button, false);
}

bool GuiMenuTest::Up(XyMenuBar *node)
{
  // Reads the toolkit's own flag, which says nothing about the server's map state; Record checks
  // both.
  return node->Pane && node->Pane->Parent && ((XyShellWidget *)node->Pane->Parent)->Shell.PoppedUp;
}

bool GuiMenuTest::Armed(XyWidget *w)
{
  // The class decides which part the cast may read; other widgets count as not armed.
  if (XyIsSubclass(w, XyPushButton_class))
    return ((XyPushButtonWidget *)w)->PushButton.State & XYBUTTON_ARMED;
  if (XyIsSubclass(w, XyToggleButton_class))
    return ((XyToggleButtonWidget *)w)->Toggle.State & XYBUTTON_ARMED;
  return false;
}

bool GuiMenuTest::Highlighted(XyWidget *w)
{
  XyCascadeButtonPart *b = _XyCascadeButton_Part(w);
  return b && b->Highlighted;
}

} // namespace xytest
