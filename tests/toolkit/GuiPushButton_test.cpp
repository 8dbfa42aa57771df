// Push buttons on the test's server: defaults their Init resolves, sizes,
// pointer presses made with XTest, faces read back, and the deferred push
// button with its forwarding callback.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <glob.h>

#include <string>
#include <vector>

#include "toolkit/Fixtures.h"
#include "toolkit/GuiFixture.h"
#include "xy.h"

using namespace xytest;

namespace guipushbutton_test {

// Serves all three callback lists of a button. With one shared vector as closure, the order of
// calls across the lists is recorded, not just their number.
void _Record(XyWidget *, void *closure, void *callData)
{
  static_cast<std::vector<int> *>(closure)->push_back(
      ((XyPushButtonCallbackData *)callData)->Reason);
}

// Argument values are 64-bit integers, so pointers travel in them as numbers; going through
// uintptr_t keeps the conversion unsigned whatever the pointer size.
uint64_t P(const void *p)
{
  return (uint64_t)(uintptr_t)p;
}

class GuiPushButton : public GuiFixedFontTest {
protected:
  std::vector<int> reasons;
  // The style is handed over by address, so it lives in the fixture and not in a test's argument
  // list.
  int32_t plain = XYSTYLE_PLAIN;

  GuiPushButton() : GuiFixedFontTest("GuiPushButton") {}
  // The default position goes in front, so a position from the caller comes after it in the list.
  // Callbacks are added once the widget exists, and every button of a test reports into the same
  // vector.
  XyWidget *Button(std::vector<XyArg> args, const char *name = "push")
  {
    args.insert(args.begin(), {{XyN(PositionX), 20}, {XyN(PositionY), 20}});
    XyWidget *b = Add(name, XyPushButton_class, std::move(args));
    for (const char *list : {XyN(ArmCallback), XyN(DisarmCallback), XyN(ActivateCallback)})
      XyAddCallback(b, list, _Record, &reasons);
    return b;
  }
  static XyPushButtonPart *Part(XyWidget *w) { return &((XyPushButtonWidget *)w)->PushButton; }
  static XyPrimitivePart *Primitive(XyWidget *w) { return &((XyPrimitiveWidget *)w)->Primitive; }
  // Works out an expected colour with the library's own gain function and turns it into a pixel,
  // so that comparisons happen at the screen's precision and not in 16-bit channels.
  uint32_t Gained(const YcRGBAiColor &c, float factor)
  {
    YcRGBAiColor out;
    Yc_GainRGBAi(&c, &out, factor);
    return Pixel(out);
  }
};

// Three values depend on the shadow when not given: corner radius, gap and blend layers. With a
// shadow they take the toolkit's defaults, without one they become 0.
TEST_F(GuiPushButton, InitResolvesUnsetValuesByTheShadow)
{
  // Expected defaults are read from the toolkit's globals, so the table holds when those are
  // configured differently. The last case gives 0 layers beside a default shadow: an explicit 0
  // must not be taken for unset and turned into 1.
  struct Case {
    const char *what;
    std::vector<XyArg> args;
    int16_t radius;
    uint32_t gap;
    int32_t layers;
  } cases[] = {
      {"default shadow", {}, (int16_t)Xy_ButtonCornerRadius, (uint32_t)Xy_ButtonGapWidth, 1},
      {"no shadow", {{XyN(ShadowThickness), 0}}, 0, 0, 0},
      {"given", {{XyN(CornerRadius), 3}, {XyN(GapWidth), 2}, {XyN(BlendLayersMax), 0}}, 3, 2, 0},
  };
  for (const Case &c : cases) {
    XyWidget *b = Button(c.args);
    EXPECT_EQ(b->CornerTopLeftRadius, c.radius) << c.what;
    EXPECT_EQ(b->CornerBottomRightRadius, c.radius) << c.what;
    EXPECT_EQ(Primitive(b)->GapWidth, c.gap) << c.what;
    // The highlight is the same in all three cases, as it does not follow the shadow.
    EXPECT_EQ(Primitive(b)->HighlightThickness, (uint32_t)Xy_ButtonHighlightThickness) << c.what;
    EXPECT_EQ(b->BlendLayersMax, c.layers) << c.what;
  }
}

// A background value given after creation re-derives the hover and arm
// colours that were not given.
TEST_F(GuiPushButton, NewBackgroundValueRecolours)
{
  XyWidget *b = Button({});
  YcRGBAiColor red = {40000, 8000, 8000, 65535};
  // The colour goes in by address, and the null ends the variable argument list.
  Xy_SetValuesVa(b, XyN(BackgroundColor), &red, nullptr);
  // Arm and hover colours come from the same new background, each by its own factor.
  EXPECT_EQ(Pixel(Part(b)->ArmColor.Value), Gained(red, XyArmColorFactor));
  EXPECT_EQ(Pixel(XyColor_GetRGBAi(&Primitive(b)->ActiveColor)), Gained(red, XyActiveColorFactor));
}

// The default-button frame d widens each side by d; the options sub-button
// is not part of the preferred width.
TEST_F(GuiPushButton, DefaultFrameAndOptionsWidth)
{
  // Without a label the text adds nothing, so differences in size come from the frame alone.
  XyWidget *bare = Button({{XyN(LabelType), XYLABEL_NOTHING}});
  XyWidget *ringed = Button({{XyN(LabelType), XYLABEL_NOTHING},
                             {XyN(DefaultButtonShadowThickness), 2}});
  XyWidget *showOnly = Button({{XyN(LabelType), XYLABEL_NOTHING}, {XyN(ShowAsDefault), 1}});
  // d is the thickness 2 plus 3, or 5 a side, which adds 10 to the width and to the height.
  EXPECT_EQ(ringed->PreferredWidth, bare->PreferredWidth + 2 * (2 + 3));
  EXPECT_EQ(ringed->PreferredHeight, bare->PreferredHeight + 2 * (2 + 3));
  EXPECT_EQ(showOnly->PreferredWidth, bare->PreferredWidth) << "no thickness, no room";

  // The options part takes its width from the button's height, so the height is fixed here.
  XyWidget *options = Button({{XyN(LabelType), XYLABEL_NOTHING},
                              {XyN(SizeY), 22},
                              {XyN(CreateOptionsButton), 1}});
  EXPECT_EQ(options->Height, 22u);
  EXPECT_EQ(Part(options)->OptionsWidth, 27) << "22 x 5 / 4, truncated";
  EXPECT_EQ(options->PreferredWidth, bare->PreferredWidth);
  EXPECT_EQ(Part(bare)->OptionsWidth, 0);
}

// The box is at the screen's top left; the buttons are 40 x 30 at 20, 20.
TEST_F(GuiPushButton, PressesCallArmDisarmAndActivate)
{
  // The number in a step is used by moves alone. Among the reasons 5 is arm, 11 disarm and 1
  // activate; a release inside disarms before it activates. With the button spanning 20 to 60 in
  // x, 40 is inside and 150 outside.
  struct Case {
    const char *what;
    std::vector<std::pair<char, int>> steps; // 'm' move to x, 'd' press, 'u' release
    std::vector<int> reasons;
  } cases[] = {
      {"click", {{'m', 40}, {'d', 0}, {'u', 0}}, {5, 11, 1}},
      {"press, leave, release", {{'m', 40}, {'d', 0}, {'m', 150}, {'u', 0}}, {5, 11}},
      {"press, leave, come back, release",
       {{'m', 40}, {'d', 0}, {'m', 150}, {'m', 40}, {'u', 0}},
       {5, 11, 5, 11, 1}},
  };
  for (const Case &c : cases) {
    // Parked away from the button first, so that the new widget does not start out hovered.
    MovePointer(150, 150);
    XyWidget *b = Button({{XyN(SizeX), 40}, {XyN(SizeY), 30}});
    Show();
    Drain();
    // The vector is shared by all cases, so what earlier ones recorded has to go.
    reasons.clear();
    for (auto [step, x] : c.steps) {
      if (step == 'm')
        MovePointer(x, 35);
      else
        PressButton(1, step == 'd');
    }
    EXPECT_EQ(reasons, c.reasons) << c.what;
    // After a release inside, the pointer is still over the button and hover may remain, so just
    // the armed bit is tested here. The whole state must be 0 once the pointer has left.
    EXPECT_FALSE(Part(b)->State & XYBUTTON_ARMED) << c.what;
    EXPECT_FALSE(Part(b)->Grabbed) << c.what;
    MovePointer(150, 150);
    EXPECT_EQ(Part(b)->State, 0) << c.what;
    XyWidget_Free(b);
  }
  // Button 3 presses the button too.
  Button({{XyN(SizeX), 40}, {XyN(SizeY), 30}});
  Show();
  MovePointer(40, 35);
  reasons.clear();
  PressButton(3, true);
  PressButton(3, false);
  EXPECT_EQ(reasons, (std::vector<int>{5, 11, 1}));
  MovePointer(150, 150);
}

// State changes made by the program differ from the user's: the same bits are set, but no callback
// runs.
TEST_F(GuiPushButton, ArmAndDisarmFromCodeCallNothing)
{
  XyWidget *b = Button({});
  Show();
  XyPushButton_Arm(b);
  EXPECT_EQ(Part(b)->State, XYBUTTON_ARMED);
  XyPushButton_ArmSubButton(b);
  // Arming the sub-button adds a bit to the armed one; a single disarm clears both.
  EXPECT_EQ(Part(b)->State, XYBUTTON_ARMED | XYBUTTON_SUB_ARMED);
  XyPushButton_Disarm(b);
  EXPECT_EQ(Part(b)->State, 0);
  EXPECT_TRUE(reasons.empty());
  // A null widget must be accepted; a crash here would end the test program.
  XyPushButton_Arm(nullptr);
}

// An image-only button that may scale its image fits it to the height its
// parent asks for, in 64-bit arithmetic; the next layout takes the box.
TEST_F(GuiPushButton, QueryGeometryFitsTheImage)
{
  YpImage *image = YpImage_New(24, 24, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  image->Header.RefCnt++; // the test's own hold
  XyWidget *b = Button({{XyN(LabelType), XYLABEL_IMAGE},
                        {XyN(LabelImage), P(image)},
                        {XyN(ImageResizePolicy), 1},
                        {XyN(ShadowThickness), 0},
                        {XyN(MarginSizeX), 0},
                        {XyN(MarginSizeY), 3}});
  // The image's 24 plus two margins of 3; there is no shadow to add.
  ASSERT_EQ(b->PreferredHeight, 30u);
  XyWidgetGeometry request = {XYGEOMETRY_HEIGHT, 0, 0, 0, 40}, answer = {};
  // Asked for 40, the image may be 40 - 6 = 34 high. Being square it also becomes 34 wide, 10 more
  // than before, and the answer's width grows by the same 10.
  EXPECT_EQ(XyPushButton_class->QueryGeometry(b, &request, &answer), 0);
  EXPECT_EQ(answer.Width, b->PreferredWidth + 10);
  EXPECT_EQ(answer.Height, 40u);
  EXPECT_EQ(answer.RequestMode, (uint32_t)XYGEOMETRY_HEIGHT);
  // The query merely notes the fitted size; the label still has the old image until Resize runs.
  EXPECT_EQ(Part(b)->PendingImageWidth, 34);
  EXPECT_EQ(Part(b)->PendingImageHeight, 34);
  Xy_SetSize(b, answer.Width, answer.Height, 0);
  XyPushButton_class->Resize(b);
  EXPECT_EQ(((XyPushButtonWidget *)b)->Label.Contents.ImageHeight, 34);
  // Resize has used up the pending size, so a later layout cannot apply it again.
  EXPECT_EQ(Part(b)->PendingImageHeight, 0);

  // No height asked, or no resize policy: the preferred size.
  request.RequestMode = XYGEOMETRY_WIDTH;
  // The height of 40 is still in the request, but without its mode bit it must be ignored.
  XyPushButton_class->QueryGeometry(b, &request, &answer);
  EXPECT_EQ(answer.Height, b->PreferredHeight);
  _Y_Delete(&image->Header);
}

// Plain style: a flat face, lighter while hovered; the pressed face while
// armed; the ring of a default button around it.
TEST_F(GuiPushButton, FacesByState)
{
  MovePointer(150, 150);
  // Shared by the first button and, further down, by the two ring buttons. With no label, the
  // middle of the button shows the bare face.
  const std::vector<XyArg> flat = {{XyN(LabelType), XYLABEL_NOTHING},
                                   {XyN(Style), P(&plain)},
                                   {XyN(SizeX), 60},
                                   {XyN(SizeY), 30}};
  XyWidget *b = Button(flat);
  Show();
  Drain();
  Redraw(b);
  Window window = XyX_Window(b);
  // Window coordinates: the button stands at 20, 20, so 30, 15 here is the point 50, 35 that the
  // pointer moves to next.
  EXPECT_EQ(At(window, 30, 15), Pixel(Xy_ButtonRGBAiColor)) << "F";
  MovePointer(50, 35);
  EXPECT_TRUE(Part(b)->State & XYBUTTON_HOVER);
  // Drawing requests are queued; the sync makes the server finish them before the pixel is read.
  XSync(xy->XDisplay, False);
  EXPECT_EQ(At(window, 30, 15), Pixel(Xy_ButtonActiveRGBAiColor)) << "A";
  PressButton(1, true);
  XSync(xy->XDisplay, False);
  EXPECT_TRUE(Part(b)->State & XYBUTTON_ARMED);
  EXPECT_EQ(At(window, 30, 15), Pixel(Xy_ButtonRGBAiColor)) << "flat inside the pressed bevel";
  // The whole row is taken, with the bevels at both ends, because the face in the middle does not
  // tell pressed from released.
  const std::vector<uint32_t> armedRow = Read(window, 0, 15, 60, 1);
  PressButton(1, false);
  MovePointer(150, 150);
  EXPECT_NE(Read(window, 0, 15, 60, 1), armedRow) << "the bevel turns with the press";

  // Without a style given, a button with any image is plain: a flat face.
  YpImage *arm = YpImage_New(8, 8, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  arm->Header.RefCnt++; // the test's own hold
  // The image is one for the armed state, not the label, and still it makes the button plain.
  XyWidget *imaged = Button({{XyN(LabelType), XYLABEL_NOTHING},
                             {XyN(ArmImage), P(arm)},
                             {XyN(SizeX), 60},
                             {XyN(SizeY), 30},
                             {XyN(PositionY), 140}});
  XyWidget *themed = Button({{XyN(LabelType), XYLABEL_NOTHING},
                             {XyN(SizeX), 60},
                             {XyN(SizeY), 30},
                             {XyN(PositionY), 140},
                             {XyN(PositionX), 100}});
  Show();
  Redraw(imaged);
  Redraw(themed);
  EXPECT_EQ(Read(XyX_Window(imaged), 10, 10, 40, 10),
            std::vector<uint32_t>(400, Pixel(Xy_ButtonRGBAiColor)));
  // The counter-check makes sense only if the configured style is not plain; otherwise both
  // buttons look alike.
  if (Xy_PushButtonStyle != XYSTYLE_PLAIN) {
    EXPECT_NE(Read(XyX_Window(themed), 10, 10, 40, 10),
              std::vector<uint32_t>(400, Pixel(Xy_ButtonRGBAiColor)));
  }
  // The button goes first, then the test's own hold on the image is given back.
  XyWidget_Free(imaged);
  _Y_Delete(&arm->Header);

  // With d = 5 the face starts 5 pixels in; the ring lies in that border.
  std::vector<XyArg> ringArgs = flat;
  // Both buttons reserve the frame, so their faces start at the same place and ShowAsDefault is
  // the one difference in looks. The later y of 60 keeps the second clear of the first, which ends
  // at 50.
  ringArgs.push_back({XyN(DefaultButtonShadowThickness), 2});
  ringArgs.push_back({XyN(PositionX), 100});
  XyWidget *ringless = Button(ringArgs);
  ringArgs.push_back({XyN(ShowAsDefault), 1});
  ringArgs.push_back({XyN(PositionY), 60});
  XyWidget *ringed = Button(ringArgs);
  Show();
  Redraw(ringless);
  Redraw(ringed);
  EXPECT_EQ(At(XyX_Window(ringed), 30, 15), At(XyX_Window(ringless), 30, 15));
  EXPECT_NE(Read(XyX_Window(ringed), 0, 15, 5, 1), Read(XyX_Window(ringless), 0, 15, 5, 1));
}

// Stage images for debugging are written only under the debug verbosity.
TEST_F(GuiPushButton, NoStageImagesByDefault)
{
  // Counts matching files. With no match the zeroed structure leaves the count at 0.
  auto count = [] {
    glob_t found = {};
    glob("/tmp/XyPushButton-Do something-*", 0, nullptr, &found);
    const size_t n = found.gl_pathc;
    globfree(&found);
    return n;
  };
  // Compared with an earlier count and not with 0, since files from other runs may lie there.
  const size_t before = count();
  ASSERT_LT(Xy_Verbosity, XYBUTTON_DEBUG_VERBOSITY);
  // The name is part of the glob pattern above; change one and the other must follow, or the test
  // would pass without looking at anything.
  XyWidget *b = Button({}, "Do something");
  Show();
  XyPushButton_Arm(b);
  Redraw(b);
  EXPECT_EQ(count(), before);
}

// Calls holds the order in which the two callbacks ran; reasons holds what the list entry was
// told.
struct Forwarded {
  std::vector<std::string> calls;
  std::vector<int> reasons;
};

void _ListEntry(XyWidget *, void *closure, void *callData)
{
  auto *f = (Forwarded *)closure;
  f->calls.push_back("list");
  f->reasons.push_back(((XyPushButtonCallbackData *)callData)->Reason);
}

// Leaves the reason out, so a forwarded activation adds exactly one entry to reasons.
void _RecordCallback(XyWidget *, void *closure, void *)
{
  ((Forwarded *)closure)->calls.push_back("record");
}

// The forwarder turns activation into activation with options for a
// button-3 release or with Shift, calls the record's list and then its
// callback; other reasons are ignored.
TEST_F(GuiPushButton, DeferredButtonForwardsActivation)
{
  Forwarded f;
  XyDPushButton *item = XyPushButton_Add(app, "Tool->Test", "Go", 'G', "Ctrl+G", "^G", 1, "tip",
                                         _RecordCallback, &f);
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(item->Head.Name, "Go");
  EXPECT_STREQ(item->Head.Placement, "Tool->Test");
  EXPECT_EQ(item->ImageBlendMode, 2);
  EXPECT_EQ(item->Head.Class, &XyDPushButton_class);
  XyDCallbackList &list = item->ActivateCallback;
  // The list is filled by hand. The test frees the record at the end and not this array.
  list.Entries = (XyCallbackRec *)calloc(1, sizeof(XyCallbackRec));
  list.Entries[0] = {_ListEntry, &f};
  list.Count = 1;

  XyEvent release = {}, press = {};
  release.Type = ButtonRelease;
  press.Type = ButtonPress;
  // Reason 1 is activation and 2 activation with options. Shift turns 1 into 2 on a press as well
  // as on a release.
  struct Case {
    const char *what;
    int reason;
    XyEvent *event;
    unsigned button, state;
    int forwarded; // 0: nothing called
  } cases[] = {
      {"button 1", 1, &release, 1, 0, 1},
      {"button 3", 1, &release, 3, 0, 2},
      {"Shift", 1, &release, 1, ShiftMask, 2},
      {"Shift on a press", 1, &press, 1, ShiftMask, 2},
      {"no event", 1, nullptr, 0, 0, 1},
      {"options passed on", 2, &release, 1, 0, 2},
      {"arm ignored", 5, &release, 1, 0, 0},
  };
  for (const Case &c : cases) {
    // Emptied by assignment, so f keeps its address, which both callbacks hold as their closure.
    f = {};
    if (c.event) {
      // The two events are shared between cases, so button and state are set anew every time.
      c.event->Button.Button = c.button;
      c.event->Button.State = c.state;
    }
    XyPushButtonCallbackData data = {c.reason, c.event, 1, 0};
    // Called directly with no widget: the record arrives as closure, and the forwarder needs
    // nothing else to do its work.
    _XyCB_PushButton(nullptr, item, &data);
    if (!c.forwarded) {
      EXPECT_TRUE(f.calls.empty()) << c.what;
      continue;
    }
    EXPECT_EQ(f.calls, (std::vector<std::string>{"list", "record"})) << c.what;
    // The list entry already sees the changed reason, so it is rewritten before the list is
    // called.
    EXPECT_EQ(f.reasons, std::vector<int>{c.forwarded}) << c.what;
    // The forwarder also fills in the modifiers from the event; without an event they are 0.
    EXPECT_EQ(data.Modifiers, (int32_t)c.state) << c.what;
  }
  XyDWidget_Free(&item->Head);
}

// The tool bar makes a real button of the record; its activation reaches
// the record; freeing the record frees the button and the images.
TEST_F(GuiPushButton, DeferredButtonRealisedInAToolBar)
{
  YpImage *image = YpImage_New(16, 16, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
  image->Header.RefCnt++; // the test's own hold
  // Taken after the test's own hold, so the count must return to exactly this once the record is
  // freed.
  const int32_t refs = image->Header.RefCnt;
  Forwarded f;
  XyDPushButton *item = XyPushButton_AddImg(app, "Tool->Test", "Img", 0, nullptr, nullptr, 0,
                                            nullptr, _RecordCallback, &f, image, nullptr, image, 3);
  // The same image is passed in two places, and each takes a reference.
  EXPECT_EQ(image->Header.RefCnt, refs + 2);
  int32_t width = 20, height = 20;
  XyWidget *button = Xy_ToolBarItemRealize(box, &item->Head, nullptr, &width, &height);
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(XyIsSubclass(button, XyPushButton_class));
  // The button shows the very same image object, not a copy.
  EXPECT_EQ(((XyPushButtonWidget *)button)->Label.Contents.LabelImage, image);
  Show();
  // The box is at the screen's top left, so the button's position in it serves as a screen
  // position.
  MovePointer(button->X + 5, button->Y + 5);
  PressButton(1, true);
  PressButton(1, false);
  // No list entries were added to this record, so its callback is the one call.
  EXPECT_EQ(f.calls, std::vector<std::string>{"record"});
  MovePointer(250, 150);
  // Read before the free, which must take exactly one child, the realised button, out of the box.
  const int64_t children = ((XyCompositeWidget *)box)->Composite.NumChildren;
  XyDWidget_Free(&item->Head);
  EXPECT_EQ(((XyCompositeWidget *)box)->Composite.NumChildren, children - 1);
  EXPECT_EQ(image->Header.RefCnt, refs);
  _Y_Delete(&image->Header);
}

// A sheet of push buttons (styles 1 to 4 by row; plain, hovered, armed,
// default) and toggles (box, LED, sort, tab, no face by row; unset, set,
// hovered, armed), in the light theme above and the dark one below.
TEST_F(GuiPushButton, SheetInBothThemes)
{
  // Clear of the sheet, whose columns end at 4 + 3 * 56 + 52 = 224, so no widget is hovered by
  // chance.
  MovePointer(250, 190);
  XyFontList *saved = Xy_LabelFontList;
  Xy_LabelFontList = fonts;
  Xy_SetValuesVa(box, XyN(BackgroundColorPtr), &Xy_BackgroundRGBAiColor, nullptr);
  // Passed by address, one element for each row, so the array stays in scope for as long as the
  // buttons exist.
  int32_t styles[4] = {1, 2, 3, 4};
  std::vector<std::pair<XyWidget *, int>> pushes, toggles;
  for (int row = 0; row < 4; row++)
    for (int col = 0; col < 4; col++) {
      // Rows are 24 apart and the last ends at 4 + 72 + 22 = 98, above the toggles, which start at
      // 104.
      std::vector<XyArg> args = {{XyN(PositionX), (uint64_t)(4 + col * 56)},
                                 {XyN(PositionY), (uint64_t)(4 + row * 24)},
                                 {XyN(SizeX), 52},
                                 {XyN(SizeY), 22},
                                 {XyN(Style), P(&styles[row])}};
      if (col == 3)
        args.insert(args.end(), {{XyN(DefaultButtonShadowThickness), 1}, {XyN(ShowAsDefault), 1}});
      pushes.push_back({Add("Push", XyPushButton_class, args), col});
    }
  const int types[5] = {XYTOGGLE_BOX, XYTOGGLE_LED, XYTOGGLE_SORT, XYTOGGLE_TAB,
                        XYTOGGLE_NO_FACE};
  for (int row = 0; row < 5; row++)
    for (int col = 0; col < 4; col++) {
      // Sort and tab toggles have a face: they get a shadow and no indicator, and sort an arrow as
      // well. The other three are the reverse.
      const bool faced = types[row] == XYTOGGLE_SORT || types[row] == XYTOGGLE_TAB;
      std::vector<XyArg> args = {{XyN(PositionX), (uint64_t)(4 + col * 56)},
                                 {XyN(PositionY), (uint64_t)(104 + row * 19)},
                                 {XyN(SizeX), 52},
                                 {XyN(SizeY), 18},
                                 {XyN(ButtonType), (uint64_t)types[row]},
                                 {XyN(ArrowDirection), 2},
                                 {XyN(IndicatorOn), (uint64_t)!faced},
                                 {XyN(SortDirectionArrowOn), (uint64_t)(types[row] == XYTOGGLE_SORT)},
                                 {XyN(ShadowThickness), (uint64_t)(faced ? 1 : 0)}};
      toggles.push_back({Add("Tog", XyToggleButton_class, args), col});
    }
  Show();
  std::vector<uint32_t> sheet;
  for (bool dark : {false, true}) {
    // Printed captures whatever the theme switch writes. The same widgets are used for both
    // themes, so they must take on the new colours.
    Printed([&] { dark ? XyColorTheme_SetDark() : XyColorTheme_SetLight(); });
    for (auto [b, col] : pushes) {
      // The state is written directly, so every look can be drawn at once without a pointer.
      // Column 3 stays 0, as its default ring was set at creation.
      Part(b)->State = col == 1 ? XYBUTTON_HOVER : col == 2 ? XYBUTTON_ARMED : 0;
      Redraw(b);
    }
    for (auto [t, col] : toggles) {
      // Only column 1 is set; the hovered and armed toggles are shown unset.
      XyToggleButton_SetState(t, col == 1, 0);
      ((XyToggleButtonWidget *)t)->Toggle.State = col == 2   ? XYBUTTON_HOVER
                                                  : col == 3 ? XYBUTTON_ARMED
                                                             : 0;
      Redraw(t);
    }
    Redraw(box);
    std::vector<uint32_t> pixels = Read(XyX_Window(box), 0, 0, 300, 200);
    ASSERT_EQ(pixels.size(), 300u * 200u);
    // Each state looks apart from the plain one.
    const auto &[plainButton, _] = pushes[4];
    // Widgets are stored row by row, so 4 and 6 are columns 0 and 2 of the second row: same style,
    // plain against armed.
    const auto &[armedButton, __] = pushes[6];
    EXPECT_NE(Read(XyX_Window(plainButton), 0, 0, 52, 22),
              Read(XyX_Window(armedButton), 0, 0, 52, 22));
    sheet.insert(sheet.end(), pixels.begin(), pixels.end());
  }
  // Back to the light theme, since the theme is shared and would carry over into later tests.
  Printed([] { XyColorTheme_SetLight(); });
  for (auto [w, _] : pushes)
    XyWidget_Free(w);
  for (auto [w, _] : toggles)
    XyWidget_Free(w);
  // The global font list is put back after the widgets made with the test's fonts are gone.
  Xy_LabelFontList = saved;
  std::string path = testing::TempDir() + "GuiPushButton-sheet.png";
  // Two pictures of 300 x 200, light first, lie one below the other, hence 300 x 400. Reading the
  // file back proves that it holds the same pixels.
  ASSERT_TRUE(SavePNG(path.c_str(), sheet, 300, 400)) << path;
  EXPECT_EQ(LoadPNG(path.c_str()), sheet);
}

} // namespace guipushbutton_test
