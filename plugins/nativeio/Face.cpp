// The face payload: the face's texture mappers, the object IDs of its
// exterior and hole splines, and the core of its poly group. The stored
// polygons only carry the file forward: a face read back is tessellated
// again from its contours.
#include "NativeIO.h"

#include "y3d/Face.h"
#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/Result.h"

#include <algorithm>

namespace {

// The spline's object ID, -1 for none; -138 for one without an ID.
uint32_t _ContourID(YResContext *context, const Y3dSpline *spline)
{
  if (!spline)
    return 0xFFFFFFFFu;
  return (uint32_t)YLst_PointerGetIndex((void *const *)context->LoadedObjects,
                                        context->LoadedObjects_Count, spline);
}

const char *_Name(const Y3dFace *face)
{
  const char *name = face->VertexGeometry.Geometry.Object.Header.Name;
  return name ? name : "";
}

bool _IsSpline(const YObject *object)
{
  return object && _Y_IsSubClass(object->Class, &Y3dSpline_class.Core);
}

// The points a face's triangulation may weigh at most: its pairs of them
// already exceed any budget.
constexpr int64_t _MaxPoints = (int64_t)1 << 31;

// Takes the face's work from the loader's budget; an ERROR line and false
// when it does not fit.
bool _Spend(Y3dLoader *loader, const Y3dFace *face, int64_t work)
{
  if (_LoaderWork(loader, work))
    return true;
  _Y_Diag("_FaceLoad", NATIVEIO_LOAD3D_SOURCE, __LINE__, "",
          "%sERROR%s Face <%s%s%s> contours need too many steps  %lld of %lld", YCodeRed,
          YCodeNormal, YCodeYellow, _Name(face), YCodeNormal, (long long)work,
          (long long)loader->Work);
  return false;
}

} // namespace

int64_t _FaceWork(const Y3dFace *face)
{
  // The spline's own budget pays for drawing it once: a load counts a face
  // that names it as another only once that face is read, so a writer that
  // counts every face naming a shared contour counts at least as much.
  int64_t work = 0, points = 0;
  for (int64_t i = -1; i < face->Holes_Count; i++) {
    const Y3dSpline *contour = i < 0 ? face->Exterior : face->Holes[i];
    if (!contour)
      continue;
    if (contour->NumOfFaces > 1 || (i >= 0 && contour == face->Exterior))
      work = _WorkAdd(work, _SplineWork(contour));
    points = std::min(points + _SplinePoints(contour), _MaxPoints);
  }
  return _WorkAdd(work, points * (points - 1) / 2);
}

void _FaceSave(YResContext *context, Y3dSaver *saver, NWriter *out, Y3dFace *face)
{
  Y3dVertexGeometry *V = &face->VertexGeometry;
  _TextureMappersSave(context, saver, out, V->TextureMappers, V->TextureMappers_Count);
  const int64_t h = face->Holes ? face->Holes_Count : 0;
  out->Work = _WorkAdd(out->Work, _FaceWork(face));
  out->U32((uint32_t)h);
  out->U32(_ContourID(context, face->Exterior));
  for (int64_t i = 0; i < h; i++)
    out->U32(face->Holes[i] ? _ContourID(context, face->Holes[i]) : (uint32_t)YRES_NOT_FOUND);
  _PolyGroupCoreSave(context, saver, out, V, face->PolyGroup, 32);
}

int _FaceLoad(YResContext *context, Y3dLoader *loader, NCursor &c, uint32_t features,
              Y3dFace *face)
{
  Y3dVertexGeometry *V = &face->VertexGeometry;
  if (features & NATIVEIO_OTHER_MAPPERS)
    if (int rc =
            _TextureMappersLoad(context, loader, c, &V->TextureMappers, &V->TextureMappers_Count);
        rc < 0)
      return rc;
  const int64_t h = c.U32();
  const int64_t exterior = (int32_t)c.U32();
  if (c.Bad || !c.Fits(h, 4))
    return YRES_CORRUPT_DATA;
  YObject *const *table = context->LoadedObjects;
  const int64_t size = context->LoadedObjects_Count;
  if (exterior < -1 || exterior >= size)
    _Y_Diag("_FaceLoad", NATIVEIO_LOAD3D_SOURCE, __LINE__, "",
            "%sERROR%s Face <%s%s%s> exterior index invalid", YCodeRed, YCodeNormal, YCodeYellow,
            _Name(face), YCodeNormal);
  else if (exterior >= 0 && _IsSpline(table[exterior]))
    Y3dFace_SetExterior(face, (Y3dSpline *)table[exterior]);

  for (int64_t i = 0; i < h; i++) {
    const int64_t id = (int32_t)c.U32();
    if (id == -1)
      continue;
    if (id < -1 || id >= size) {
      printf("  %s() %s:%d  %sERROR%s Face hole index invalid  %lld of %lld\n", "_FaceLoad",
             NATIVEIO_LOAD3D_SOURCE, __LINE__, YCodeRed, YCodeNormal, (long long)id,
             (long long)size);
      fflush(stdout);
    } else if (!table[id]) {
      printf("  %s() %s:%d  %sERROR%s Face <%s> hole is NULL at Object index %lld\n", "_FaceLoad",
             NATIVEIO_LOAD3D_SOURCE, __LINE__, YCodeRed, YCodeNormal, _Name(face), (long long)id);
      fflush(stdout);
    } else if (!_IsSpline(table[id])) {
      printf("  %s() %s:%d  %sERROR%s Face <%s> hole is not a Spline (%s)\n", "_FaceLoad",
             NATIVEIO_LOAD3D_SOURCE, __LINE__, YCodeRed, YCodeNormal, _Name(face),
             table[id]->Class && table[id]->Class->Name ? table[id]->Class->Name : "");
      fflush(stdout);
    } else
      Y3dFace_AppendHole(face, (Y3dSpline *)table[id]);
  }
  if (c.Bad)
    return YRES_CORRUPT_DATA;
  if (!face->PolyGroup)
    return YRES_CORRUPT_DATA;
  if (int rc = _PolyGroupCoreLoad(context, loader, 32, features, c, V, face->PolyGroup); rc < 0)
    return rc;
  if (!_Spend(loader, face, _FaceWork(face)))
    return YRES_CORRUPT_DATA;
  Y3dPolyGroup_FreePolygons(face->PolyGroup);
  Y3dFace_Tesselate(face);
  return 0;
}
