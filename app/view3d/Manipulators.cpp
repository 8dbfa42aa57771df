// The 3D views' manipulators: the rotation and translation geometries read
// from the data directory, and their drawing on the selected models at a
// constant size in pixels, for the eye or for GL selection.
#include "yapp/Manipulators.h"

#include <GL/gl.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "../../gl/GLRenderersInternal.h"
#include "y3d/Camera.h"
#include "y3d/IO.h"
#include "y3d/Material.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Scene.h"
#include "ygl/GeometryDraw.h"
#include "ygl/PickDraw.h"
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/TransformPanel.h"
#include "yapp/View3D.h"
#include "yapp/Window.h"

// Null until _Y3dp_Load3DManipulators finds a geometry. Each holds a counted reference that
// _Y3dp_Free3DManipulators gives back.
Y3dMesh *Y3d_ManipulatorRot = nullptr, *Y3d_ManipulatorTrn = nullptr;
// These point into the loaded meshes' materials, so they are valid only as long as those meshes
// are.
Y3dMaterialGLBlock *_RotXGLMaterial = nullptr, *_RotYGLMaterial = nullptr,
                   *_RotZGLMaterial = nullptr;
Y3dMaterialGLBlock *_TrnXGLMaterial = nullptr, *_TrnYGLMaterial = nullptr,
                   *_TrnZGLMaterial = nullptr, *_TrnXYZGLMaterial = nullptr;
// The blocks as they were when taken from the meshes; _RestoreMaterials writes them back before
// each shaded drawing.
Y3dMaterialGLBlock _RotXOrigGLMaterial, _RotYOrigGLMaterial, _RotZOrigGLMaterial;
Y3dMaterialGLBlock _TrnXOrigGLMaterial, _TrnYOrigGLMaterial, _TrnZOrigGLMaterial,
    _TrnXYZOrigGLMaterial;

// Part -1 and a null node mean no handle. The picker fills this record and points the interaction
// object at it.
Y3dManipulator Y3dp_RotateManipulator = {-1, nullptr, {}, {}, 0, {}};
Y3dManipulator Y3dp_TranslateManipulator = {-1, nullptr, {}, {}, 0, {}};

namespace {

// Where a handle's material block is and where its copy goes.
struct _MaterialSlot {
  int64_t Group;
  Y3dMaterialGLBlock **Block;
  Y3dMaterialGLBlock *Copy;
};

// The free-rotation sphere, group 4, has no slot, so its material is never copied or written back.
const _MaterialSlot _RotSlots[] = {{0, &_RotXGLMaterial, &_RotXOrigGLMaterial},
                                   {1, &_RotYGLMaterial, &_RotYOrigGLMaterial},
                                   {2, &_RotZGLMaterial, &_RotZOrigGLMaterial}};
const _MaterialSlot _TrnSlots[] = {{0, &_TrnXGLMaterial, &_TrnXOrigGLMaterial},
                                   {2, &_TrnYGLMaterial, &_TrnYOrigGLMaterial},
                                   {4, &_TrnZGLMaterial, &_TrnZOrigGLMaterial},
                                   {6, &_TrnXYZGLMaterial, &_TrnXYZOrigGLMaterial}};

// Points each slot at its poly group's material block and copies it; a
// group without a material clears the slot.
template <size_t N> void _TakeMaterials(Y3dMesh *mesh, const _MaterialSlot (&slots)[N])
{
  for (const _MaterialSlot &slot : slots) {
    // A mesh with fewer groups than the slot expects gives null here instead of a read past the
    // array.
    Y3dPolyGroup *group = slot.Group < mesh->PolyGroups_Count ? mesh->PolyGroups[slot.Group] : nullptr;
    *slot.Block = group && group->Material ? &group->Material->GL : nullptr;
    // Without a block the copy keeps its old contents, which does no harm because
    // _RestoreMaterials makes the same test.
    if (*slot.Block)
      *slot.Copy = **slot.Block;
  }
}

template <size_t N> void _RestoreMaterials(const _MaterialSlot (&slots)[N])
{
  for (const _MaterialSlot &slot : slots)
    if (*slot.Block)
      **slot.Block = *slot.Copy;
}

// Reads one geometry file of the directory into the slot; true when the
// file gave a mesh (the slot then holds it, the old geometry released).
bool _Load(const char *directory, const char *file, Y3dMesh **slot)
{
  char path[1024];
  const int length = snprintf(path, sizeof path, "%s/%s", directory, file);
  // snprintf returns the length it needed, so 1024 or more means the path was cut short and would
  // name another file.
  if (length < 0 || (size_t)length >= sizeof path)
    return false;
  Y3dObject *object = Y3dIcon_LoadGeometry(path, nullptr, 0, nullptr);
  if (!object)
    return false;
  if (!_Y_IsSubClass(object->Header.Class, &Y3dMesh_class.Core)) {
    _Y_Delete(&object->Header);
    return false;
  }
  Y3dMesh *mesh = (Y3dMesh *)object;
  // If the loader returns the mesh the slot already holds, the references stay as they are;
  // deleting it first could free the mesh about to be kept.
  if (mesh != *slot) {
    if (*slot)
      _Y_Delete(&(*slot)->VertexGeometry.Geometry.Object.Header);
    mesh->VertexGeometry.Geometry.Object.Header.RefCnt++;
    *slot = mesh;
  }
  return true;
}

void _Release(Y3dMesh **slot)
{
  if (*slot)
    _Y_Delete(&(*slot)->VertexGeometry.Geometry.Object.Header);
  *slot = nullptr;
}

// Normalises the three axis columns of m; a zero column stays zero.
void _NormaliseAxes(Y3dMatrix m)
{
  for (int c = 0; c < 3; c++) {
    // Matrices are stored by columns, so axis c starts at element 4 * c and the translation in 12
    // to 14 is untouched. A column (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
    float *v = m + 4 * c;
    const float l = sqrtf(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; i++)
      v[i] = l > 0 ? v[i] / l : 0;
  }
}

// out := m·(x, y, z, 1).
void _Transform(const Y3dMatrix m, const float p[3], float out[4])
{
  // out[3] is the homogeneous weight, by which a perspective caller still has to divide.
  for (int i = 0; i < 4; i++)
    out[i] = m[i] * p[0] + m[4 + i] * p[1] + m[8 + i] * p[2] + m[12 + i];
}

bool _IsOrthographic(const Y3dWindow *window)
{
  const Y3dViewClass *cls =
      window->CurrentView ? (const Y3dViewClass *)window->CurrentView->Header.Class : nullptr;
  // The class must match exactly: a view derived from one of these three, or no current view,
  // counts as perspective.
  return cls == &Y3dTopView_class || cls == &Y3dFrontView_class || cls == &Y3dRightView_class;
}

// The handles' poly groups: shown or hidden for each kind, and for each
// handle the group its highlighted form replaces.
struct _Highlight {
  int32_t Handle;
  // Group indices; -1 in Shown means no second group, and _ShowGroup ignores it.
  int64_t Hidden, Shown[2];
};
const _Highlight _RotHighlights[] = {{0, 0, {5, 6}}, {1, 1, {7, 8}}, {2, 2, {9, 10}}};
// Handle and Hidden must agree with the picker's translation table in _Handle: group 2 is handle 1
// and group 12 is handle 7 in both.
const _Highlight _TrnHighlights[] = {{0, 0, {1, -1}},  {1, 2, {3, -1}},  {2, 4, {5, -1}},
                                     {4, 6, {9, -1}},  {5, 7, {10, -1}}, {6, 8, {11, -1}},
                                     {7, 12, {13, -1}}};

void _ShowGroup(Y3dMesh *mesh, int64_t group, uint8_t visible)
{
  if (group >= 0 && group < mesh->PolyGroups_Count && mesh->PolyGroups[group])
    mesh->PolyGroups[group]->Visible = visible;
}

// Shows each kind's normal groups and, when the active handle is on this
// node, its highlighted form in place of the handle.
template <size_t N>
void _ChooseGroups(Y3dMesh *mesh, uint32_t normalMask, const _Highlight (&highlights)[N],
                   int32_t activeHandle)
{
  // Visibility is kept in the shared mesh, so every group is set anew for each node; otherwise one
  // model's highlight would show on the next. The k < 32 test keeps the shift within the mask's
  // width and hides later groups.
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++)
    _ShowGroup(mesh, k, k < 32 && (normalMask >> k) & 1);
  for (const _Highlight &h : highlights)
    if (h.Handle == activeHandle) {
      _ShowGroup(mesh, h.Hidden, 0);
      _ShowGroup(mesh, h.Shown[0], 1);
      _ShowGroup(mesh, h.Shown[1], 1);
    }
}

// Appends a record for the node with the matrix; its index, -1 without
// memory.
int64_t _AddRecord(Y3dManipulator ***records, int64_t *count, Y3dNode *node,
                   const Y3dMatrix matrix)
{
  auto *record = (Y3dManipulator *)calloc(1, sizeof(Y3dManipulator));
  // The array grows into a separate pointer, so when realloc fails the caller's array and its
  // earlier records stay valid.
  Y3dManipulator **grown =
      record ? (Y3dManipulator **)realloc(*records, (size_t)(*count + 1) * sizeof(Y3dManipulator *))
             : nullptr;
  if (!grown) {
    free(record);
    return -1;
  }
  *records = grown;
  record->Part = -1;
  record->Node = node;
  // The record counts as a holder of the node. The picker takes a further reference for the hit
  // before it frees the records.
  node->Header.RefCnt++;
  memcpy(record->Matrix, matrix, sizeof(Y3dMatrix));
  grown[*count] = record;
  return (*count)++;
}

} // namespace

void _Y3dp_Load3DManipulators(const char *dataDirectory)
{
  if (!dataDirectory)
    return;
  // A failed load leaves the mesh of an earlier call in its slot.
  _Load(dataDirectory, "YManipulatorRot.ylv", &Y3d_ManipulatorRot);
  if (Y3d_ManipulatorRot)
    _TakeMaterials(Y3d_ManipulatorRot, _RotSlots);
  if (_Load(dataDirectory, "YManipulatorTrn.hrc", &Y3d_ManipulatorTrn))
    _TakeMaterials(Y3d_ManipulatorTrn, _TrnSlots);
}

void _Y3dp_Free3DManipulators(void)
{
  _Release(&Y3d_ManipulatorRot);
  _Release(&Y3d_ManipulatorTrn);
  // The blocks lay in the materials of the meshes just released, so the pointers must not outlast
  // them.
  for (const _MaterialSlot &slot : _RotSlots)
    *slot.Block = nullptr;
  for (const _MaterialSlot &slot : _TrnSlots)
    *slot.Block = nullptr;
}

// The first kind that matches wins, and rotation without its geometry falls through to
// translation. The picker also asks here, and skips its selection pass on null.
Y3dMesh *_Y3dp_ManipulatorGeometry(const Y3dTransformPanel *panel)
{
  if (!panel)
    return nullptr;
  // Scaling shows no manipulator, and hides the rotation one while the
  // translation geometry is there.
  return panel->ScalingAxes && Y3d_ManipulatorTrn    ? nullptr
         : panel->RotationAxes && Y3d_ManipulatorRot ? Y3d_ManipulatorRot
         : panel->TranslationAxes                    ? Y3d_ManipulatorTrn
                                                     : nullptr;
}

// Width and height fall back to the window's separately. Drawing and the picker's _PointerRay both
// use this size, so the ray meets the handles where they are drawn.
void _Y3dWindow_ManipulatorTileSize(const Y3dWindow *window, double *width, double *height)
{
  *width = window->Tiles[0].Width > 0 ? (double)window->Tiles[0].Width : (double)window->Width;
  *height = window->Tiles[0].Height > 0 ? (double)window->Tiles[0].Height : (double)window->Height;
}

// Projects the origin of each selected model with the camera, then draws the geometry there under
// a fixed orthographic projection, so camera distance does not change its size. With pick set it
// draws for GL selection and appends one record per model; the caller frees the records and must
// have entered selection mode and pushed one name.
void _Y3dWindow_DrawManipulators(Y3dWindow *window, Y3dRenderer *renderer,
                                 Y3dDrawContext *context, Y3dScene *scene, int x, int y,
                                 int pick, Y3dManipulator ***records, int64_t *count)
{
  const Y3dTransformPanel *panel = Y3dWindow_TransformPanel(window);
  Y3dModel *cameraModel = nullptr;
  // Without a panel the camera stays null, so the next test covers both.
  Y3dCamera *camera = panel ? Y3dWindow_GetActiveCamera(window, &cameraModel) : nullptr;
  if (!camera || !cameraModel || !context || !scene || (pick && (!records || !count)))
    return;
  const bool scaling = panel->ScalingAxes, rotating = panel->RotationAxes,
             translating = panel->TranslationAxes;
  Y3dMesh *geometry = _Y3dp_ManipulatorGeometry(panel);
  Y3dTransformGlobals3D *interaction = Y3dp_TransformGlobals3D();
  if (!geometry || !interaction)
    return;
  const bool rotation = geometry == Y3d_ManipulatorRot;

  double width, height;
  _Y3dWindow_ManipulatorTileSize(window, &width, &height);
  if (width <= 0 || height <= 0)
    return;
  const float a = (float)(width / height);
  const float f = window->StereoMode == 3 || window->StereoMode == 4 ? 2.0f : 1.0f;
  const float size = (scaling || translating) && Y3d_ManipulatorTrn ? Y3dp_Prefs.ManipulatorSize
                     : rotating && Y3d_ManipulatorRot             ? Y3dp_Prefs.RotatorSize
                                                                  : Y3dp_Prefs.ManipulatorSize;
  // The projection is 2 units wide, so a geometry from -1 to 1 spans f * size pixels. With size
  // 100, width 800 and f 1, k is 0.125, and 0.25 of 2 units is 100 pixels.
  const float k = (float)(f * size / width);
  // Written this way the test also turns away a NaN; the placement below divides by k.
  if (!(k > 0))
    return;

  // Where the camera puts a model's origin: its projection, orthographic in
  // the Top, Front and Right views.
  const bool orthographic = _IsOrthographic(window);
  // Must run before the projection matrix is copied below, so that the copy has this aspect ratio.
  Y3dCamera_UpdateProjectionMatrix(camera, a);
  Y3dMatrix projection, view;
  if (orthographic) {
    const float m = camera->Mag[0] != 0 ? camera->Mag[0] : 1;
    Y3dMatrix_SetOrtho(projection, -1 / m, 1 / m, -(1 / m) / a, (1 / m) / a, camera->ZNr,
                       camera->ZFr);
  } else {
    memcpy(projection, camera->ProjectionMatrix, sizeof projection);
  }
  Y3dMatrix_Invert3x4(cameraModel->Node.GlobalMatrix, view);
  view[3] = view[7] = view[11] = 0, view[15] = 1;
  Y3dMatrix toScreen;
  Y3dMatrix_Mult4x4_3(view, projection, toScreen);

  // The records' matrices end in normalised screen space with depths 0 to 1.
  Y3dMatrix records0;
  // The counterpart of the glOrtho, glTranslatef and glScalef calls below: extents, offset and k
  // must stay the same in both, or _PointerRay, which inverts a record's matrix, would miss the
  // drawn handles. The pick matrix has no part in it.
  Y3dMatrix_SetOrtho(records0, -1, 1, -1 / a, 1 / a, 0, 1);
  Y3dMatrix_Translate(records0, 0, 0, -10);
  Y3dMatrix_Scale(records0, k, k, k);

  // The attribute stack saves the matrix mode but not the matrices, which are therefore pushed one
  // by one.
  glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_POLYGON_BIT | GL_TRANSFORM_BIT);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  if (pick) {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // GL counts rows from the bottom and the pointer from the top, hence the subtraction from the
    // viewport height. This has to precede glOrtho so that it acts on the projected result.
    Y3dGL_CameraPickMatrix(viewport, (float)x + 4.5f, (float)viewport[3] - (float)y - 4.5f, 9, 9);
  }
  glOrtho(-1, 1, -1 / a, 1 / a, 0.01, 8192);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  if (!pick)
    _GL_SetUpOneLight();
  glTranslatef(0, 0, -10);
  glScalef(k, k, k);
  // The scaling by k would otherwise change the length of the normals and with it the shading.
  glEnable(GL_NORMALIZE);
  if (window->GPUContext)
    window->GPUContext->Flags |= 3;
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);

  const Y3dManipulator *active = interaction->Interaction.Manipulator;
  // Only the first node in the list can show a highlight; the picker puts the hit node there.
  Y3dNode *first = interaction->Nodes_Count > 0 ? (Y3dNode *)interaction->Nodes[0] : nullptr;
  for (int64_t j = 0; j < scene->RootNodes_Count; j++)
    for (Y3dNode *node = scene->RootNodes[j]; node;
         node = Y3dNode_BranchNextNodeDepthFirst(node, scene->RootNodes[j])) {
      // Skipping a node does not skip its branch: the walk goes on to its children.
      if (!node->Visible ||
          (node->Selection != Y3DNODE_SELECTED && node->Selection != Y3DNODE_BRANCH_ROOT) ||
          !_Y_IsSubClass(node->Header.Class, &Y3dModel_class))
        continue;
      Y3dMatrix axes;
      memcpy(axes, node->GlobalMatrix, sizeof axes);
      // Takes out the model's scale, which would otherwise resize the handles; the origin in
      // elements 12 to 14 stays.
      _NormaliseAxes(axes);
      float at[4];
      _Transform(toScreen, axes + 12, at);
      if (!orthographic) {
        // The origin lies in the camera's own plane and has no place on the screen, so this model
        // gets no manipulator.
        if (at[3] == 0)
          continue;
        for (int i = 0; i < 3; i++)
          at[i] /= at[3];
      }
      // The manipulator's own matrix: the model's axes as the camera sees
      // them, placed over the model's origin.
      Y3dMatrix placed;
      Y3dMatrix_Mult4x4_3(axes, view, placed);
      // Division by k undoes the glScalef above, and a fits y to its range of -1/a to 1/a. With k
      // 0.125 and a 2, a screen position (0.5, 0.5) gives (4, 2), which scales to (0.5, 0.25),
      // halfway to the edge both ways. Depth is negated because eye space looks down negative z.
      placed[12] = at[0] / k, placed[13] = at[1] / (a * k), placed[14] = -at[2];
      placed[3] = placed[7] = placed[11] = 0, placed[15] = 1;
      glPushMatrix();
      glMultMatrixf(placed);
      if (pick) {
        Y3dMatrix record;
        Y3dMatrix_Mult4x4_3(placed, records0, record);
        const int64_t index = _AddRecord(records, count, node, record);
        if (index < 0) {
          // Keeps the matrix stack balanced when the node is given up.
          glPopMatrix();
          continue;
        }
        // Replaces the name the caller pushed. The record's index and the geometry kind go on top,
        // in the order _ReadHits takes them apart.
        glLoadName((GLuint)j);
        glPushName((GLuint)index);
      }
      // The active handle shows highlighted; picking sees the plain handles.
      const int32_t handle = !pick && active && first == node ? active->Part : -1;
      if (rotation) {
        _ChooseGroups(geometry, 0x1f, _RotHighlights, handle);
        // Turns the geometry in both passes; the record's matrix was computed before it and does
        // not include it.
        glMultMatrixf(interaction->Matrix);
      } else {
        // The mask has bits 0, 2, 4, 6, 7, 8 and 12 set, exactly the Hidden groups of
        // _TrnHighlights.
        _ChooseGroups(geometry, 0x11d5, _TrnHighlights, handle);
      }
      if (pick) {
        glPushName(rotation ? 2 : 4);
        Y3dMesh_GLDrawForPick(window->GPUContext, geometry, nullptr, 0x110, 0x200000);
        // The two pops remove the kind and the record's index, leaving the root's name for the
        // next glLoadName.
        glPopName();
        glPopName();
      } else {
        if (rotation)
          _RestoreMaterials(_RotSlots);
        else
          _RestoreMaterials(_TrnSlots);
        const uint32_t flags = context->DisplayFlags;
        context->DisplayFlags = 0x910;
        context->Pass = 3;
        Y3dMesh_DrawShadedSolid((Y3dModel *)node, geometry, scene, renderer, context,
                                window->GPUContext);
        // The context belongs to the caller, so its flags are put back; Pass stays at 3.
        context->DisplayFlags = flags;
      }
      glPopMatrix();
    }
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  // Comes last because it also brings back the caller's matrix mode, which the pops above had to
  // change.
  glPopAttrib();
}
