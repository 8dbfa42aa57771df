// Deferred widgets and tool-bar items, the scaled-image cache, image
// holders, reparented shells, the standard button arguments and the
// progress indicator, with the stand-in label, scale and push button.
#include <gtest/gtest.h>

#include <math.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "toolkit/Fixtures.h"
#include "toolkit/GuiFixture.h"
#include "xy.h"
#include "yimage/Copy.h"
#include "yimage/PixelBuffer.h"

using namespace xytest;

namespace guiwidgetservices_test {

// A va_list can only be started inside a variadic function, so this wrapper builds one for the
// call. The progress test uses it to pass a null format with nothing behind it.
void SetMessageVa(XyProgressIndicator *progress, const char *format, ...)
{
  va_list args;
  va_start(args, format);
  XyProgressIndicator_SetMessageVa(progress, format, args);
  va_end(args);
}

// Gives each test a 300 by 60 shell with a managed bar inside it, the parent for realised tool-bar
// items. Push-button records made through Button() belong to the fixture and are freed in
// TearDown.
class GuiWidgetServices : public GuiAppTest {
protected:
  XyWidget *shell = nullptr, *bar = nullptr;
  // Records that TearDown frees. A test that frees one itself must take it out of here first, or
  // it would be freed twice.
  std::vector<XyDWidget *> items;
  GuiWidgetServices() : GuiAppTest("GuiWidgetServices") {}
  void SetUp() override
  {
    GuiAppTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so it has to be checked here
    // before app and xy are used.
    if (HasFatalFailure())
      return;
    XyArg args[] = {{XyN(SizeX), 300}, {XyN(SizeY), 60}};
    shell = XyAppShell_New(app, "shell", "Shell", XyApplicationShellWidget_class, xy, args, 2);
    shells.push_back(shell);
    bar = XyWidget_ManagedNew("bar", &RootClass.Core, shell, args, 2);
  }
  void TearDown() override
  {
    // Records go before the base tears down the rest, because freeing a realised record also
    // destroys its widget in the bar.
    for (XyDWidget *item : items)
      XyDWidget_Free(item);
    // The hook is a global that one test points at its own lambda; clearing it keeps later tests
    // from calling that lambda.
    Xy_ItemAddFunction = nullptr;
    GuiAppTest::TearDown();
  }
  XyDPushButton *Button(const char *name, YpImage *image, YpImage *active, YpImage *arm,
                        int32_t blend = -1)
  {
    // The null parent means no composite will free this record, so it has to be listed in items
    // below.
    auto *b = (XyDPushButton *)_XyDeferredWidget_New(name, &XyDPushButton_class, nullptr);
    b->Tip = strdup("tip");
    b->Image = image, b->ActiveImage = active, b->ArmImage = arm;
    for (YpImage *held : {image, active, arm}) // the record keeps what it holds
      if (held)
        held->Header.RefCnt++;
    b->ImageBlendMode = blend;
    items.push_back(&b->Head);
    return b;
  }
  // The casts in these accessors are unchecked: the caller must pass a widget of the matching
  // class.
  static XyScalePart &Part(XyWidget *w) { return ((XyScaleWidget *)w)->Scale; }
  // The title the scale shows, as 8-bit text (null without one).
  static std::string Title(XyWidget *w)
  {
    // The converted text is a heap string owned by the caller. Null and empty text both come back
    // as "", so a comparison with "" cannot tell them apart.
    char *text = XyString_BinaryGetString8(&((XyScaleWidget *)w)->Label.Contents.String, nullptr);
    std::string title = text ? text : "";
    free(text);
    return title;
  }
  static XyPrimitivePart &Primitive(XyWidget *w) { return ((XyPrimitiveWidget *)w)->Primitive; }
  static XyLabelContents &Contents(XyWidget *w) { return ((XyPushButtonWidget *)w)->Label.Contents; }
  // Names of the bar's children in the order of its child array, so a comparison checks position
  // as well as presence.
  std::vector<std::string> Children()
  {
    std::vector<std::string> names;
    XyCompositePart *c = &((XyCompositeWidget *)bar)->Composite;
    for (int64_t i = 0; i < c->NumChildren; i++)
      names.push_back(Name(c->Children[i]));
    return names;
  }
};

TEST_F(GuiWidgetServices, ToolBarItems)
{
  YpImage *arm = YpImage_New(16, 16, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  arm->Header.RefCnt++; // the test's own hold: the button keeps one too
  XyDPushButton *text = Button("Text", nullptr, nullptr, nullptr);
  // Only the arm image is given, to show that it alone is enough to make an image button. The 3 is
  // a blend mode that has to reach the widget unchanged.
  XyDPushButton *image = Button("Image", nullptr, nullptr, arm, 3);
  int32_t width = 0, height = 0;
  // The null third argument names no sibling, so the button simply becomes the bar's first child.
  XyWidget *textButton = Xy_ToolBarItemRealize(bar, &text->Head, nullptr, nullptr, nullptr);
  ASSERT_NE(textButton, nullptr);
  EXPECT_EQ(text->Head.Widget, textButton);
  EXPECT_EQ(Primitive(textButton).MarginLeft, 3);
  EXPECT_EQ(Primitive(textButton).MarginRight, 4);
  EXPECT_EQ(Contents(textButton).LabelType, 0);
  EXPECT_EQ(Name(textButton), "Text");
  EXPECT_NE(XyWidgetGetBase(textButton)->TipString, nullptr);

  // Passing textButton asks for a place in front of it, and the two addresses are handed on for
  // the image size.
  XyWidget *imageButton = Xy_ToolBarItemRealize(bar, &image->Head, textButton, &width, &height);
  ASSERT_NE(imageButton, nullptr);
  EXPECT_EQ(Contents(imageButton).LabelType, 1);
  EXPECT_EQ(((XyPushButtonWidget *)imageButton)->PushButton.ArmImage, arm);
  // The arm image is not copied into the label image, although the label type is already the image
  // one.
  EXPECT_EQ(Contents(imageButton).LabelImage, nullptr);
  EXPECT_EQ(Contents(imageButton).ImageBlendMode, 3);
  // Addresses are compared, not values: the widget keeps the caller's pointer.
  EXPECT_EQ(Contents(imageButton).ImageSizeXPtr, &width);
  EXPECT_EQ(Primitive(imageButton).MarginLeft, 0);
  EXPECT_EQ(XyWidgetGetBase(imageButton)->Head.ShadowThickness, 0u);
  // Made last, moved in front of the text button.
  EXPECT_EQ(Children(), (std::vector<std::string>{"Image", "Text"}));

  // The button's activation reaches the record's callback.
  static XyWidget *activated;
  // The callback is a plain function pointer, so its lambda cannot capture and reports through a
  // static. A static outlives a run of the test, hence the reset.
  activated = nullptr;
  text->Callback = [](XyWidget *w, void *, void *) { activated = w; };
  XtCallCallbacks(textButton, XyN(ActivateCallback), nullptr);
  EXPECT_EQ(activated, textButton);

  // A toggle record yields no widget here: the result is null and, as the later count of 2 shows,
  // no child is left behind.
  XyDWidget *toggle = _XyDeferredWidget_New("Toggle", &XyDToggleButton_class, nullptr);
  items.push_back(toggle);
  EXPECT_EQ(Xy_ToolBarItemRealize(bar, toggle, nullptr, nullptr, nullptr), nullptr);
  static int32_t *asked;
  // A custom record leaves the creation to its callback. This one returns null, which becomes the
  // result, and notes the width pointer to show that it is passed through as given.
  XyDWidget *custom = Xy_AddCustomWidget(app, "Tool->Custom", "Custom",
                                         [](XyWidget *, void *, void *, int32_t *w, int32_t *) {
                                           asked = w;
                                           return (XyWidget *)nullptr;
                                         });
  items.push_back(custom);
  EXPECT_EQ(Xy_ToolBarItemRealize(bar, custom, nullptr, &width, nullptr), nullptr);
  EXPECT_EQ(asked, &width);
  EXPECT_EQ(Children().size(), 2u);

  // Freeing a realised record destroys its button.
  XyDWidget_Free(&text->Head);
  // The text record was made first, so it is the first entry; dropping it leaves TearDown only the
  // records that still exist.
  items.erase(items.begin());
  EXPECT_EQ(Children(), (std::vector<std::string>{"Image"}));
  // Gives up the test's own hold; the image record still has the one taken in Button().
  _Y_Delete(&arm->Header);
}

TEST_F(GuiWidgetServices, DescriptorsAndTheApplicationsList)
{
  static std::vector<XyDWidget *> added;
  added.clear();
  Xy_ItemAddFunction = [](XyDWidget *item) { added.push_back(item); };
  // XyDWidget_Free is given no application, so the records are registered with the global one if
  // it is set, and the counts are read from that same object.
  XyApp *global = Xy_App ? Xy_App : app;
  // These three stay out of items because the test frees the menu itself, and its children go with
  // it.
  XyDWidget *menu = _XyDeferredWidget_New("Menu", &_XyDComposite_class, nullptr);
  XyDWidget *a = _XyDeferredWidget_New("A", &XyDPushButton_class, menu);
  XyDWidget *b = _XyDeferredWidget_New("B", &XyDSeparator_class, menu);
  // Fatal on failure, since the next line indexes the second child.
  ASSERT_EQ(menu->Children_Count, 2);
  EXPECT_EQ(menu->Children[1], b);
  for (XyDWidget *item : {menu, a, b})
    _XyDeferredWidget_Register(global, item);
  // A null record is ignored: both the hook's list and the count stay at three.
  _XyDeferredWidget_Register(global, nullptr);
  EXPECT_EQ(added, (std::vector<XyDWidget *>{menu, a, b}));
  EXPECT_EQ(global->DeferredWidgets_Count, 3);
  // The composite takes its children with it, each leaving the list.
  XyDWidget_Free(menu);
  EXPECT_EQ(global->DeferredWidgets_Count, 0);
  EXPECT_EQ(_XyDeferredWidget_New("none", nullptr, nullptr), nullptr);
}

TEST_F(GuiWidgetServices, ScaledImagesAreCached)
{
  YpImage *image = YpImage_New(40, 20, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  // With a last argument of 0 the call only looks up, so an empty cache gives null; with 1 it
  // makes and stores the missing size.
  EXPECT_EQ(Xy_ScaledImageFind(image, 20, 10, 0), nullptr);
  YpImage *half = Xy_ScaledImageFind(image, 20, 10, 1);
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->Width, 20);
  // A height of 0 is derived from the width: 20 * 20 / 40 = 10, which is the entry already stored,
  // so even a pure lookup finds it.
  EXPECT_EQ(Xy_ScaledImageFind(image, 20, 0, 0), half); // the height follows the aspect
  YpImage *quarter = Xy_ScaledImageFind(image, 10, 5, 1);
  // Each size has its own entry, and asking again for 10 by 5 returns the stored image instead of
  // a second copy.
  EXPECT_NE(quarter, half);
  EXPECT_EQ(Xy_ScaledImageFind(image, 10, 5, 1), quarter);
  _Y_Delete(&image->Header);
  _XyScaledImages_Free();
}

TEST_F(GuiWidgetServices, ImageHolders)
{
  YpImage *a = YpImage_New(8, 8, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  YpImage *b = YpImage_New(8, 8, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  YpImage *c = YpImage_New(4, 8, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  // These holds keep the images alive while the holders below take and drop theirs.
  for (YpImage *i : {a, b, c})
    i->Header.RefCnt++; // the test's own
  // The widget holds one reference of the image its holder names; SetValues
  // compares the old record's holder with the new record's copy of it.
  struct Case {
    const char *what;
    YpImage *before, *after;
    // Run after the old holder has recorded the image's state, so that the check has a difference
    // to find in the same image.
    void (*change)(YpImage *);
    int result;
  } cases[] = {
      {"nothing", nullptr, nullptr, nullptr, 0},
      {"same image", a, a, nullptr, 0},
      {"same image, new pixels", a, a, [](YpImage *i) { i->PixelBuffers[0]->ChangeCounter++; }, 1},
      {"same image, new size", c, c, [](YpImage *i) { YpImage_Resize(i, 5, 8, 1); }, 5},
      {"cleared", a, nullptr, nullptr, 5},
      {"first image", nullptr, b, nullptr, 5},
      {"another of the same size", b, a, nullptr, 1},
      {"another of another size", b, c, nullptr, 5},
  };
  // The expected result is 0 for no change, 1 when only the pixels differ and 5 when the size
  // differs or an image appears or goes. Rows share the images, so order counts: c is resized to 5
  // by 8 in the fourth row, and the last row still sees a size other than b's 8 by 8.
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    // The braces set the image and zero the rest; the init call then records its state and takes
    // the holder's reference.
    XyImageHolder old = {k.before};
    _XyImage_Init(&old);
    // As in SetValues, the new holder starts as a plain copy and only its image is replaced, so at
    // this point both share a single reference.
    XyImageHolder now = old;
    now.Image = k.after;
    if (k.change)
      k.change(k.after);
    // Counted after the init, so the count for the previous image includes the old holder's
    // reference. The check must move it: one more on the new image, one fewer on the previous one.
    int refs = k.after ? k.after->Header.RefCnt : 0;
    int beforeRefs = k.before ? k.before->Header.RefCnt : 0;
    EXPECT_EQ(_XyImage_ChangeCheck(&old, &now), k.result);
    if (k.after) {
      // The check also brings the new holder's size and ID up to date, even when it reports no
      // change.
      EXPECT_EQ(now.Width, k.after->Width);
      EXPECT_EQ(now.ID, k.after->ID);
    }
    if (k.before != k.after) {
      if (k.after) {
        EXPECT_EQ(k.after->Header.RefCnt, refs + 1);
      }
      if (k.before) {
        EXPECT_EQ(k.before->Header.RefCnt, beforeRefs - 1);
      }
    }
    // Only the new holder is freed, because the one reference now belongs to it; freeing the old
    // one too would drop a reference twice.
    _XyImage_Free(&now);
  }
  for (YpImage *i : {a, b, c})
    _Y_Delete(&i->Header);
}

TEST_F(GuiWidgetServices, ArgumentsAndReparenting)
{
  XyArg args[16];
  // Starting at 1 shows that arguments are appended: eight go into slots 1 to 8, slot 0 is left
  // alone and the count ends at 9.
  int count = 1;
  XyStdSetPushButtonArgs(1, 2, 3, 4, args, &count);
  EXPECT_EQ(count, 9);
  EXPECT_EQ(args[1].Name, XyN(ShadowThickness));
  EXPECT_EQ(args[5].Value, 4u);
  EXPECT_EQ(args[8].Name, XyN(ResizableY));
  // An assignment yields an lvalue in C++, so this resets the count and passes its address in one
  // expression.
  XyStdSetToggleButtonArgs(5, 6, 7, 8, args, &(count = 0));
  EXPECT_EQ(args[2].Value, 5u);
  // Two entries from the first list come before three from the second, so merged[2] is args[4] and
  // merged[4] is args[6]. The result is a new heap array that the caller frees.
  XyArg *merged = Xy_MergeArgLists(args, 2, args + 4, 3);
  EXPECT_EQ(merged[2].Name, args[4].Name);
  EXPECT_EQ(merged[4].Name, args[6].Name);
  free(merged);

  XyWidget *dialog = XyPopupShell_New("dialog", XyTransientShellWidget_class, bar, nullptr, 0);
  XyWidget *other = XyPopupShell_New("other", XyTransientShellWidget_class, bar, nullptr, 0);
  // Both widgets already have the parent asked for, and that is answered with -71 for a shell and
  // a plain widget alike.
  EXPECT_EQ(XyWidget_Reparent(dialog, bar), -71);
  std::string out = Printed([&] { EXPECT_EQ(XyWidget_Reparent(bar, shell), -71); });
  // Before realisation the result is -10, yet the move in the widget tree has taken place: parent
  // and popup list both show it.
  EXPECT_EQ(XyWidget_Reparent(dialog, other), -10);
  EXPECT_EQ(dialog->Parent, other);
  EXPECT_EQ(other->NumPopups, 1u);
  XyWidget *button = XyWidget_ManagedNew("button", XyPushButton_class, bar, nullptr, 0);
  // The button sits in the bar, so this would be a real move; a widget that is no shell gets -42
  // and a printed message.
  out = Printed([&] { EXPECT_EQ(XyWidget_Reparent(button, shell), -42); });
  EXPECT_NE(out.find("Non-shells aren't supported yet"), std::string::npos);
  // With all three realised, the same kind of move returns 0 and the transient-for setting follows
  // the new parent.
  XyWidget_Realize(shell);
  XyWidget_Realize(dialog);
  XyWidget_Realize(other);
  EXPECT_EQ(XyWidget_Reparent(dialog, shell), 0);
  XyWidget *transientFor = nullptr;
  Xy_GetValuesVa(dialog, XyN(TransientFor), &transientFor, nullptr);
  EXPECT_EQ(transientFor, shell);

  Xy_SetMultiClickDelay_us(xy, 123456);
  EXPECT_EQ(Xy_GetMultiClickDelay_us(xy), 123456);
}

TEST_F(GuiWidgetServices, ProgressIndicator)
{
  XyProgressIndicator progress;
  // Argument values are integers, so the colour's address is passed through uintptr_t.
  XyArg args[] = {{XyN(BackgroundColorPtr), (uint64_t)(uintptr_t)&XyMenu_BackgroundRGBAiColor},
                  {XyN(BackgroundGradient), 1},
                  {XyN(ResizableX), 0}};
  XyProgressIndicator_Init(&progress, bar, args, 3);
  ASSERT_TRUE(progress.StatusLabel && progress.Scale && progress.StopButton);
  EXPECT_STREQ(Name(progress.Scale).c_str(), "ProgressScaleW");
  // Only the label is managed at first; the scale and the Stop button wait for a call to Set.
  EXPECT_TRUE(progress.StatusLabel->Managed);
  EXPECT_FALSE(progress.Scale->Managed);
  EXPECT_EQ(Part(progress.Scale).Maximum.I32, 1000);
  EXPECT_EQ(Primitive(progress.StopButton).MarginRight, 4);

  static int stops;
  stops = 0;
  // The closure is the address of weight, so each activation adds 3 to stops.
  auto stop = [](void *data, void *, void *) { stops += *(int *)data; };
  int weight = 3;
  struct Case {
    const char *what;
    XyProgressStopProc callback;
    float fraction;
    bool scale, button;
    int32_t value;
  } cases[] = {
      {"half with Stop", stop, 0.5f, true, true, 500},
      {"below zero", stop, -1, false, false, 500},
      {"done without callback", nullptr, 1.0f, true, false, 1000},
      {"not a number", stop, NAN, false, false, 1000},
      {"truncated", stop, 0.0019f, true, true, 1},
  };
  // The rows run in order on one indicator. The value is the fraction times 1000, cut down: 0.0019
  // gives 1.9 and so 1. A negative or NaN fraction hides both widgets and leaves the value of the
  // row before, 500 and then 1000. Without a callback the scale shows but the button does not.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    XyProgressIndicator_Set(&progress, c.callback, &weight, c.fraction);
    EXPECT_EQ((bool)progress.Scale->Managed, c.scale);
    EXPECT_EQ((bool)progress.StopButton->Managed, c.button);
    EXPECT_EQ(XyScale_GetValue(progress.Scale), c.value);
  }
  // The last row left its callback and closure in place, so one activation brings stops to 3.
  XtCallCallbacks(progress.StopButton, XyN(ActivateCallback), nullptr);
  EXPECT_EQ(stops, 3);
  // Clearing the callback must also disarm the button: a further activation leaves stops at 3.
  XyProgressIndicator_Set(&progress, nullptr, nullptr, -1);
  XtCallCallbacks(progress.StopButton, XyN(ActivateCallback), nullptr);
  EXPECT_EQ(stops, 3);

  XyProgressIndicator_SetMessage(&progress, "%d%% done", 40);
  EXPECT_EQ(Title(progress.Scale), "40% done");
  // A message that is too long is cut, not refused: of 5000 characters 4095 remain.
  std::string longer(5000, 'm');
  XyProgressIndicator_SetMessage(&progress, "%s", longer.c_str());
  EXPECT_EQ(Title(progress.Scale).size(), 4095u);
  // A null format clears the title instead of being formatted.
  SetMessageVa(&progress, nullptr);
  EXPECT_EQ(Title(progress.Scale), "");
}

} // namespace guiwidgetservices_test
