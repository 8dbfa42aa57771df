// The point-set payload: the position of the set's material in MATL, its
// texture mappers, then the points: positions and the values of the extra
// attributes that the descriptor list names (no flags field), or in old
// files seven floats a point, the last four its colour.
#include "NativeIO.h"

#include "ycore/List.h"
#include "ycore/ResourceList.h"
#include "ycore/Result.h"

#include <vector>

namespace {

// The layouts of the point set's extra attributes; false when one does not
// fit its place in the record.
bool _PointLayouts(Y3dVertexGeometry *V, const char *source, std::vector<NAttribute> *layouts)
{
  return _AttributeLayouts(V->VertexAttributes, V->NumOfVertexAttributes, 2, V->VertexSize, 0,
                           false, true, source, layouts);
}

// n fresh points of the set's layout in place of any it held.
uint8_t *_PointsNew(Y3dLoader *loader, Y3dVertexGeometry *V, int64_t n)
{
  if (!_LoaderSpend(loader, n, V->VertexSize))
    return nullptr;
  Y3dVertexGeometry_VerticesFree(V);
  V->Vertices = Y3dVertices_New(V->VertexSize, n, 1);
  V->NumOfVertices = V->VerticesAllocated = V->Vertices ? n : 0;
  return (uint8_t *)V->Vertices;
}

void _PositionRead(NCursor &c, uint8_t *point)
{
  const float xyz[3] = {c.F32(), c.F32(), c.F32()};
  memcpy(point, xyz, sizeof xyz);
}

} // namespace

void _PointSetSave(YResContext *context, Y3dSaver *saver, NWriter *out, Y3dPointSet *pointSet)
{
  Y3dVertexGeometry *V = &pointSet->VertexGeometry;
  const int64_t material =
      pointSet->Material ? YLst_PointerGetIndex((void *const *)saver->Materials,
                                                saver->Materials_Count, pointSet->Material)
                         : -1;
  out->U32(material >= 0 ? (uint32_t)material : 0xFFFFFFFFu);
  _TextureMappersSave(context, saver, out, V->TextureMappers, V->TextureMappers_Count);
  const int64_t n = V->Vertices ? V->NumOfVertices : 0;
  out->U32((uint32_t)n);
  _VertexAttributesSave(out, V);
  std::vector<NAttribute> attributes;
  if (!_PointLayouts(V, NATIVEIO_SAVE_SOURCE, &attributes))
    out->Failed = true;
  const uint8_t *point = (const uint8_t *)V->Vertices;
  for (int64_t i = 0; i < n; i++, point += V->VertexSize) {
    float xyz[3];
    memcpy(xyz, point, sizeof xyz);
    out->F32(xyz[0]), out->F32(xyz[1]), out->F32(xyz[2]);
    for (const NAttribute &a : attributes)
      _AttributeWrite(out, point, a);
  }
}

int _PointSetLoad(YResContext *context, Y3dLoader *loader, NCursor &c, uint32_t features,
                  Y3dPointSet *pointSet)
{
  Y3dVertexGeometry *V = &pointSet->VertexGeometry;
  const int64_t material = (int32_t)c.U32();
  if (c.Bad)
    return YRES_CORRUPT_DATA;
  if (loader->Materials && material != -1) {
    if (material < -1 || material >= loader->Materials_Count)
      return YRES_CORRUPT_DATA;
    // A point set holds no reference to its material: the scene's list of
    // materials keeps it.
    pointSet->Material = loader->Materials[material];
  }
  if (features & NATIVEIO_OTHER_MAPPERS)
    if (int rc =
            _TextureMappersLoad(context, loader, c, &V->TextureMappers, &V->TextureMappers_Count);
        rc < 0)
      return rc;
  const int64_t n = c.U32();
  if (c.Bad)
    return YRES_CORRUPT_DATA;

  if (features & NATIVEIO_POINTSET_ATTRIBUTES) {
    if (int rc = _VertexAttributesLoad(c, V); rc < 0)
      return rc;
    std::vector<NAttribute> attributes;
    if (!_PointLayouts(V, NATIVEIO_LOAD3D_SOURCE, &attributes))
      return YRES_CORRUPT_DATA;
    if (n == 0)
      return 0;
    uint8_t *point = c.Fits(n, 12) ? _PointsNew(loader, V, n) : nullptr;
    if (!point)
      return c.Bad || !V->Vertices ? YRES_CORRUPT_DATA : YRES_NO_MEMORY;
    for (int64_t i = 0; i < n; i++, point += V->VertexSize) {
      _PositionRead(c, point);
      for (const NAttribute &a : attributes)
        _AttributeRead(c, point, a);
    }
    return c.Bad ? YRES_CORRUPT_DATA : 0;
  }

  // Old files: x, y, z, then red, green, blue and alpha, all as floats.
  if (int rc = Y3dPointSet_PointAttributeAdd(pointSet, Y3dVtxAttribute_Color, nullptr,
                                             YRESTYPE_FLOAT32, 4, nullptr);
      rc < 0)
    return rc;
  const YResourceList list = {V->VertexAttributes, V->NumOfVertexAttributes};
  const int64_t offset =
      YResource_OffsetByType(&list, Y3dVtxAttribute_Color, nullptr, YRESTYPE_FLOAT32, 4, 0, nullptr);
  if (offset < 0 || offset + 16 > V->VertexSize)
    return YRES_CORRUPT_DATA;
  if (n == 0)
    return 0;
  uint8_t *point = c.Fits(n, 28) ? _PointsNew(loader, V, n) : nullptr;
  if (!point)
    return c.Bad || !V->Vertices ? YRES_CORRUPT_DATA : YRES_NO_MEMORY;
  for (int64_t i = 0; i < n; i++, point += V->VertexSize) {
    _PositionRead(c, point);
    const float rgba[4] = {c.F32(), c.F32(), c.F32(), c.F32()};
    memcpy(point + offset, rgba, sizeof rgba);
  }
  return c.Bad ? YRES_CORRUPT_DATA : 0;
}
