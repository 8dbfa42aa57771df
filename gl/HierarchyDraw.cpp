// Hierarchy drawing: the walk over a node hierarchy with each node's
// transform, the node and object components (called at once or deferred into
// the renderer's "Last" stage), the geometry of every model, cameras and
// lights with their class meshes, and the node decorations: origin axes,
// bounding boxes, joint bones and aim points.
#include "ygl/HierarchyDraw.h"

#include "gl/DrawInternals.h"
#include "gl/GLHeaders.h"

#include <math.h>
#include <stdlib.h>

#include "xy/GL.h"
#include "y3d/Component.h"
#include "y3d/Library.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "yapp/Prefs.h"
#include "ycore/List.h"
#include "ygl/GLMaterial.h"
#include "ygl/GPUContext.h"
#include "ygl/GeometryDraw.h"
#include "yrender/Renderer.h"

namespace {

// Flag word value of a component slot drawn in the "Last" stage, and the
// result bits of the slots.
constexpr uint16_t kSlotDeferred = 0x4;
// The first bit is read from the node components' results and leaves out all of a model's objects;
// the second is read from an object's components and leaves out that object's geometry alone.
constexpr uint32_t kSkipObjects = 0x2, kSkipGeometry = 0x1;
// Item flags: which draw slots of the component class to call.
constexpr uint8_t kItemSlot1 = 2, kItemSlot2 = 4;

// Slots are stored under a general function type and cast to this one for the call, so a class's
// draw function must have exactly this signature. The node is passed twice, as third and last
// argument.
typedef uint32_t (*_NodeSlot)(Y3dWindow *window, Y3dDrawContext *dc, Y3dNode *node,
                              Y3dNodeComponent *component, Y3dNode *same);
typedef uint32_t (*_ObjectSlot)(Y3dWindow *window, Y3dDrawContext *dc, Y3dScene *scene,
                                Y3dModel *model, Y3dObject *object, Y3dObjectComponent *component);

const Y3dNodeComponentClass *_NodeClass(const Y3dNodeComponent *component)
{
  return (const Y3dNodeComponentClass *)((const YObject *)component)->Class;
}

// An empty slot returns 0, which asks for nothing to be skipped, so a class may leave its slots
// unset.
uint32_t _CallNodeSlot(Y3dComponentDrawFunc slot, Y3dWindow *window, Y3dDrawContext *dc, Y3dNode *node,
                       Y3dNodeComponent *component)
{
  return slot ? ((_NodeSlot)slot)(window, dc, node, component, node) : 0;
}

uint32_t _CallObjectSlot(Y3dComponentDrawFunc slot, Y3dWindow *window, Y3dDrawContext *dc,
                         Y3dScene *scene, Y3dModel *model, Y3dObject *object,
                         Y3dObjectComponent *component)
{
  return slot ? ((_ObjectSlot)slot)(window, dc, scene, model, object, component) : 0;
}

// Subclasses count as models too. A true result is what permits the casts from Y3dNode to Y3dModel
// in the walk and in the joint drawing.
bool _IsModel(const Y3dNode *node)
{
  return node && _Y_IsSubClass(((const YObject *)node)->Class, &Y3dModel_class);
}

void _CheckGL(int line)
{
  if (Y3d_Verbosity & 0x8)
    XyGL_CheckStatus("_Node_Draw", "GL/Scene", line, 0, 1, 0, nullptr, nullptr);
}

// The node's transform on top of the view: front faces by the handedness of
// its matrix.
void _PushNodeMatrix(const Y3dNode *node, const Y3dMatrix viewMatrix)
{
  glFrontFace(node->Determinant < 0 ? GL_CW : GL_CCW);
  // Each call needs one glPopMatrix from the caller. The node's global matrix already includes its
  // parents, so pushes are not nested along the hierarchy. With a null viewMatrix the current
  // matrix serves as the view.
  glPushMatrix();
  if (viewMatrix)
    glLoadMatrixf(viewMatrix);
  glMultMatrixf(node->GlobalMatrix);
}

// Items are stored by value in the stage's array, although the field is typed as object pointers.
// The returned pointer holds only until the next append, since growing can move the array.
Y3dDrawItem *_AppendItem(Y3dDrawingStage *stage, Y3dNode *node, Y3dNodeComponent *component,
                         uint8_t flags)
{
  // Room grows in steps of 16: with 16 of 16 used, the next append reallocates to 32. If that
  // fails, the old array and both counts are untouched and the caller gets null.
  if (stage->Items_Count >= stage->Items_CountAllocated) {
    const int64_t grown = stage->Items_CountAllocated + 16;
    void *items = realloc(stage->Items, (size_t)grown * sizeof(Y3dDrawItem));
    if (!items)
      return nullptr;
    stage->Items = (YObject **)items;
    stage->Items_CountAllocated = grown;
  }
  Y3dDrawItem *item = (Y3dDrawItem *)stage->Items + stage->Items_Count++;
  *item = {node, component, flags};
  return item;
}

void _SetLineWidth(const Y3dDrawContext *dc, float width)
{
  glLineWidth(width * (float)dc->SSAAFactor);
}

// The objects of a model with their components, in the flags of the step.
void _DrawModelObjects(Y3dWindow *window, Y3dScene *scene, Y3dRenderer *renderer, Y3dDrawContext *dc,
                       Y3dModel *model, const Y3dMatrix viewMatrix, uint32_t hidden, bool nodeHidden)
{
  Y3dNode *node = &model->Node;
  // LODScale is brought to the range the LOD choice takes, for instance 100 becomes 0.5; without a
  // renderer it is 0.
  const float lodScale = (float)((renderer ? renderer->LODScale : 0.0) * 0.005);
  // A scaled matrix changes the length of normals and with it the lighting, so GL renormalises
  // them for such nodes only.
  if (node->Scaled)
    glEnable(GL_NORMALIZE);
  else
    glDisable(GL_NORMALIZE);
  uint32_t base = _Y3dGL_InSelectedBranch(node->Selection) ? Y3DDISPLAY_SELECTED : 0;
  if (node->Base.Locks_Count > 0)
    base |= Y3DDISPLAY_LOCKED;
  // H is the context's full flag word and L the same without its draw mode, so a hidden object can
  // take the hidden mode and still keep the context's other bits.
  const uint32_t H = dc->DisplayFlags, L = H & ~kDrawModeBits;
  Y3dGPUContext *gpu = window ? window->GPUContext : nullptr;
  for (int64_t k = 0; k < model->Objects_Count; k++) {
    Y3dObject *object = model->Objects[k];
    if (!object)
      continue;
    // The objects of a hidden node are drawn as hidden objects.
    uint32_t F = H;
    // With no display flags for hidden objects they are not drawn at all; otherwise their draw
    // mode is replaced for this object only.
    if (!object->Visible || nodeHidden) {
      if (!hidden)
        continue;
      F = hidden | L;
    }
    // The geometry sees selection and lock bits from node and object, whereas the components'
    // controls below are called with F, which lacks these additions.
    const uint32_t A = base | F | (object->Selection == 1 ? Y3DDISPLAY_SELECTED : 0);
    if (_Y3dGL_IsA(object, Y3dGeometry_class)) {
      // Only the geometry draw uses the chosen level of detail; the components still receive the
      // original object. A null result draws no geometry, but the components run all the same.
      Y3dGeometry *lod = Y3dGeometry_GetLODForDrawing(
          viewMatrix, node, (Y3dGeometry *)object, nullptr, lodScale);
      uint32_t results = 0;
      // All components run before the geometry, and their results are combined, so any one of them
      // can suppress the normal drawing.
      for (int64_t c = 0; c < object->Components_Count; c++) {
        Y3dObjectComponent *component = object->Components[c];
        const Y3dObjectComponentClass *cls =
            (const Y3dObjectComponentClass *)((YObject *)component)->Class;
        const uint32_t saved = dc->DisplayFlags;
        dc->DisplayFlags = F;
        results |= _CallObjectSlot(cls->GLDrawControls, window, dc, scene, model, object, component);
        dc->DisplayFlags = saved;
      }
      if (!(results & kSkipGeometry) && lod) {
        const uint32_t saved = dc->DisplayFlags;
        dc->DisplayFlags = A;
        Y3dGeometry_GLDraw(model, lod, scene, renderer, dc, gpu);
        dc->DisplayFlags = saved;
      }
    } else {
      // Here the object is drawn first and its components after it, and their results are ignored,
      // so they cannot suppress it.
      const uint32_t saved = dc->DisplayFlags;
      dc->DisplayFlags = A;
      Y3dSpecialObject_Draw(model, object, window, scene, renderer, dc);
      dc->DisplayFlags = F;
      for (int64_t c = 0; c < object->Components_Count; c++) {
        Y3dObjectComponent *component = object->Components[c];
        const Y3dObjectComponentClass *cls =
            (const Y3dObjectComponentClass *)((YObject *)component)->Class;
        _CallObjectSlot(cls->GLDrawControls, window, dc, scene, model, object, component);
      }
      dc->DisplayFlags = saved;
    }
  }
  // Extras are drawn once per model after all objects, in the hidden mode when the node is hidden.
  const uint32_t saved = dc->DisplayFlags;
  dc->DisplayFlags = nodeHidden ? (L | hidden) : H;
  Y3dModel_DrawExtras(renderer, dc, gpu, model);
  dc->DisplayFlags = saved;
}


// A zero vector stays zero instead of dividing by zero; {3, 0, 4} becomes {0.6, 0, 0.8}.
void _Normalize(float v[3])
{
  const float length = sqrtf(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  for (int i = 0; i < 3; i++)
    v[i] = length > 0 ? v[i] / length : 0.0f;
}

// The output is written while the inputs are still being read, so it must not be the same array as
// a or b.
void _Cross(const float a[3], const float b[3], float out[3])
{
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

Y3dObject *_ActiveCamera(Y3dWindow *window)
{
  return (Y3dObject *)Y3dWindow_GetActiveCamera(window, nullptr);
}

} // namespace

// The three axes of the origin marker: origin, unit points, then per axis
// the four arrowhead points.
const float Y3dp_XYZAxis[16][3] = {
    {0, 0, 0},          {1, 0, 0},          {0, 1, 0},          {0, 0, 1},
    {0.8f, 0, -0.12f},  {0.8f, 0, 0.12f},   {0.8f, -0.12f, 0},  {0.8f, 0.12f, 0},
    {-0.12f, 0.8f, 0},  {0.12f, 0.8f, 0},   {0, 0.8f, -0.12f},  {0, 0.8f, 0.12f},
    {0, -0.12f, 0.8f},  {0, 0.12f, 0.8f},   {-0.12f, 0, 0.8f},  {0.12f, 0, 0.8f},
};

// Names are compared by address, not by text, so pass the very pointer that the stages carry, such
// as Y3dDrawingStage_Last. No match or a null renderer gives null.
Y3dDrawingStage *Y3dRenderer_DrawingStageByName(Y3dRenderer *renderer, const char *name)
{
  for (int64_t i = 0; renderer && i < renderer->DrawingStages_Count; i++)
    if (Y3dDrawingStage *stage = renderer->DrawingStages[i];
        stage && stage->Header.Name == name)
      return stage;
  return nullptr;
}

// Calls each component's two draw slots or queues them for the "Last" stage. The caller has
// already pushed the node's matrix for the immediate calls. Deferred slots add nothing to the
// returned bits, because they run after the decision about the objects has been made.
uint32_t Y3dNode_GLDrawComponentObjects(Y3dWindow *window, Y3dRenderer *renderer, Y3dDrawContext *dc,
                                        Y3dNode *node)
{
  if (!node || node->Components_Count <= 0)
    return 0;
  Y3dDrawingStage *last = Y3dRenderer_DrawingStageByName(renderer, Y3dDrawingStage_Last);
  uint32_t results = 0;
  for (int64_t c = 0; c < node->Components_Count; c++) {
    Y3dNodeComponent *component = node->Components[c];
    if (!component)
      continue;
    const Y3dNodeComponentClass *cls = _NodeClass(component);
    Y3dDrawItem *item = nullptr;
    // When only controls are wanted, the first slot is left out; the second is handled in either
    // case.
    if (!(dc->DisplayFlags & Y3DDISPLAY_CONTROLS)) {
      if (cls->Draw1Flags & kSlotDeferred) {
        // Without a "Last" stage, or when the item can't be allocated, a deferred slot is not
        // drawn.
        if (last)
          item = _AppendItem(last, node, component, kItemSlot1);
      } else {
        results |= _CallNodeSlot(cls->Draw1, window, dc, node, component);
      }
    }
    if (cls->Draw2Flags & kSlotDeferred) {
      // If both slots are deferred they share one item, whose flags become 2 | 4 = 6, so
      // Y3dItems_Draw sets the matrix once and calls them in order.
      if (item)
        item->Flags |= kItemSlot2;
      else if (last)
        _AppendItem(last, node, component, kItemSlot2);
    } else {
      results |= _CallNodeSlot(cls->Draw2, window, dc, node, component);
    }
  }
  return results;
}

// Runs the slots queued by Y3dNode_GLDrawComponentObjects. The walk has popped its matrices by
// then, so each item pushes its own node's matrix again.
void Y3dItems_Draw(Y3dWindow *window, void *, Y3dDrawContext *dc, void *items, int64_t count,
                   const Y3dMatrix viewMatrix, void *)
{
  for (int64_t i = 0; items && i < count; i++) {
    const Y3dDrawItem &item = ((const Y3dDrawItem *)items)[i];
    if (!item.Node || !item.Component)
      continue;
    const Y3dNodeComponentClass *cls = _NodeClass(item.Component);
    _PushNodeMatrix(item.Node, viewMatrix);
    if (item.Flags & kItemSlot1)
      _CallNodeSlot(cls->Draw1, window, dc, item.Node, item.Component);
    if (item.Flags & kItemSlot2)
      _CallNodeSlot(cls->Draw2, window, dc, item.Node, item.Component);
    glPopMatrix();
  }
}

void Y3dNodeHrc_GLDraw(Y3dWindow *window, Y3dScene *scene, Y3dRenderer *renderer,
                       uint32_t subCameraMask, Y3dDrawContext *dc, Y3dNode *root,
                       const Y3dMatrix viewMatrix, void *)
{
  if (!dc)
    return;
  const uint32_t hidden = renderer ? renderer->HiddenObjectDisplayFlags : 0;
  // The nodes form one depth-first chain, which needs neither recursion nor a stack. The chain may
  // go on past this hierarchy, so the node flagged Y3DNODE_LAST ends the walk.
  for (Y3dNode *node = root; node; node = node->NextDepthFirst) {
    const bool nodeHidden = !node->Visible;
    // Skipping a node doesn't skip its children; they follow in the chain and are judged by their
    // own flags. A mask of 0 filters nothing, while a mask of 2 leaves out a node whose SubCameras
    // is 1.
    if ((nodeHidden && !hidden) || (subCameraMask && !(node->SubCameras & subCameraMask))) {
      // The end flag has to be tested on this path too, or a hidden last node would let the walk
      // run on beyond the hierarchy.
      if (node->ConnectionFlags & Y3DNODE_LAST)
        break;
      continue;
    }
    _PushNodeMatrix(node, viewMatrix);
    const uint32_t saved = dc->DisplayFlags;
    // Node components of a hidden node get the hidden flags as the whole word. They are restored
    // straight after, because _DrawModelObjects works out the hidden mode from the context's
    // original flags.
    if (nodeHidden)
      dc->DisplayFlags = hidden;
    const uint32_t results = Y3dNode_GLDrawComponentObjects(window, renderer, dc, node);
    dc->DisplayFlags = saved;
    if (dc->Show.NodeOrigins && _Y3dGL_InSelectedBranch(node->Selection))
      Y3dNode_GLDrawCenter(nullptr, dc);
    if (_IsModel(node) && !(results & kSkipObjects)) {
      _CheckGL(__LINE__);
      _DrawModelObjects(window, scene, renderer, dc, (Y3dModel *)node, viewMatrix, hidden,
                        nodeHidden);
      _CheckGL(__LINE__);
    }
    glPopMatrix();
    if (node->ConnectionFlags & Y3DNODE_LAST)
      break;
  }
  // The last node drawn may have been mirrored, so the usual winding is put back for whatever is
  // drawn next.
  glFrontFace(GL_CCW);
}

// Takes axis 0, 1 or 2. For axis 1 the tip is table entry 2 and the head entries are 8 to 11. The
// shaft argument is the GL primitive for the two shaft points, such as GL_LINES.
void _Y3dGL_DrawAxisArrow(int axis, unsigned shaft)
{
  const float *tip = Y3dp_XYZAxis[1 + axis];
  const float(*head)[3] = &Y3dp_XYZAxis[4 + 4 * axis];
  glBegin(shaft);
  glVertex3fv(Y3dp_XYZAxis[0]);
  glVertex3fv(tip);
  glEnd();
  // Each strip runs from one head point over the tip to the opposite one; the two strips lie in
  // perpendicular planes, so the head is visible from any side.
  for (int strip = 0; strip < 2; strip++) {
    glBegin(GL_LINE_STRIP);
    glVertex3fv(head[2 * strip]);
    glVertex3fv(tip);
    glVertex3fv(head[2 * strip + 1]);
    glEnd();
  }
}

// Draws in the current matrix, so the node's transform must be pushed already. X is red, Y green
// and Z blue; textures and lighting go off to keep these colours plain. The normal line width is
// set again at the end.
void Y3dNode_GLDrawCenter(void *, Y3dDrawContext *dc)
{
  _SetLineWidth(dc, 2.0f * Y3dp_Prefs.LineWidth);
  _Y3dGL_TextureTargetsOff();
  glDisable(GL_LIGHTING);
  static const GLubyte colors[3][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
  for (int axis = 0; axis < 3; axis++) {
    glColor4ubv(colors[axis]);
    _Y3dGL_DrawAxisArrow(axis, GL_LINES);
  }
  _SetLineWidth(dc, Y3dp_Prefs.LineWidth);
}

int Y3dSpecialObject_Draw(Y3dModel *model, Y3dObject *object, Y3dWindow *window, Y3dScene *scene,
                          Y3dRenderer *renderer, Y3dDrawContext *dc)
{
  if (!object || (_Y3dGL_IsA(object, Y3dLight_class) && !Y3dp_Prefs.ShowLampsInSolidMode))
    return 0;
  YObject *classMesh = Y3D_OBJECT_CLASS(object)->RepresentativeGeometry;
  // The active camera's own mesh is left out, since the view is taken from that camera. Classes
  // without a mesh as their representative geometry draw nothing.
  if (!classMesh || !_Y3dGL_IsA(classMesh, Y3dMesh_class) || object == _ActiveCamera(window))
    return 0;
  Y3dMesh *mesh = (Y3dMesh *)classMesh;
  Y3dGPUContext *gpu = window ? window->GPUContext : nullptr;
  // One mesh serves all objects of the class, so it takes on this object's selection just before
  // each draw.
  mesh->VertexGeometry.Geometry.Object.Selection = object->Selection;
  const uint8_t savedBits = gpu ? gpu->Flags : 0;
  // The class mesh is drawn with textures and transparency whatever the window uses; the context's
  // flags are restored afterwards so that ordinary geometry isn't affected.
  if (gpu)
    gpu->Flags |= Y3DGPUCONTEXT_TEXTURES | Y3DGPUCONTEXT_TRANSPARENCY;
  const uint32_t saved = dc->DisplayFlags;
  // Only the selection, lock and pick bits come from the context; the draw mode is fixed, so lamps
  // and cameras look the same in every display mode.
  dc->DisplayFlags =
      (saved & (Y3DDISPLAY_SELECTED | Y3DDISPLAY_LOCKED | Y3DDISPLAY_PICK)) | 0x912;
  Y3dMesh_Draw(model, mesh, scene, renderer, dc, gpu, 0, Y3dp_Prefs.ShowSelectedPolygons);
  dc->DisplayFlags = saved;
  if (gpu)
    gpu->Flags = savedBits;
  return 0;
}

void Y3dModel_DrawExtras(Y3dRenderer *renderer, Y3dDrawContext *dc, Y3dGPUContext *gpu,
                         Y3dModel *model)
{
  if (renderer && renderer->Show.Bounds && model->BBoxGPUData &&
      _Y3dGL_InSelectedBranch(model->Node.Selection)) {
    // The box is computed only when a draw needs it and then kept, so code that changes the
    // model's extent has to clear this flag. If the computation fails, the flag stays clear, no
    // box is drawn and the next draw tries again.
    if (!(model->ModelFlags & Y3DMODEL_BBOX_CURRENT)) {
      Y3dBBox box;
      if (Y3dModel_GetBoundingBox(model, Y3DBBOX_ALL, 0, &box) == 0) {
        model->ModelFlags |= Y3DMODEL_BBOX_CURRENT;
        Y3dBBoxGPUData_Update(&box, model->BBoxGPUData);
      }
    }
    if (model->ModelFlags & Y3DMODEL_BBOX_CURRENT)
      Y3dBBox_GLDraw(model->BBoxGPUData, dc->Colors[Y3DDC_BRANCH_WIRE_COLOR],
                     2.0f * (float)dc->SSAAFactor);
  }
  if (Y3dp_Prefs.ShowTextureProjectors)
    Y3dModel_DrawTextureMappers(dc, gpu, model);
}

// Draws the bones from this joint to its child joints, in the node's own space. The result is 0 on
// every path, so as a node slot it doesn't keep the model's objects from being drawn.
int Y3dGL_JointNodeGLDraw(Y3dWindow *, Y3dDrawContext *dc, Y3dNode *node, Y3dNodeComponent *component)
{
  if (!dc || !node || !dc->Show.Skeletons)
    return 0;
  // The component's position in the node's list becomes its pick name; if it isn't in the list, it
  // is drawn in the ordinary way without a name.
  int64_t index = -1;
  for (int64_t c = 0; c < node->Components_Count; c++)
    if (node->Components[c] == component)
      index = c;
  const bool picking = (dc->DisplayFlags & Y3DDISPLAY_PICK) && index >= 0;
  if (picking) {
    Y3dNodeComponent *childJoint =
        node->FirstChild && Y3dJointNodeInfo_class
            ? Y3dNodeComponent_ByClass(node->FirstChild, Y3dJointNodeInfo_class, 0)
            : nullptr;
    const bool over = childJoint && ((Y3dJointNodeComponent *)childJoint)->DrawOver;
    // The top bits sit above the index: component 2 gives 0x40000002, or 0xC0000002 when the first
    // child's joint draws over. The name pushed here is popped at the end under the same
    // condition.
    glPushName((GLuint)index | (over ? 0xC0000000u : 0x40000000u));
  } else {
    // Selection takes precedence over a lock, and a lock over the normal joint colour.
    const float *color = node->Selection ? dc->Colors[Y3DDC_BRANCH_WIRE_COLOR]
                         : node->Base.Locks_Count > 0 ? dc->Colors[Y3DDC_LOCKED_ITEM_COLOR]
                                                       : dc->Colors[Y3DDC_JOINT_COLOR];
    glColor4fv(color);
    glDisable(GL_LIGHTING);
    _Y3dGL_TextureTargetsOff();
  }
  if (node->FirstChild) {
    _SetLineWidth(dc, node->Selection ? Y3dp_Prefs.LineWidthSelected : Y3dp_Prefs.LineWidth);
    for (Y3dNode *child = node->FirstChild; child; child = child->NextSibling) {
      Y3dNodeComponent *joint = Y3dJointNodeInfo_class
                                    ? Y3dNodeComponent_ByClass(child, Y3dJointNodeInfo_class, 0)
                                    : nullptr;
      // A child needs both a joint component and to be a model, because the bone's tip is read
      // from the model's Translation.
      if (!joint || !_IsModel(child))
        continue;
      const Y3dJointNodeComponent *j = (const Y3dJointNodeComponent *)joint;
      float points[6][3];
      _Y3dBone_Points(((Y3dModel *)child)->Transform.Translation, j->BoneWidth, points);
      // Depth testing is switched off only when the mode uses it; otherwise the matching enable
      // below would turn it on in a mode that draws without it.
      const bool over = j->DrawOver && (dc->DisplayFlags & Y3DDISPLAY_Z_BUFFER);
      if (over) {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
      }
      // Ring points 0..3 (u, w, -u, -w), the tip 4, the back point 5.
      glBegin(GL_LINES);
      // Each ring point is joined to the tip, the back point and its neighbour, 12 lines in all;
      // the remainder makes point 3 connect back to point 0.
      for (int r = 0; r < 4; r++) {
        glVertex3fv(points[r]);
        glVertex3fv(points[4]);
        glVertex3fv(points[r]);
        glVertex3fv(points[5]);
        glVertex3fv(points[r]);
        glVertex3fv(points[(r + 1) % 4]);
      }
      glEnd();
      if (over) {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
      }
    }
  }
  _SetLineWidth(dc, Y3dp_Prefs.LineWidth);
  if (picking)
    glPopName();
  return 0;
}

// Builds the outline around the origin: four ring points at half the bone width across the bone,
// the tip itself, and a point just behind the origin. A zero tip makes every point fall on the
// origin.
void _Y3dBone_Points(const float tip[3], float boneWidth, float points[6][3])
{
  const float h = boneWidth * 0.5f;
  float n[3] = {tip[0], tip[1], tip[2]};
  _Normalize(n);
  const float ax = fabsf(n[0]), ay = fabsf(n[1]), az = fabsf(n[2]);
  // The helper axis is X when the bone runs mainly along Y and Y otherwise, so it can't be
  // parallel to the bone and the cross product doesn't vanish. For tip {0, 2, 0} and width 1, u is
  // {0, 0, 1}, w is {1, 0, 0} and the back point {0, -0.5, 0}.
  const float auxiliary[3] = {ay > ax && ay > az ? 1.0f : 0.0f, ay > ax && ay > az ? 0.0f : 1.0f,
                              0.0f};
  float u[3], w[3];
  _Cross(auxiliary, n, u);
  _Normalize(u);
  _Cross(n, u, w);
  _Normalize(w);
  for (int i = 0; i < 3; i++) {
    points[0][i] = h * u[i];
    points[1][i] = h * w[i];
    points[2][i] = -h * u[i];
    points[3][i] = -h * w[i];
    points[4][i] = tip[i];
    points[5][i] = -h * n[i];
  }
}

// The component is cast without a class check, so this function belongs only in the slots of
// constraint components. Those without the target flag draw nothing.
int Y3dGL_AimPointNodeGLDraw(Y3dWindow *, Y3dDrawContext *dc, Y3dNode *node,
                             Y3dNodeComponent *component)
{
  // The cross marks the node that the constraint aims at.
  if (!dc || !node || !component ||
      !(((const Y3dConstraintNodeComponent *)component)->ConstraintFlags & Y3DAIM_TARGET))
    return 0;
  Y3dMesh_DrawEdges(nullptr, Y3d_3DCrossMesh,
                    dc->Colors[node->Selection ? Y3DDC_BRANCH_WIRE_COLOR : Y3DDC_WIRE_COLOR],
                    nullptr);
  return 0;
}
