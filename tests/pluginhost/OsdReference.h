// What the subdivision step's tests and its benchmark share of OpenSubdiv:
// its uniform Catmull-Clark refinement of a mesh's polygons with edge-only
// boundary interpolation, and the positions of every level interpolated by
// its primvar refiner.
#pragma once

#include <opensubdiv/far/primvarRefiner.h>
#include <opensubdiv/far/topologyDescriptor.h>

#include <string.h>

#include <memory>
#include <vector>

namespace osdreference {

namespace Far = OpenSubdiv::Far;
namespace Sdc = OpenSubdiv::Sdc;

// A position as the primvar refiner interpolates it.
struct Vertex {
  float P[3];
  void Clear() { P[0] = P[1] = P[2] = 0; }
  void AddWithWeight(const Vertex &v, float w)
  {
    for (int c = 0; c < 3; c++)
      P[c] += w * v.P[c];
  }
};

// The levels of the polygons (each one's corner count, and all corners in
// order) over numVertices points.
inline std::unique_ptr<Far::TopologyRefiner> Refine(int numVertices, const std::vector<int> &counts,
                                                    const std::vector<int> &corners, int levels)
{
  Far::TopologyDescriptor d;
  d.numVertices = numVertices;
  d.numFaces = (int)counts.size();
  d.numVertsPerFace = counts.data();
  d.vertIndicesPerFace = corners.data();
  Sdc::Options options;
  options.SetVtxBoundaryInterpolation(Sdc::Options::VTX_BOUNDARY_EDGE_ONLY);
  using Factory = Far::TopologyRefinerFactory<Far::TopologyDescriptor>;
  std::unique_ptr<Far::TopologyRefiner> refiner(
    Factory::Create(d, Factory::Options(Sdc::SCHEME_CATMARK, options)));
  refiner->RefineUniform(Far::TopologyRefiner::UniformOptions(levels));
  return refiner;
}

// The positions of every level of the refiner, level 0 the points (three
// floats each).
inline std::vector<std::vector<Vertex>> Interpolate(const Far::TopologyRefiner &refiner,
                                                    const float *points)
{
  const int levels = refiner.GetMaxLevel();
  std::vector<std::vector<Vertex>> positions((size_t)levels + 1);
  positions[0].resize((size_t)refiner.GetLevel(0).GetNumVertices());
  memcpy(positions[0].data(), points, positions[0].size() * sizeof(Vertex));
  Far::PrimvarRefiner primvar(refiner);
  for (int l = 1; l <= levels; l++) {
    positions[(size_t)l].resize((size_t)refiner.GetLevel(l).GetNumVertices());
    const Vertex *source = positions[(size_t)l - 1].data();
    Vertex *destination = positions[(size_t)l].data();
    primvar.Interpolate(l, source, destination);
  }
  return positions;
}

} // namespace osdreference
