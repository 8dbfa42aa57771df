// The tool bar above the main 3D panel's windows: a row of folders, each a
// folder button followed by the tool buttons registered for it. The
// button folds its folder to itself and unfolds it; whether each folder is
// open is a preference byte, so it survives restarts.
#include "yapp/Bars.h"

#include <stdio.h>

#include "ycore/List.h"
#include "yimage/Image.h"
#include "xy/Color.h"
#include "xy/Event.h"
#include "xy/Font.h"
#include "xy/Label.h"
#include "xy/Matrix.h"
#include "xy/PushButton.h"
#include "xy/Resources.h"
#include "xy/Strings.h"
#include "yapp/BarIcons.h"
#include "yapp/Menus.h"
#include "yapp/Prefs.h"

// Builds the tool bar on the first Y3dp_ToolBarOnOff call that gets a panel, then only shows or
// hides it. A table ties each folder's name to the global that receives its widget and to the
// preference byte for its open state. That byte's address travels with the folder button as
// callback data, so a click changes the preference directly and then shows or hides the folder's
// other children. The arrow images are shared by the folder buttons and held until
// Y3dp_ToolBarExit.
XyWidget *Y3dTool_LightMatrixW = nullptr, *Y3dTool_CreateMatrixW = nullptr,
         *Y3dTool_SurfaceMatrixW = nullptr, *Y3dTool_CloneMatrixW = nullptr,
         *Y3dTool_TransformMatrixW = nullptr, *Y3dTool_HierarchyMatrixW = nullptr,
         *Y3dTool_GeometryMatrixW = nullptr;
// Filled in table order by _Build; an entry is null where its folder could not be created.
XyWidget *Y3dTool_FolderWs[Y3D_TOOL_FOLDERS_MAX];
int32_t Y3dTool_FolderWs_Count = 0;

namespace {

// The folder arrow in its normal, active and armed looks, shared by every
// folder button.
YpImage *_Arrows[3] = {};
// The order matters: _CreateToolBarFolder uses index 0 for the label image, 1 for the active and 2
// for the armed one.
const YpCImage *const _ArrowPictures[3] = {&Image_Tool_FolderArrow,
                                           &Image_Tool_FolderArrow_Active,
                                           &Image_Tool_FolderArrow_Armed};

// The order of the rows is the order of the folders on the bar.
const struct {
  const char *Name;
  XyWidget **Folder;
  uint8_t *Open;
} _Folders[] = {
    {"Light", &Y3dTool_LightMatrixW, &Y3dp_Prefs.LightFolderOpen},
    {"Create", &Y3dTool_CreateMatrixW, &Y3dp_Prefs.CreateFolderOpen},
    {"Surface", &Y3dTool_SurfaceMatrixW, &Y3dp_Prefs.SurfaceFolderOpen},
    {"Clone", &Y3dTool_CloneMatrixW, &Y3dp_Prefs.CloneFolderOpen},
    {"Transform", &Y3dTool_TransformMatrixW, &Y3dp_Prefs.TransformFolderOpen},
    {"Hierarchy", &Y3dTool_HierarchyMatrixW, &Y3dp_Prefs.HierarchyFolderOpen},
    {"Geometry", &Y3dTool_GeometryMatrixW, &Y3dp_Prefs.GeometryFolderOpen},
};

uint64_t _Ptr(const void *p)
{
  return (uint64_t)(uintptr_t)p;
}

// Shows or hides the folder's tool buttons (every child after its folder
// button), letting each change reach the screen.
void _Unfold(XyWidget *folder, bool open)
{
  auto &children = ((XyCompositeWidget *)folder)->Composite;
  XyApp *app = XyWidget_App(folder);
  // Starts at 1 because child 0 is the folder button, which has to stay visible to unfold the
  // folder again.
  for (int64_t i = 1; i < children.NumChildren; i++) {
    if (open)
      XyWidget_Manage(children.Children[i]);
    else
      XyWidget_Unmanage(children.Children[i]);
    XyApp_Sync(app);
  }
}

void _Build(Y3dPanel *panel)
{
  // Must run before any folder is created, since the buttons take these pointers. The extra
  // reference is the bar's own; an arrow already loaded is skipped, so a repeated build doesn't
  // count it twice.
  for (int i = 0; i < 3; i++)
    if (!_Arrows[i] && (_Arrows[i] = YpImage_FromCImage(_ArrowPictures[i])))
      _Arrows[i]->Header.RefCnt++;
  XyArg bar[] = {{XyN(ShadowThickness), 0},
                 {XyN(SpacingX), 0},
                 {XyN(MarginSizeX), 0},
                 {XyN(MarginSizeY), 0},
                 {XyN(Orientation), 1},
                 {XyN(BackgroundColorPtr), _Ptr(&XyMenu_BackgroundRGBAiColor)},
                 {XyN(ResizableY), 0}};
  // The bar goes in front of the windows' matrix, which the panel made
  // first, so that it runs above the 3D windows (at the end without one).
  if (!panel->TopMatrixW)
    return;
  const auto &top = ((XyCompositeWidget *)panel->TopMatrixW)->Composite;
  const int64_t middle = YLst_PointerGetIndex((void *const *)top.Children, top.NumChildren,
                                              panel->MiddleMatrixW);
  // Created without being managed; Y3dp_ToolBarOnOff does that once the contents are in place.
  panel->ToolBarW = XyWidget_NewInsert("ToolBarW", XyMatrixWidget_class, panel->TopMatrixW,
                                       (int32_t)middle, bar, sizeof bar / sizeof *bar);
  if (!panel->ToolBarW)
    return;
  XyArg button[] = {{XyN(ResizableX), 0},   {XyN(ResizableY), 0},  {XyN(MarginSizeX), 3},
                    {XyN(MarginSizeY), 2},  {XyN(CornerRadius), 1}, {XyN(GapWidth), 0},
                    {XyN(TipString8), _Ptr("Toggle 'Tool-panel'")}};
  panel->ToolBarButtonW = XyWidget_ManagedNew("", XyPushButton_class, panel->ToolBarW, button,
                                              sizeof button / sizeof *button);
  XyArg folders[] = {{XyN(ShadowThickness), 0}, {XyN(SpacingX), 1},   {XyN(MarginSizeX), 0},
                     {XyN(MarginSizeY), 0},     {XyN(Orientation), 1}, {XyN(ShadowType), 15},
                     {XyN(ResizableX), 0},      {XyN(AlignmentX), 0},  {XyN(ResizableY), 0}};
  panel->ToolPFoldersW = XyWidget_ManagedNew("ToolPFolders", XyMatrixWidget_class,
                                             panel->ToolBarW, folders,
                                             sizeof folders / sizeof *folders);
  if (!panel->ToolPFoldersW)
    return;
  for (const auto &f : _Folders) {
    *f.Folder = _CreateToolBarFolder(panel, f.Name, f.Open);
    // The cap guards the array only: a folder beyond it is still created and reachable through its
    // own global.
    if (Y3dTool_FolderWs_Count < Y3D_TOOL_FOLDERS_MAX)
      Y3dTool_FolderWs[Y3dTool_FolderWs_Count++] = *f.Folder;
  }
}

} // namespace

// Returns null if an argument or the folders' matrix is missing, or if the folder widget can't be
// made. The open byte must outlive the button, which keeps its address for the callback.
XyWidget *_CreateToolBarFolder(Y3dPanel *panel, const char *name, uint8_t *open)
{
  if (!panel || !panel->ToolPFoldersW || !name || !open)
    return nullptr;
  char path[1024];
  // This path names the widget and is also the key for its registered tools; the folder Light
  // becomes "Tool->Light".
  snprintf(path, sizeof path, "Tool->%s", name);
  XyArg matrix[] = {{XyN(ShadowThickness), 1},
                    {XyN(ShadowType), 15},
                    {XyN(SpacingX), 0},
                    {XyN(MarginSizeX), 4},
                    {XyN(MarginSizeY), 0},
                    {XyN(BackgroundColorPtr), _Ptr(&Xy_BackgroundRGBAiColor)},
                    {XyN(ResizableX), 0},
                    {XyN(RedrawPolicy), 4}};
  XyWidget *folder = XyWidget_ManagedNew(path, XyMatrixWidget_class, panel->ToolPFoldersW,
                                         matrix, sizeof matrix / sizeof *matrix);
  if (!folder)
    return nullptr;
  XyArg button[] = {{XyN(ShadowThickness), 0},
                    {XyN(SizeY), 32},
                    {XyN(FontList), _Ptr(Xy_LabelFontList)},
                    {XyN(SelfResizePolicyY), 0},
                    {XyN(ResizableX), 0},
                    {XyN(MarginRight), 2},
                    {XyN(MarginSizeX), 0},
                    {XyN(MarginSizeY), 4},
                    {XyN(SpacingX), 6},
                    {XyN(IndicatorOn), 0},
                    {XyN(BackgroundColorPtr), _Ptr(&Xy_BackgroundRGBAiColor)},
                    {XyN(ActiveColorPtr), _Ptr(&Xy_BackgroundRGBAiColor)},
                    {XyN(ArmColorPtr), _Ptr(&XyMenu_BackgroundRGBAiColor)},
                    {XyN(ForegroundColorPtr), _Ptr(&Xy_ForegroundRGBAiColor)},
                    {XyN(LabelType), XYLABEL_STRING_IMAGE},
                    {XyN(LabelImage), _Ptr(_Arrows[0])},
                    {XyN(ActiveImage), _Ptr(_Arrows[1])},
                    {XyN(ArmImage), _Ptr(_Arrows[2])}};
  // The button has to be created before the tool items, because _Unfold takes the first child to
  // be the folder button.
  if (XyWidget *b = XyWidget_ManagedNew(name, XyPushButton_class, folder, button,
                                        sizeof button / sizeof *button))
    XyAddCallback(b, XyN(ActivateCallback), Y3dCB_FolderButton, open);
  // Tools are added before the open state is applied, so those of a closed folder are there to be
  // hidden.
  Ylv_RealizePendingToolItems(folder, path);
  if (!*open)
    _Unfold(folder, false);
  return folder;
}

void Y3dCB_FolderButton(XyWidget *button, void *open, void *)
{
  auto *flag = (uint8_t *)open;
  // The old state is kept because the flag flips before the widgets follow. An open folder has 1,
  // so the flag becomes 0 and _Unfold gets false.
  const bool wasOpen = *flag != 0;
  *flag = !wasOpen;
  XyWidget *folder = button ? button->Parent : nullptr;
  // With fewer than two children there is nothing but the button to fold; the preference has
  // changed all the same.
  if (!folder || ((XyCompositeWidget *)folder)->Composite.NumChildren < 2)
    return;
  _Unfold(folder, !wasOpen);
}

void Y3dp_ToolBarOnOff(Y3dPanel *panel, uint8_t show)
{
  if (!panel)
    return;
  // Also builds the bar when it is to be hidden, so the folder widgets exist either way.
  if (!panel->ToolBarW)
    _Build(panel);
  if (!panel->ToolBarW)
    return;
  if (show)
    XyWidget_Manage(panel->ToolBarW);
  else
    XyWidget_Unmanage(panel->ToolBarW);
  // Reached only when the bar exists, so a failed build leaves the preference unchanged.
  Y3dp_Prefs.ToolBar = show;
}

void Y3dp_ToolBarExit(void)
{
  // Iterates by reference so that the null is stored in the array; a second call then finds
  // nothing to delete, and a later build loads the arrows again.
  for (YpImage *&image : _Arrows)
    if (image) {
      _Y_Delete(&image->Header);
      image = nullptr;
    }
}
