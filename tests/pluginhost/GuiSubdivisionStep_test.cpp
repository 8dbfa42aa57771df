// The subdivision step's status-line message under the X display: the
// number of bad polygons it left out, in the singular or the plural, and
// no message for a mesh without bad polygons.
#include "pluginhost/PluginHost.h"

#include "plugins/subdivision/Subdivision.h"

#include "yapp/Status.h"
#include "y3d/Mesh.h"
#include "y3d/PolyGroup.h"
#include "y3d/Polygon.h"

#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace guisubdivisionstep_test {

class GuiSubdivisionStep : public pluginhost::GuiDialogPluginTest {
protected:
  GuiSubdivisionStep() : GuiDialogPluginTest("GuiSubdivisionStep", "Subdivision", "subdivision") {}
};

// A strip of quads along x; a quad listed in bad repeats its last corner,
// so that one side has no edge.
Y3dMesh *Strip(int quads, const std::vector<int> &bad)
{
  auto *m = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
  char *v = (char *)Y3dMesh_VerticesAdd(m, 2 * (quads + 1));
  for (int i = 0; i <= quads; i++)
    for (int j = 0; j < 2; j++) {
      const float p[3] = {(float)i, (float)j, 0};
      memcpy(v + (2 * i + j) * m->VertexGeometry.VertexSize, p, sizeof p);
    }
  Y3dPolyGroup *g = Y3dMesh_PolyGroupAdd(m);
  for (int i = 0; i < quads; i++) {
    const bool broken = std::find(bad.begin(), bad.end(), i) != bad.end();
    const int32_t a = 2 * i, b = 2 * i + 2, c = 2 * i + 3, d = broken ? c : 2 * i + 1;
    Y3dPolygon_SetVa(Y3dMesh_PolyGroupAddPolygon(m, g), g->Base.VertexNodeSize, 4, a, b, c, d);
  }
  Y3dMesh_CreateEdgesFromPolygons(&m->VertexGeometry, nullptr, 0, 0);
  return m;
}

TEST_F(GuiSubdivisionStep, TheStatusLineCountsTheBadPolygons)
{
  struct Case {
    std::vector<int> Bad;
    const char *Message;
  } cases[] = {
    {{}, "before"},
    {{1}, "Subd: 1 bad Polygon was excluded and highlighted in the original Mesh."},
    {{0, 2}, "Subd: 2 bad Polygons were excluded and highlighted in the original Mesh."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Message);
    Y3dp_ResetMessageStack();
    Y3dp_PrintMessage(0, 0, "before");
    Y3dMesh *P = Strip(3, c.Bad), *N = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
    SubdivisionComponent component = {};
    _Subdivide(P, N, &component, 0);
    Pump([] { return false; }, 50);
    EXPECT_EQ(StatusText(), c.Message);
    _Y_Delete(&N->VertexGeometry.Geometry.Object.Header);
    _Y_Delete(&P->VertexGeometry.Geometry.Object.Header);
  }
}

} // namespace guisubdivisionstep_test
