// Splines, faces and point sets written into object files and read back:
// the spline's CV records and field mask, the face's contour IDs and its
// fresh tessellation, point attributes, old seven-float points and the
// point set's material index.
#include "NativeTest.h"
#include "scene/SceneTest.h"
#include "scene/SplineTest.h"

#include <string>

namespace native_shapes_test {

using namespace native_test;
using scene_test::NewObject;
using scene_test::Printed;
using scene_test::Release;

// Copying the bytes gives the float's bit pattern without breaking aliasing rules, so floats can
// be written and compared like the file's other 32-bit values.
uint32_t Bits(float f)
{
  uint32_t bits;
  memcpy(&bits, &f, 4);
  return bits;
}
void PutF32(Bytes &b, float f) { Put(b, Bits(f), 4); }

// Where the geometry payload of the object named name begins: behind its
// name and its resource image (10 header bytes and the data).
size_t PayloadAt(const Bytes &file, const char *name)
{
  // The terminating zero is part of the search, so a longer name that merely begins with this one
  // does not match.
  const std::string text(name, strlen(name) + 1);
  const auto at = std::search(file.begin(), file.end(), text.begin(), text.end());
  EXPECT_NE(at, file.end()) << name;
  const size_t image = (size_t)(at - file.begin()) + text.size();
  // The first byte of an image. It catches a hit on the same text elsewhere in the file, where no
  // image follows.
  EXPECT_EQ(file[image], 0xAC);
  // For "Curve" found at 100, the image starts at 106; with 50 bytes of data the payload is at 106
  // + 10 + 50 = 166.
  return image + 10 + Get32(file, image + 2);
}

// A file of one object whose geometry payload and components block are
// replaced by rest, under the given version.
Bytes WithPayload(const Bytes &file, const char *name, const Bytes &rest, uint32_t version = 0)
{
  // The file header takes 16 bytes. The first chunk follows with a 12-byte header, whose length
  // field is at offset 8, so this is where the second chunk begins.
  const size_t dictEnd = 16 + 12 + Get32(file, 16 + 8);
  // Skips the second chunk's header and its object count. The object's record starts here, which
  // is why the file must hold its objects in the second chunk.
  const size_t record = dictEnd + 12 + 4;
  Bytes out(file.begin(), file.begin() + (long)dictEnd);
  if (version)
    Set32(out, 4, version);
  // The chunk is built anew and not patched, so its length fits whatever size rest has. From the
  // old record the name and the resource image are kept.
  Bytes objs;
  Put(objs, 1, 4);
  objs.insert(objs.end(), file.begin() + (long)record, file.begin() + (long)PayloadAt(file, name));
  objs.insert(objs.end(), rest.begin(), rest.end());
  Chunk(out, "OBJS", objs);
  return out;
}

// A file read with a loader that holds the materials of a MATL chunk.
struct LoadedWith {
  // The bytes are moved into a member so that they outlive the load, along with the context and
  // the loader that the tests look into afterwards.
  Bytes Data;
  YResContext Context;
  Y3dLoader Loader{};
  int Result;
  LoadedWith(Bytes data, std::initializer_list<Y3dMaterial *> materials) : Data(std::move(data))
  {
    YResContext_Init(&Context);
    Context.Flags = YRESCONTEXT_SCENE;
    // The position in the argument list becomes the material index that the file refers to: the
    // first one is 0.
    for (Y3dMaterial *m : materials)
      _YLst_ObjectAddA((YObject ***)&Loader.Materials, &Loader.Materials_Count,
                       &Loader.Materials_CountAllocated, 16, &m->Header);
    Result = _ObjectsFileLoad(Data.data(), (int64_t)Data.size(), &Context, &Loader);
  }
  ~LoadedWith()
  {
    _3DLoader_FreeContents(&Loader);
    YResContext_FreeContents(&Context);
  }
};

// Splines, faces and point sets start with their Y3dObject through nested first members, so one
// cast serves all three. The void pointer means the compiler does not check that, and other types
// must not be passed.
Y3dObject *Object(void *geometry) { return (Y3dObject *)geometry; }

// The contour is closed, of type 1, and holds one reference for the caller to release.
Y3dSpline *Contour(const char *name, std::vector<std::vector<float>> points)
{
  Y3dSpline *s = spline_helpers::NewSpline(1, points, true);
  s->Geometry.Object.Header.RefCnt = 1;
  YObject_SetName(&s->Geometry.Object.Header, strdup(name), 0);
  return s;
}

TEST(NativeSpline, CVRecordsAndFlagsSurviveWithTheirPinnedLayout)
{
  // One of the two flags is set at a time, so a writer or reader that swapped bit 0x01 and bit
  // 0x02 would be caught.
  for (auto [closed, uniform, flags] : {std::tuple{1, 0, 0x01}, {0, 1, 0x02}}) {
    Y3dSpline *s = spline_helpers::NewSpline(2, {{0, 0, 0}, {1, 2, 3}, {4, 5, 6}}, closed);
    s->Geometry.Object.Header.RefCnt = 1;
    YObject_SetName(&s->Geometry.Object.Header, strdup("Curve"), 0);
    s->UniformLinearSteps = (uint8_t)uniform;
    s->LinearSteps = 7;
    for (int i = 0; i < 3; i++) {
      Y3dSplineCV &cv = s->CVs[i];
      // The values tell the vectors apart: CV 1 gets 10, 11, 12 for the previous handle, 20, 21,
      // 22 for the next and 30, 31, 32 for the normal.
      for (int k = 0; k < 3; k++) {
        cv.PrevHandle[k] = (float)(10 * i + k);
        cv.NextHandle[k] = (float)(20 * i + k);
        cv.Normal[k] = (float)(30 * i + k);
      }
      cv.Flags = (uint16_t)(0x100 + i);
      cv.HandleType = (int16_t)(3 + i);
      cv.SegmentType = (int16_t)(1 + i);
      cv.SegmentFlags = (uint16_t)(0x40 + i);
      cv.Steps = 9 + i;
    }
    const Bytes file = Save({Object(s)});
    const size_t at = PayloadAt(file, "Curve") + 4; // behind an empty LOD list
    // The header is type 2, linear steps 4, length steps 4, flags 1, CV count 4 and mask 2, 17
    // bytes in all. A CV is four vectors of 12 bytes, four 16-bit fields and the 32-bit steps, 60
    // bytes. The 4 taken off are the components block.
    EXPECT_EQ(file.size() - 4 - at, 17u + 3 * 60) << "header, CVs and an empty components block";
    EXPECT_EQ(file[at + 10], flags);
    EXPECT_EQ(Get32(file, at + 11), 3u);
    // The mask is stored high byte first: 0x01FF, the nine lowest bits set. A CV without optional
    // fields would have 0 here, as in the test with thousands of CVs.
    EXPECT_EQ(file[at + 15], 0x01);
    EXPECT_EQ(file[at + 16], 0xFF);
    EXPECT_EQ(Get32(file, at + 17 + 2), Bits(0.0f)) << "segment type, then the position";

    Loaded in(file);
    ASSERT_EQ(in.Result, 0);
    Y3dSpline *r = in.At<Y3dSpline>(0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Type, 2);
    EXPECT_EQ(r->Closed, closed);
    EXPECT_EQ(r->UniformLinearSteps, uniform);
    EXPECT_EQ(r->LinearSteps, 7);
    EXPECT_EQ(r->LengthSteps, s->LengthSteps);
    ASSERT_EQ(r->NumOfCVs, 3);
    EXPECT_EQ(r->NumOfCVsAllocated, 3);
    for (int i = 0; i < 3; i++) {
      const Y3dSplineCV &a = s->CVs[i], &b = r->CVs[i];
      // Compares 48 bytes from Position on, which relies on the four vectors lying next to each
      // other in Y3dSplineCV.
      EXPECT_EQ(memcmp(a.Position, b.Position, 4 * 12), 0) << "the four vectors of CV " << i;
      EXPECT_EQ(b.Flags, a.Flags);
      EXPECT_EQ(b.HandleType, a.HandleType);
      EXPECT_EQ(b.SegmentType, a.SegmentType);
      EXPECT_EQ(b.SegmentFlags, a.SegmentFlags);
      EXPECT_EQ(b.Steps, a.Steps);
    }
    Release(s);
  }
}

TEST(NativeSpline, FieldsLeftOutTakeDefaultsAndHandlesThePosition)
{
  Y3dSpline *s = spline_helpers::NewSpline(1, {{0, 0, 0}});
  s->Geometry.Object.Header.RefCnt = 1;
  YObject_SetName(&s->Geometry.Object.Header, strdup("Curve"), 0);
  // Just the name and the resource image of this file are used; the geometry behind them is
  // replaced by the payload built below.
  const Bytes file = Save({Object(s)});
  Release(s);

  // Two CVs storing the segment type and the position only.
  Bytes payload;
  Put(payload, 0, 4); // LOD list
  Put(payload, 4, 2);
  Put(payload, 12, 4);
  Put(payload, 2048, 4);
  // Flag 0x01 is closed; the two bytes behind the count are mask 0x0001, which adds the position
  // to the segment type. A CV then takes 2 + 12 = 14 bytes.
  payload.push_back(0x01);
  Put(payload, 2, 4);
  payload.insert(payload.end(), {0x00, 0x01});
  for (int i = 0; i < 2; i++) {
    Put(payload, 1, 2);
    for (float f : {1.0f + (float)i, 2.0f, 3.0f})
      PutF32(payload, f);
  }
  Put(payload, 0, 4); // components
  Loaded in(WithPayload(file, "Curve", payload));
  ASSERT_EQ(in.Result, 0);
  Y3dSpline *r = in.At<Y3dSpline>(0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Type, 4);
  EXPECT_EQ(r->LinearSteps, 12);
  EXPECT_EQ(r->Closed, 1);
  ASSERT_EQ(r->NumOfCVs, 2);
  Y3dSplineCV fresh;
  // The expected defaults come from the library's own initialiser for type 4, so the test does not
  // repeat its numbers.
  Y3dSplineCV_Init(&fresh, 4);
  for (int i = 0; i < 2; i++) {
    const Y3dSplineCV &cv = r->CVs[i];
    EXPECT_EQ(cv.Position[0], 1.0f + (float)i);
    // The handles were not stored. Left at zero they would bend the curve towards the origin, so
    // the reader places them on the CV.
    EXPECT_EQ(memcmp(cv.PrevHandle, cv.Position, 12), 0);
    EXPECT_EQ(memcmp(cv.NextHandle, cv.Position, 12), 0);
    // The stored segment type is 1 while the spline's type is 4: a stored value wins over what the
    // spline's type would give.
    EXPECT_EQ(cv.SegmentType, 1);
    EXPECT_EQ(cv.HandleType, fresh.HandleType);
    EXPECT_EQ(cv.SegmentFlags, fresh.SegmentFlags);
    EXPECT_EQ(cv.Steps, fresh.Steps);
  }

  // No CVs: a warning and none kept.
  Bytes empty(payload.begin(), payload.begin() + 4 + 15);
  Set32(empty, 4 + 11, 0);
  empty.insert(empty.end(), {0x01, 0xFF, 0, 0, 0, 0});
  std::string printed;
  printed = Printed([&] {
    Loaded none(WithPayload(file, "Curve", empty));
    ASSERT_EQ(none.Result, 0);
    ASSERT_NE(none.At<Y3dSpline>(0), nullptr);
    EXPECT_EQ(none.At<Y3dSpline>(0)->NumOfCVs, 0);
    EXPECT_EQ(none.At<Y3dSpline>(0)->CVs, nullptr);
  });
  EXPECT_NE(printed.find("Spline with 0 CVs!"), std::string::npos) << printed;

  // CVs that run past the chunk: corrupt, not a crash.
  Bytes cut(payload.begin(), payload.end() - 10);
  // The ten bytes cut are the components block and the last 6 of the second CV, which leaves that
  // CV 8 of its 14 bytes.
  EXPECT_EQ(Loaded(WithPayload(file, "Curve", cut)).Result, YRES_CORRUPT_DATA);
}

// A square of 4 by 4 with a hole of 1 by 1. The fixture holds a reference of its own on each
// contour and on the face, so the contours can be changed and compared while the face uses them.
struct FaceFixture {
  Y3dSpline *Exterior = Contour("Outline", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
  Y3dSpline *Hole = Contour("Hole", {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}});
  Y3dFace *Face = (Y3dFace *)NewObject(&Y3dFace_class);
  FaceFixture()
  {
    YObject_SetName(&Face->VertexGeometry.Geometry.Object.Header, strdup("Plate"), 0);
    Y3dFace_SetExterior(Face, Exterior);
    Y3dFace_AppendHole(Face, Hole);
    // The contours have to be set first, as the polygon and the vertices are made from them.
    Y3dFace_Tesselate(Face);
  }
  ~FaceFixture()
  {
    Release(Face);
    Release(Exterior);
    Release(Hole);
  }
};

TEST(NativeFace, ContoursComeFirstAndTheFaceIsTessellatedAgain)
{
  FaceFixture f;
  // The count from this face's own tessellation is what the loaded face must arrive at again.
  const int64_t vertices = f.Face->VertexGeometry.NumOfVertices;
  ASSERT_GT(vertices, 0);
  // The stored polygons only carry the file forward: a second one is not
  // read back as the face's.
  Y3dPolygon *extra = Y3dPolyGroup_AddPolygon(f.Face->PolyGroup);
  ASSERT_NE(extra, nullptr);
  *extra = f.Face->PolyGroup->Polygons[0];
  // The struct copy above shares the first polygon's node array. The extra polygon gets its own,
  // as otherwise both would free the same memory.
  extra->VertexNodes = (decltype(extra->VertexNodes))Y3dVertexNodes_New(extra->NumOfVertexNodes,
                                                           f.Face->PolyGroup->Base.VertexNodeSize);
  memcpy(extra->VertexNodes, f.Face->PolyGroup->Polygons[0].VertexNodes,
         (size_t)extra->NumOfVertexNodes * (size_t)f.Face->PolyGroup->Base.VertexNodeSize);
  // The triangle list was shared by the copy too. Dropping it leaves it to the first polygon
  // alone.
  extra->ITriangles = nullptr, extra->ITriangles_Count = 0;
  ASSERT_EQ(f.Face->PolyGroup->Polygons_Count, 2);

  // Only the face is held by the model: its contours are written before it.
  const Bytes file = Save({Object(f.Face)});
  const size_t at = PayloadAt(file, "Plate") + 4 + 4; // LOD list, empty mapper block
  EXPECT_EQ(Get32(file, at), 1u) << "one hole";
  // The hole count is followed by the exterior's ID and then one ID per hole.
  const uint32_t exteriorID = Get32(file, at + 4), holeID = Get32(file, at + 8);
  Loaded in(file);
  ASSERT_EQ(in.Result, 0);
  // The two contours were written first and took IDs 0 and 1 in either order, so the face is
  // object 2.
  Y3dFace *r = in.At<Y3dFace>(2);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->VertexGeometry.Geometry.Object.Header.Class, &Y3dFace_class.Core);
  EXPECT_LT(exteriorID, 2u);
  EXPECT_LT(holeID, 2u);
  ASSERT_EQ((void *)r->Exterior, (void *)in.At(exteriorID));
  EXPECT_STREQ(r->Exterior->Geometry.Object.Header.Name, "Outline");
  ASSERT_EQ(r->Holes_Count, 1);
  EXPECT_EQ((void *)r->Holes[0], (void *)in.At(holeID));
  EXPECT_STREQ(r->Holes[0]->Geometry.Object.Header.Name, "Hole");
  // The file held two polygons. One in the result means it came from a new tessellation of the
  // contours.
  EXPECT_EQ(r->PolyGroup->Polygons_Count, 1);
  EXPECT_EQ(r->VertexGeometry.NumOfVertices, vertices);
  EXPECT_EQ(r->PolyGroup->Polygons[0].NumOfVertices, vertices);
}

TEST(NativeFace, ContourIDsThatNameNoSplineAreReportedAndLeftOut)
{
  FaceFixture f;
  Y3dPointSet *dots = (Y3dPointSet *)NewObject(&Y3dPointSet_class);
  YObject_SetName(&dots->VertexGeometry.Geometry.Object.Header, strdup("Dots"), 0);
  const Bytes file = Save({Object(dots), Object(f.Face)});
  // Behind the LOD list and the empty mapper block: the hole count, with the exterior's ID 4 bytes
  // on and the hole's ID 8 bytes on.
  const size_t at = PayloadAt(file, "Plate") + 8;
  // IDs: the point set 0, the contours 1 and 2, the face 3.
  struct Case {
    int32_t Exterior, Hole;
    const char *Message;
    bool KeepsExterior;
  };
  // -1 means no contour and is silent. -138 and 100000 are outside the object table, 200 lies
  // inside it but has no object, and 0 is the point set. The load itself succeeds in all of them
  // and the face just goes without that contour.
  for (const Case &c : {Case{-1, -1, nullptr, false},
                        Case{YRES_NOT_FOUND, 2, "Face <\x1b", false},
                        Case{1, YRES_NOT_FOUND, "Face hole index invalid  -138 of", true},
                        Case{1, 100000, "Face hole index invalid  100000 of", true},
                        Case{1, 200, "hole is NULL at Object index 200", true},
                        Case{1, 0, "hole is not a Spline (", true},
                        Case{0, 2, nullptr, false}}) {
    Bytes bad = file;
    Set32(bad, at + 4, (uint32_t)c.Exterior);
    Set32(bad, at + 8, (uint32_t)c.Hole);
    std::string printed = Printed([&] {
      Loaded in(bad);
      ASSERT_EQ(in.Result, 0) << c.Exterior << " " << c.Hole;
      Y3dFace *r = in.At<Y3dFace>(3);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->Exterior != nullptr, c.KeepsExterior) << c.Exterior;
      // Contour ID 2 is the one hole ID among the cases that names a spline.
      EXPECT_EQ(r->Holes_Count, c.Hole == 2 ? 1 : 0) << c.Hole;
    });
    if (c.Message)
      EXPECT_NE(printed.find(c.Message), std::string::npos) << printed;
    else
      EXPECT_EQ(printed.find("ERROR"), std::string::npos) << printed;
    // The message of this case matches just the start of the line, since colour codes surround the
    // face's name, so the rest is looked up separately.
    if (c.Exterior == YRES_NOT_FOUND) {
      EXPECT_NE(printed.find("exterior index invalid"), std::string::npos) << printed;
    }
  }
  Release(dots);

  // A face without exterior stores -1 and reads back without one, silently.
  Y3dFace *bare = (Y3dFace *)NewObject(&Y3dFace_class);
  YObject_SetName(&bare->VertexGeometry.Geometry.Object.Header, strdup("Bare"), 0);
  const Bytes none = Save({Object(bare)});
  // 12 bytes in are the LOD list, the mapper block and the hole count; the exterior's ID comes
  // next.
  EXPECT_EQ(Get32(none, PayloadAt(none, "Bare") + 12), 0xFFFFFFFFu);
  const std::string printed = Printed([&] {
    Loaded in(none);
    ASSERT_EQ(in.Result, 0);
    ASSERT_NE(in.At<Y3dFace>(0), nullptr);
    EXPECT_EQ(in.At<Y3dFace>(0)->Exterior, nullptr);
  });
  EXPECT_EQ(printed.find("ERROR"), std::string::npos) << printed;
  Release(bare);
}

// A spline's step counts are read from the file: each is at most the
// per-segment limit, and what drawing and measuring the spline takes, for
// a face once more per contour, fits a budget that grows with the file.
// Without the checks each of these files (unpaid: see Unpaid) takes seconds
// and gigabytes; the writer's own file of a spline within the limits pays
// for its steps with a filler and loads again.
TEST(NativeSpline, StepCountsBeyondTheLimitsAreCorrupt)
{
  struct Case {
    const char *Name;
    int32_t Linear, Length, CVSteps;
    bool Uniform;
    int64_t CVs;
    const char *Message;
  };
  // The limit is 1048576, which is why one more shows up as 1048577 in the expected message.
  const int32_t limit = NATIVEIO_MAX_STEPS;
  // The step counts are checked even where they have no effect: with Uniform set the CVs' own
  // steps are unused, yet -5 is refused. The last two cases keep to the limit per segment and fail
  // on the sum, some 66 million steps over 64 CVs.
  for (const Case &c : {
           Case{"length steps", 8, 200000000, 4, true, 2, "steps invalid  200000000"},
           Case{"drawing steps", 20000000, 2048, 4, true, 2, "steps invalid  20000000"},
           Case{"negative", -1, 2048, 4, true, 2, "steps invalid  -1"},
           Case{"CV steps", 8, 2048, limit + 1, false, 2, "steps invalid  1048577"},
           Case{"CV steps unused", 8, 2048, -5, true, 2, "steps invalid  -5"},
           // Every segment at the limit: within it, but not within the budget.
           Case{"many segments", limit, 2048, 4, true, 64, "needs too many steps"},
           Case{"many CV segments", 8, 2048, limit, false, 64, "needs too many steps"},
       }) {
    std::vector<std::vector<float>> points;
    for (int64_t i = 0; i < c.CVs; i++)
      points.push_back({(float)i, (float)(i % 2), 0});
    Y3dSpline *s = spline_helpers::NewSpline(Y3DSPLINE_BEZIER, points);
    s->Geometry.Object.Header.RefCnt = 1;
    YObject_SetName(&s->Geometry.Object.Header, strdup("Curve"), 0);
    s->LinearSteps = c.Linear, s->LengthSteps = c.Length, s->UniformLinearSteps = c.Uniform;
    for (int64_t i = 0; i < c.CVs; i++)
      s->CVs[i].Steps = c.CVSteps;
    // The same spline in two forms: as the writer saves it, and with the filler that pays for its
    // steps taken out.
    const Bytes paid = Save({Object(s)}), file = Unpaid(paid);
    Release(s);
    // A filler helps against the budget but not against the limit per segment, so just the budget
    // cases are expected to load in their paid form.
    if (strstr(c.Message, "too many")) {
      EXPECT_GT(paid.size(), file.size()) << c.Name;
      EXPECT_EQ(Loaded(paid).Result, 0) << c.Name;
    }
    const std::string printed = Printed([&] {
      EXPECT_EQ(Loaded(file).Result, YRES_CORRUPT_DATA) << c.Name;
    });
    EXPECT_NE(printed.find("ERROR\x1b[m Spline <\x1b[33mCurve\x1b[m> "), std::string::npos)
        << c.Name << printed;
    EXPECT_NE(printed.find(c.Message), std::string::npos) << c.Name << printed;
  }
}

TEST(NativeFace, ContoursBeyondTheStepBudgetAreCorrupt)
{
  // The outline turned Bezier with 2 x 10^8 length steps (12.5 GB).
  {
    FaceFixture f;
    // The change of type comes after the fixture has tessellated the face. Nothing measures the
    // curve with this many steps before the reader meets it.
    f.Exterior->Type = Y3DSPLINE_BEZIER;
    f.Exterior->LengthSteps = 200000000;
    const Bytes file = Save({Object(f.Face)});
    const std::string printed =
        Printed([&] { EXPECT_EQ(Loaded(file).Result, YRES_CORRUPT_DATA); });
    EXPECT_NE(printed.find("Spline <\x1b[33mOutline\x1b[m> steps invalid  200000000"),
              std::string::npos)
        << printed;
  }
  // The faces' own work: a curve within the budget on its own as the
  // exterior of 300 faces (each measures its 1.6 x 10^7 length steps
  // again), where the curve's budget pays for the first face and what the
  // file's size adds for a few more; and an exterior of 65536 points, whose
  // 2 x 10^9 pairs the triangulation would weigh (25 GB).
  std::vector<std::vector<float>> zigzag;
  // 17 points make 16 segments. At 1048576 length steps each, that is the 1.6 x 10^7 a face has to
  // measure.
  for (int i = 0; i < 17; i++)
    zigzag.push_back({(float)i, (float)(i % 2), 0});
  Y3dSpline *bar = spline_helpers::NewSpline(Y3DSPLINE_BEZIER, zigzag);
  bar->Geometry.Object.Header.RefCnt = 1;
  bar->LengthSteps = NATIVEIO_MAX_STEPS;
  Y3dSpline *fine = spline_helpers::NewSpline(Y3DSPLINE_BEZIER, {{0, 0, 0}, {1, 1, 0}});
  fine->Geometry.Object.Header.RefCnt = 1;
  // A single segment with 65536 steps, which gives the exterior its 65536 points.
  fine->LinearSteps = 1 << 16;
  std::vector<Y3dObject *> faces;
  for (int i = 0; i < 301; i++) {
    Y3dFace *face = (Y3dFace *)NewObject(&Y3dFace_class);
    YObject_SetName(&face->VertexGeometry.Geometry.Object.Header, strdup("Plate"), 0);
    // Faces 0 to 299 share one contour and face 300 has the other, so a range of this list selects
    // each case below.
    Y3dFace_SetExterior(face, i < 300 ? bar : fine);
    faces.push_back(Object(face));
  }
  struct Case {
    size_t First, Count;
    const char *Message;
  };
  // One face on the curve is within the budget and 300 are not. The last number is the count of
  // point pairs: 65536 x 65535 / 2 = 2147450880.
  for (const Case &c : {Case{0, 1, nullptr}, Case{0, 300, "steps  16793536 of "},
                        Case{300, 1, "steps  2147450880 of "}}) {
    const Bytes file = Unpaid(Save(std::vector<Y3dObject *>(
        faces.begin() + (long)c.First, faces.begin() + (long)(c.First + c.Count))));
    const std::string printed = Printed([&] {
      EXPECT_EQ(Loaded(file).Result, c.Message ? YRES_CORRUPT_DATA : 0) << c.First;
    });
    if (c.Message)
      EXPECT_NE(printed.find(std::string("Face <\x1b[33mPlate\x1b[m> contours need too many ") +
                             c.Message),
                std::string::npos)
          << printed;
    else
      EXPECT_EQ(printed.find("ERROR"), std::string::npos) << printed;
  }
  // The faces use the two contours, so they are released before them.
  for (Y3dObject *face : faces)
    Release(face);
  Release(bar);
  Release(fine);
}

// Real splines keep the default steps over thousands of CVs; the budget
// lets them through even with the smallest CV records a file can hold.
TEST(NativeSpline, ManyCVsAtTheDefaultStepsLoad)
{
  Y3dSpline *s = spline_helpers::NewSpline(Y3DSPLINE_BEZIER, {{0, 0, 0}});
  s->Geometry.Object.Header.RefCnt = 1;
  YObject_SetName(&s->Geometry.Object.Header, strdup("Curve"), 0);
  const Bytes file = Save({Object(s)});
  Release(s);
  const int64_t n = 20000;
  // The flags are 0x03 for closed and uniform, or 0x02 for uniform alone. A closed spline has one
  // more segment to measure.
  for (bool closed : {false, true}) {
    Bytes payload;
    Put(payload, 0, 4); // LOD list
    Put(payload, Y3DSPLINE_BEZIER, 2);
    Put(payload, 8, 4);
    Put(payload, 2048, 4);
    payload.push_back(closed ? 0x03 : 0x02);
    Put(payload, (uint64_t)n, 4);
    // With an empty mask a CV is 2 bytes, so 20000 of them take 40000 bytes but ask for 20000 x
    // 2048, about 41 million, length steps. A budget that counted file bytes too tightly would
    // refuse this.
    payload.insert(payload.end(), {0x00, 0x00}); // segment types only
    for (int64_t i = 0; i < n; i++)
      Put(payload, Y3DSPLINE_BEZIER, 2);
    Put(payload, 0, 4); // components
    Loaded in(WithPayload(file, "Curve", payload));
    ASSERT_EQ(in.Result, 0) << closed;
    Y3dSpline *r = in.At<Y3dSpline>(0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->NumOfCVs, n);
    EXPECT_EQ(r->LengthSteps, 2048);
  }
}

TEST(NativePointSet, PointsAndTheirAttributesSurviveWithoutFlags)
{
  Y3dPointSet *p = (Y3dPointSet *)NewObject(&Y3dPointSet_class);
  YObject_SetName(&p->VertexGeometry.Geometry.Object.Header, strdup("Dots"), 0);
  // A new point set already has two attributes, so the colour becomes number 2 and the size number
  // 3, the indexes used below.
  ASSERT_EQ(Y3dPointSet_PointAttributeAdd(p, Y3dVtxAttribute_Color, "RGBA", YRESTYPE_UINT8, 4,
                                          nullptr),
            0);
  ASSERT_EQ(Y3dPointSet_PointAttributeAdd(p, nullptr, "Size", YRESTYPE_FLOAT32, 1, nullptr), 0);
  Y3dVertexGeometry *V = &p->VertexGeometry;
  uint8_t *points = (uint8_t *)Y3dPointSet_PointsAdd(p, 3);
  ASSERT_NE(points, nullptr);
  for (int i = 0; i < 3; i++) {
    // Points lie VertexSize bytes apart, and attributes are reached through their offsets. Copying
    // with memcpy works whatever the alignment of a point.
    uint8_t *point = points + i * V->VertexSize;
    const float xyz[3] = {(float)i, 1.5f, -2};
    const uint8_t rgba[4] = {(uint8_t)(10 * i), 20, 30, 255};
    const float size = 0.25f * (float)i;
    memcpy(point, xyz, 12);
    memcpy(point + V->VertexAttributes[2].Offset, rgba, 4);
    memcpy(point + V->VertexAttributes[3].Offset, &size, 4);
  }
  const Bytes file = Save({Object(p)});
  const size_t at = PayloadAt(file, "Dots") + 4;
  // The material index comes first, then 4 bytes for the mapper block, then the point count at 8
  // and the attribute descriptors at 12.
  EXPECT_EQ(Get32(file, at), 0xFFFFFFFFu) << "no material";
  EXPECT_EQ(Get32(file, at + 8), 3u);
  // Descriptors: count, then "Color" "RGBA" type count, "" "Size" type count.
  const size_t descriptors = 2 + (6 + 5 + 4) + (1 + 5 + 4);
  // The descriptors take 2 + 15 + 10 = 27 bytes and the points 3 x 20 = 60. The size would not add
  // up if the flags of a point were written too.
  EXPECT_EQ(file.size() - 4 - (at + 12 + descriptors), 3u * (12 + 4 + 4))
      << "position, four bytes and a float a point";

  Loaded in(file);
  ASSERT_EQ(in.Result, 0);
  Y3dPointSet *r = in.At<Y3dPointSet>(0);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->VertexGeometry.NumOfVertexAttributes, 4);
  EXPECT_EQ(r->VertexGeometry.VertexAttributes[2].Semantic, Y3dVtxAttribute_Color);
  EXPECT_STREQ(r->VertexGeometry.VertexAttributes[3].Name, "Size");
  ASSERT_EQ(r->VertexGeometry.NumOfVertices, 3);
  ASSERT_EQ(r->VertexGeometry.VertexSize, V->VertexSize);
  for (int i = 0; i < 3; i++) {
    const uint8_t *a = points + i * V->VertexSize,
                  *b = (const uint8_t *)r->VertexGeometry.Vertices + i * V->VertexSize;
    EXPECT_EQ(memcmp(a, b, 12), 0) << i;
    // Starts at 2: the position was compared above, and attribute 1 is not among the bytes stored
    // for a point.
    for (int k = 2; k < 4; k++) {
      const int64_t o = V->VertexAttributes[k].Offset;
      EXPECT_EQ(memcmp(a + o, b + o, 4), 0) << i << " " << k;
    }
  }
  // Needs the loaded set to give the same name, attribute order and offsets, so it also covers
  // fields without their own check.
  EXPECT_EQ(Save({Object(r)}), file) << "written again byte for byte";
  Release(p);
}

TEST(NativePointSet, OldFilesFillAColorAttributeFromSevenFloats)
{
  Y3dPointSet *p = (Y3dPointSet *)NewObject(&Y3dPointSet_class);
  YObject_SetName(&p->VertexGeometry.Geometry.Object.Header, strdup("Dots"), 0);
  const Bytes file = Save({Object(p)});
  Release(p);
  Bytes payload;
  Put(payload, 0, 4);          // LOD list
  Put(payload, 0xFFFFFFFF, 4); // no material; version 8 has no mapper block
  // Two points of seven floats follow, 28 bytes each, with no attribute descriptors before them.
  // The reader has to know the layout from the version.
  Put(payload, 2, 4);
  for (int i = 0; i < 2; i++)
    for (float f : {(float)i, 2.0f, 3.0f, 0.5f, 0.25f, 0.125f, 1.0f})
      PutF32(payload, f);
  Put(payload, 0, 4);
  Loaded in(WithPayload(file, "Dots", payload, 8));
  ASSERT_EQ(in.Result, 0);
  Y3dPointSet *r = in.At<Y3dPointSet>(0);
  ASSERT_NE(r, nullptr);
  const Y3dVertexGeometry &V = r->VertexGeometry;
  // The two attributes a point set starts with and the colour that the reader adds for the last
  // four floats.
  ASSERT_EQ(V.NumOfVertexAttributes, 3);
  EXPECT_EQ(V.VertexAttributes[2].Semantic, Y3dVtxAttribute_Color);
  EXPECT_EQ(V.VertexAttributes[2].Type & YRESTYPE_MASK, (uint32_t)YRESTYPE_FLOAT32);
  EXPECT_EQ(V.VertexAttributes[2].Count, 4);
  ASSERT_EQ(V.NumOfVertices, 2);
  for (int i = 0; i < 2; i++) {
    // Records of 30 bytes: their floats are copied out.
    float xyz[3], rgba[4];
    const char *point = (const char *)V.Vertices + i * V.VertexSize;
    memcpy(xyz, point, sizeof xyz);
    memcpy(rgba, point + V.VertexAttributes[2].Offset, sizeof rgba);
    EXPECT_EQ(xyz[0], (float)i);
    EXPECT_EQ(xyz[2], 3.0f);
    EXPECT_EQ(rgba[0], 0.5f);
    EXPECT_EQ(rgba[3], 1.0f);
  }
}

TEST(NativePointSet, TheMaterialIndexNamesAMaterialOfMATLOrTheFileIsCorrupt)
{
  // The test's own reference keeps the material alive through all five loads and makes the count
  // at the end meaningful.
  Y3dMaterial *kept = Y3dMaterial_New(nullptr);
  ASSERT_NE(kept, nullptr);
  kept->Header.RefCnt = 1;
  Y3dPointSet *p = (Y3dPointSet *)NewObject(&Y3dPointSet_class);
  YObject_SetName(&p->VertexGeometry.Geometry.Object.Header, strdup("Dots"), 0);
  const Bytes file = Save({Object(p)});
  Release(p);
  const size_t at = PayloadAt(file, "Dots") + 4;
  // The loader has one material, so 0 is the single valid index and -1 stands for none. Index 1 is
  // just past the end; -2 and -138 show that -1 is the one negative value accepted, unlike a
  // face's contour IDs, where a bad one is reported and the load goes on.
  for (auto [index, result] : {std::pair{0, 0}, {-1, 0}, {1, YRES_CORRUPT_DATA},
                               {-2, YRES_CORRUPT_DATA}, {YRES_NOT_FOUND, YRES_CORRUPT_DATA}}) {
    // A fresh copy for each index, as Set32 changes the bytes in place.
    Bytes bytes = file;
    Set32(bytes, at, (uint32_t)index);
    LoadedWith in(bytes, {kept});
    EXPECT_EQ(in.Result, result) << index;
    if (result == 0) {
      ASSERT_NE(in.Context.LoadedObjects[0], nullptr);
      EXPECT_EQ(((Y3dPointSet *)in.Context.LoadedObjects[0])->Material,
                index == 0 ? kept : nullptr);
    }
  }
  // Checked after the loaded sets are gone: a reference taken without being dropped, or dropped
  // without being taken, would show in the count.
  EXPECT_EQ(kept->Header.RefCnt, 1) << "a point set holds no reference to its material";
  Release(kept);
}

} // namespace native_shapes_test

namespace native_shapes_test {

// Contours that have no ID when the face is written are stored as -138.
TEST(NativeFace, ContoursWithoutAnIDAreWrittenAsNotFound)
{
  FaceFixture f;
  // Nothing has been saved through this context, so neither contour has been given an ID when the
  // face asks for it.
  YResContext context;
  YResContext_Init(&context);
  context.Flags = YRESCONTEXT_SCENE;
  Y3dSaver saver{};
  FILE *file = tmpfile();
  {
    NWriter out(file);
    // Called directly, past the code that would write the contours ahead of the face. The output
    // is the face's payload alone, without name, image or LOD list, so the offsets below start at
    // the mapper block.
    _FaceSave(&context, &saver, &out, f.Face);
    EXPECT_TRUE(out.Flush());
  }
  const Bytes payload = Written(file);
  // The mapper block, the hole count, the exterior's ID and one hole ID take 4 bytes each. The
  // assertion keeps the reads below inside the data.
  ASSERT_GE(payload.size(), 16u);
  EXPECT_EQ(Get32(payload, 0), 0u) << "an empty mapper block";
  EXPECT_EQ(Get32(payload, 4), 1u);
  EXPECT_EQ((int32_t)Get32(payload, 8), YRES_NOT_FOUND);
  EXPECT_EQ((int32_t)Get32(payload, 12), YRES_NOT_FOUND);
  _3DSaver_FreeContents(&saver);
  YResContext_FreeContents(&context);
}

} // namespace native_shapes_test
