// The spline object and its control vertices: defaults, copying (also of a
// corrupt spline), adding and dropping CVs, selection, inversion,
// transformation, the normal lines and the display update.
#include "SplineTest.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace spline_test {

using namespace spline_helpers;

// Checks a newly made spline as it comes from YObject_New, then a CV set up on its own by
// Y3dSplineCV_Init, then the class record's resources and superclass.
TEST(Spline, Defaults)
{
  Y3dSpline *s = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
  EXPECT_EQ(s->PointStride, 3);
  EXPECT_EQ(s->Type, Y3DSPLINE_LINEAR);
  EXPECT_EQ(s->LinearSteps, 8);
  EXPECT_EQ(s->LengthSteps, 2048);
  EXPECT_EQ(s->Tension, 0.5f);
  EXPECT_TRUE(s->UniformLinearSteps);
  EXPECT_FALSE(s->Closed);
  EXPECT_EQ(s->Flags, 3);
  // A length of -1 marks one not computed yet. The same value comes back wherever the caches are
  // dropped, as the tests below check.
  EXPECT_EQ(s->Length, -1.0f);
  EXPECT_EQ(s->AuxMode, 1);
  EXPECT_EQ(s->VectorDrawScale, 1.0f);
  EXPECT_EQ(s->LineWidth, 1.0f);
  EXPECT_EQ(s->RGBAColor[3], 1.0f);
  EXPECT_FALSE(s->Geometry.CastsShadows);
  EXPECT_FALSE(s->Geometry.ReceivesShadows);
  EXPECT_EQ(Y3d_FCurveLengthSegmentsForEval, 256);

  Y3dSplineCV cv;
  // The garbage fill proves that Y3dSplineCV_Init writes the fields itself: without it the checks
  // for 0 and null below could pass on memory that merely happened to be zero.
  memset(&cv, 0x5a, sizeof cv);
  Y3dSplineCV_Init(&cv, Y3DSPLINE_BEZIER);
  EXPECT_EQ(cv.SegmentType, Y3DSPLINE_BEZIER);
  EXPECT_EQ(cv.Steps, 4);
  EXPECT_EQ(cv.SegmentFlags, 5);
  EXPECT_EQ(cv.HandleType, 2);
  EXPECT_EQ(cv.SegmentLength, -1.0f);
  EXPECT_EQ(cv.Color[3], 255);
  EXPECT_EQ(cv.LineWidth, 1.0f);
  EXPECT_EQ(cv.Flags, 0);
  EXPECT_EQ(cv.LinearSegments, nullptr);
  EXPECT_EQ(cv.Position[0], 0.0f);

  // The nine resources, in order.
  const char *names[] = {"Type",           "Closed", "LinearSteps",    "UniformLinearSteps", "Tension",
                         "RGBAColor",      "UseCustomColor", "Flags", "VectorDrawScale"};
  // ASSERT rather than EXPECT, because the loop below indexes the resource table up to 8 and must
  // not run if the table is shorter.
  ASSERT_EQ(Y3dSpline_class.Core.NumOfResources, 9);
  for (int i = 0; i < 9; i++)
    EXPECT_STREQ(Y3dSpline_class.Core.Resources[i].Name, names[i]);
  EXPECT_EQ(Y3dSpline_class.Core.SuperClass, &Y3dGeometry_class.Core);
  Delete(s);
}

// Follows the CV array through its whole life: growth by one and by several, dropping from the
// end, replacement by an adopted array, and release. Count and allocation are checked together,
// since they must agree after growth.
TEST(Spline, AddAndDropCVs)
{
  Y3dSpline *s = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
  s->Type = Y3DSPLINE_BEZIER;
  // A new CV takes its segment type from the spline's Type at the moment of the call, so Type is
  // set first.
  Y3dSplineCV *cv = Y3dSpline_AddCV(s);
  ASSERT_NE(cv, nullptr);
  EXPECT_EQ(cv->SegmentType, Y3DSPLINE_BEZIER);
  EXPECT_EQ(s->NumOfCVs, 1);
  EXPECT_EQ(s->NumOfCVsAllocated, 1);
  // The result points to the first of the added CVs, here index 1 after the one already present.
  // The pointer is taken anew because the array grew from 1 to 4 entries and may have moved.
  cv = Y3dSpline_AddCVs(s, 3);
  EXPECT_EQ(cv, &s->CVs[1]);
  EXPECT_EQ(s->NumOfCVs, 4);
  EXPECT_EQ(s->NumOfCVsAllocated, 4);
  // Null does not by itself mean failure: adding nothing and dropping CVs return it too.
  EXPECT_EQ(Y3dSpline_AddCVs(s, 0), nullptr);

  // A negative count drops CVs from the end; none left frees the array.
  Y3dSpline_CreateLinearSegments(s);
  EXPECT_EQ(Y3dSpline_AddCVs(s, -1), nullptr);
  EXPECT_EQ(s->NumOfCVs, 3);
  // Asking to drop more than there are stops at zero: 3 CVs less 5 gives 0, not -2.
  EXPECT_EQ(Y3dSpline_AddCVs(s, -5), nullptr);
  EXPECT_EQ(s->NumOfCVs, 0);
  EXPECT_EQ(s->CVs, nullptr);

  // Adopting an array frees the old CVs and their caches.
  Y3dSpline_AddCVs(s, 2);
  s->Type = Y3DSPLINE_LINEAR;
  s->CVs[1].Position[0] = 1;
  Y3dSpline_CreateLinearSegments(s);
  // SetCVs takes this very array and makes no copy, so the spline owns it from then on and the
  // test never frees it directly.
  Y3dSplineCV *fresh = Y3dSplineCVs_New(Y3DSPLINE_CARDINAL, 3);
  Y3dSpline_SetCVs(s, fresh, 3);
  EXPECT_EQ(s->CVs, fresh);
  EXPECT_EQ(s->NumOfCVsAllocated, 3);
  EXPECT_EQ(s->LinearSegments, nullptr);
  EXPECT_EQ(s->Length, -1.0f);
  Y3dSpline_FreeCVs(s);
  EXPECT_EQ(s->NumOfCVs, 0);
  EXPECT_EQ(Y3dSplineCVs_New(Y3DSPLINE_LINEAR, 0), nullptr);
  Delete(s);
}

// A copy duplicates the CVs and most settings but starts with empty caches, and its draw scale
// returns to the default. Both ways are covered: Y_Copy making a new object, and
// Y3dSpline_CopyContents filling one that exists.
TEST(Spline, CopyHasEmptyCachesAndOwnDrawScale)
{
  Y3dSpline *s = NewSpline(Y3DSPLINE_BEZIER, {{0, 0, 0}, {1, 2, 3}, {4, 0, 0}});
  s->VectorDrawScale = 3;
  s->Tension = 0.2f;
  s->LinearSteps = 5;
  s->Flags = 7;
  s->CVs[1].Flags = 1;
  // The source must have a tessellation before it is copied, otherwise the null checks on the
  // copy's caches would prove nothing.
  ASSERT_TRUE(Y3dSpline_CreateLinearSegments(s));
  Y3dSpline *copy = (Y3dSpline *)Y_Copy(&s->Geometry.Object.Header);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->NumOfCVs, 3);
  EXPECT_EQ(copy->NumOfCVsAllocated, 3);
  // The copy needs its own CV array. With a shared one, the two Delete calls at the end would
  // release the same memory twice.
  EXPECT_NE(copy->CVs, s->CVs);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(memcmp(copy->CVs[i].Position, s->CVs[i].Position, sizeof(float) * 3), 0);
    EXPECT_EQ(copy->CVs[i].LinearSegments, nullptr);
    EXPECT_EQ(copy->CVs[i].LengthTable, nullptr);
    EXPECT_EQ(copy->CVs[i].NumOfLengthIntervals, 0);
  }
  EXPECT_EQ(copy->CVs[1].Flags, 1);
  // The source has 3 here. Tension, LinearSteps and Flags, also changed from their defaults, do
  // carry over.
  EXPECT_EQ(copy->VectorDrawScale, 1.0f);
  EXPECT_EQ(copy->Tension, 0.2f);
  EXPECT_EQ(copy->LinearSteps, 5);
  EXPECT_EQ(copy->Flags, 7);
  EXPECT_EQ(copy->Type, Y3DSPLINE_BEZIER);
  EXPECT_EQ(copy->Length, -1.0f);
  EXPECT_EQ(copy->LinearSegments, nullptr);
  EXPECT_EQ(copy->Faces, nullptr);
  EXPECT_EQ(copy->AnimationChannel, nullptr);
  EXPECT_FALSE(copy->Geometry.CastsShadows);

  // Into an existing spline, whose faces and display buffers stay.
  Y3dSpline *into = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
  // Creates the display buffer record, so that the pointer comparison after the copy has something
  // to compare.
  Y3dSpline_GLBufferUpdate(into, nullptr, 1);
  Y3dSplineGLBuffers *gl = into->GLBuffers;
  EXPECT_EQ(Y3dSpline_CopyContents(s, into), 0);
  EXPECT_EQ(into->NumOfCVs, 3);
  EXPECT_EQ(into->GLBuffers, gl);
  EXPECT_EQ(into->Type, Y3DSPLINE_BEZIER);
  Delete(into);
  Delete(copy);
  Delete(s);
}

TEST(Spline, CopyOfCorruptSplineHasNoCVs)
{
  Y3dSpline *s = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
  YObject_SetName(&s->Geometry.Object.Header, (char *)"broken", 1);
  // A count of 3 while CVs is still null is the contradiction that both copy routines must notice
  // before they read a CV.
  s->NumOfCVs = 3;
  Y3dSpline *copy = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
  // Slot 0 goes through the class's CopyWithFlags, slot 1 through Y3dSpline_CopyContents. Each
  // reports under its own name, but the result is the same: success, and a target without CVs.
  for (int slot = 0; slot < 2; slot++) {
    CaptureStdout();
    const int result = slot == 0 ? Y3dSpline_class.CopyWithFlags(&s->Geometry.Object,
                                                                 &copy->Geometry.Object, 0, nullptr)
                                 : Y3dSpline_CopyContents(s, copy);
    const std::string out = GetCapturedStdout();
    EXPECT_EQ(result, 0);
    EXPECT_NE(out.find(std::string(slot == 0 ? "_Spline_Copy" : "Y3dSpline_CopyContents") +
                       "() Spline:"),
              std::string::npos)
        << out;
    // "(nil)" is how glibc prints a null pointer for %p, so this text depends on the C library.
    EXPECT_NE(out.find(std::string(YCodeRed) + "CORRUPT SPLINE" + YCodeNormal +
                       " <broken> CVs_Count=3  CVs=(nil)\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(copy->NumOfCVs, 0);
    EXPECT_EQ(copy->CVs, nullptr);
  }
  // Puts count and array back in agreement before the spline is released.
  s->NumOfCVs = 0;
  Delete(copy);
  Delete(s);
}

// An allocation that cannot succeed: the copy is left without CVs, count and
// allocation 0, and the answer is "No memory"; inversion changes nothing.
TEST(Spline, FailedAllocationsAnswerNoMemory)
{
  Y3dSpline *s = NewSpline(Y3DSPLINE_LINEAR, {{1, 2, 3}, {4, 5, 6}});
  Y3dSplineCV *cvs = s->CVs;
  // Only the count changes; the array still holds two CVs. A CV has at least the 12 bytes of its
  // position, so 2^50 of them need over 2^53 bytes, which no allocation can supply. The routines
  // must fail before they read any CV by this count.
  s->NumOfCVs = (int64_t)1 << 50;
  Y3dSpline *copy = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
  EXPECT_EQ(Y3dSpline_class.CopyWithFlags(&s->Geometry.Object, &copy->Geometry.Object, 0, nullptr),
            YRES_NO_MEMORY);
  EXPECT_EQ(copy->NumOfCVs, 0);
  EXPECT_EQ(copy->NumOfCVsAllocated, 0);
  EXPECT_EQ(copy->CVs, nullptr);
  EXPECT_EQ(Y3dSpline_CopyContents(s, copy), YRES_NO_MEMORY);
  EXPECT_EQ(copy->NumOfCVs, 0);
  EXPECT_EQ(Y3dSpline_Invert(s), YRES_NO_MEMORY);
  // Inversion needs a second array, and it must have that before it gives up the old one. The
  // unchanged pointer shows that the spline is still usable after the failure.
  EXPECT_EQ(s->CVs, cvs);
  // The true count has to be back before Delete, which would otherwise release a spline claiming
  // 2^50 CVs.
  s->NumOfCVs = 2;
  Delete(copy);
  Delete(s);
}

TEST(Spline, SelectionAndCollection)
{
  Y3dSpline *s = NewSpline(Y3DSPLINE_LINEAR, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  // An address no allocation returns, and -1 for the stride, make any write to the outputs
  // visible. With nothing collected both stay as they were, so a caller must look at the count
  // before using or freeing the records.
  Y3dCollectedCV *records = (Y3dCollectedCV *)0x1;
  int64_t stride = -1;
  EXPECT_EQ(Y3dSpline_NumOfSelectedCVs(s), 0);
  EXPECT_EQ(Y3dSpline_CollectCVs(s, &records, &stride, 0), 0);
  EXPECT_EQ(records, (Y3dCollectedCV *)0x1);  // untouched
  EXPECT_EQ(stride, -1);

  s->CVs[1].Flags = Y3DSPLINECV_SELECTED;
  s->CVs[3].Flags = Y3DSPLINECV_SELECTED | Y3DSPLINECV_SEGMENT_SELECTED;
  s->CVs[3].SegmentFlags = 7;
  EXPECT_EQ(Y3dSpline_NumOfSelectedCVs(s), 2);
  // With 0 as the last argument only the selected CVs are collected; with 1, as below, all four.
  // Index gives the CV's place in the spline, not in the records.
  ASSERT_EQ(Y3dSpline_CollectCVs(s, &records, &stride, 0), 2);
  EXPECT_EQ(stride, (int64_t)sizeof(Y3dSplineCV));
  EXPECT_EQ(records[0].Index, 1);
  EXPECT_EQ(records[1].Index, 3);
  EXPECT_EQ(records[1].Position[0], 3.0f);
  EXPECT_EQ(records[1].Flags, Y3DSPLINECV_SELECTED | Y3DSPLINECV_SEGMENT_SELECTED);
  EXPECT_EQ(records[1].SegmentFlags, 7);
  // The records belong to the caller, and are released before the next call overwrites the
  // pointer.
  free(records);
  ASSERT_EQ(Y3dSpline_CollectCVs(s, &records, &stride, 1), 4);
  EXPECT_EQ(records[2].Index, 2);
  free(records);

  // Unselecting touches only the segment marks, and only for spline segments.
  EXPECT_EQ(Y3dSpline_Unselect(s, 0x20), 0u);
  EXPECT_EQ(s->CVs[3].SegmentFlags, 7);
  s->Geometry.Object.Selection = 1;
  // The segment mark goes from CV 3 and its SegmentFlags fall from 7 to 5, losing bit 2, while the
  // CV's own selection mark stays. The object's Selection is cleared as well. A repeated call
  // finds nothing left to clear and returns 0.
  EXPECT_EQ(Y3dSpline_Unselect(s, 0x40), 2u);
  EXPECT_EQ(s->CVs[3].Flags, Y3DSPLINECV_SELECTED);
  EXPECT_EQ(s->CVs[3].SegmentFlags, 5);
  EXPECT_EQ(s->Geometry.Object.Selection, 0);
  EXPECT_EQ(Y3dSpline_Unselect(s, 0x40), 0u);
  Delete(s);
}

// Inversion reverses the CVs and swaps each one's two handles. Segment data needs more care: a CV
// holds the data of the segment that starts at it, and after the reversal that segment starts at
// its other end.
TEST(Spline, InvertKeepsSegmentsWithTheirSegments)
{
  Y3dSpline *s = NewSpline(Y3DSPLINE_BEZIER, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  for (int i = 0; i < 3; i++) {
    // Opposite signs tell the two handles apart, and the size tells which CV they came from, so
    // both a missed swap and a wrong order show up.
    s->CVs[i].PrevHandle[1] = -(float)i;
    s->CVs[i].NextHandle[1] = (float)i;
    s->CVs[i].Steps = 10 + i;
    s->CVs[i].HandleType = (int16_t)(20 + i);
  }
  s->CVs[1].SegmentType = Y3DSPLINE_LINEAR;  // the segment P1 -> P2
  ASSERT_EQ(Y3dSpline_Invert(s), 0);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(s->CVs[i].Position[0], (float)(2 - i));
    EXPECT_EQ(s->CVs[i].PrevHandle[1], (float)(2 - i));
    EXPECT_EQ(s->CVs[i].NextHandle[1], -(float)(2 - i));
    EXPECT_EQ(s->CVs[i].HandleType, 20 + (2 - i));  // stays with its CV
  }
  // New CV 0 (old P2) now starts the segment P2 -> P1, which was P1 -> P2.
  EXPECT_EQ(s->CVs[0].SegmentType, Y3DSPLINE_LINEAR);
  // With n CVs, new CV i takes the segment data of old CV n - 2 - i, and the last one keeps that
  // of old CV n - 1. For n = 3 the old steps 10, 11, 12 become 11, 10, 12.
  EXPECT_EQ(s->CVs[0].Steps, 11);
  EXPECT_EQ(s->CVs[1].Steps, 10);
  EXPECT_EQ(s->CVs[2].Steps, 12);  // the closing segment of old P2
  EXPECT_EQ(s->NumOfCVsAllocated, 3);

  Y3dSpline *one = NewSpline(Y3DSPLINE_BEZIER, {{5, 0, 0}});
  // A single CV has no direction to reverse. The call says so with a code of its own, different
  // from both success and lack of memory.
  EXPECT_EQ(Y3dSpline_Invert(one), YRES_NOTHING_TO_DO);
  EXPECT_EQ(one->CVs[0].Position[0], 5.0f);
  Delete(one);
  Delete(s);
}

TEST(Spline, TransformMovesPointsAndTurnsNormals)
{
  Y3dSpline *s = NewSpline(Y3DSPLINE_LINEAR, {{1, 1, 1}, {2, 0, 0}});
  s->CVs[0].Normal[0] = 1;
  s->CVs[0].Normal[1] = 1;
  s->CVs[0].NextHandle[2] = 1;
  // Gives the spline a tessellation and a length, so that the checks at the end can show the
  // transformation discarding them.
  Y3dSpline_CreateLinearSegments(s);
  // Scale x by 2, then move by (10, 20, 30).
  const Y3dMatrix m = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
  Y3dSpline_Transform(s, m);
  // Points are row vectors, with the translation in the matrix's last row: x = 1 * 2 + 10 = 12 and
  // y = 1 + 20 = 21.
  EXPECT_EQ(s->CVs[0].Position[0], 12.0f);
  EXPECT_EQ(s->CVs[0].Position[1], 21.0f);
  // Handles are positions in the spline's space, not offsets from the CV, so the translation
  // applies to them too: 1 + 30 = 31.
  EXPECT_EQ(s->CVs[0].NextHandle[2], 31.0f);
  EXPECT_EQ(s->CVs[1].PrevHandle[0], 10.0f);
  // Normals by the transposed adjugate, not renormalised.
  EXPECT_EQ(s->CVs[0].Normal[0], 1.0f);
  // The adjugate of a scale by (2, 1, 1) is diagonal (1, 2, 2), which takes the normal (1, 1, 0)
  // to (1, 2, 0). The translation has no effect on it.
  EXPECT_EQ(s->CVs[0].Normal[1], 2.0f);
  EXPECT_EQ(s->CVs[0].Normal[2], 0.0f);
  EXPECT_EQ(s->LinearSegments, nullptr);  // render data freed
  EXPECT_EQ(s->Length, -1.0f);
  Delete(s);
}

// The line array is reused between updates: its size follows the number of CVs, while the
// allocation keeps the largest size reached until the lines are switched off or the render data is
// freed.
TEST(Spline, NormalLinesGrowButNeverShrink)
{
  Y3dSpline *s = NewSpline(Y3DSPLINE_LINEAR, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  s->CVs[1].Normal[1] = 1;
  s->VectorDrawScale = 2;
  Y3dSpline_GLBufferUpdate(s, nullptr, 1);
  Y3dSplineGLBuffers *gl = s->GLBuffers;
  ASSERT_NE(gl, nullptr);
  // Each CV gives one line of two points, so 3 CVs * 6 floats = 18.
  EXPECT_EQ(gl->NormalLinesSize, (int64_t)(18 * sizeof(float)));
  EXPECT_EQ(gl->NormalLinesAllocated, (int64_t)(18 * sizeof(float)));
  const float line[6] = {1, 0, 0, 1, 2, 0};
  // CV 1's line starts at float 6. It runs from the position (1, 0, 0) along the normal (0, 1, 0)
  // times the draw scale 2, ending at (1, 2, 0).
  EXPECT_EQ(memcmp(gl->NormalLines + 6, line, sizeof line), 0);

  Y3dSpline_AddCVs(s, -1);
  Y3dSpline_GLBufferUpdate(s, nullptr, 1);
  EXPECT_EQ(gl->NormalLinesSize, (int64_t)(12 * sizeof(float)));
  EXPECT_EQ(gl->NormalLinesAllocated, (int64_t)(18 * sizeof(float)));

  // A last argument of 0 frees the lines and resets both sizes, but gl stays valid because the
  // record itself is kept.
  Y3dSpline_GLBufferUpdate(s, nullptr, 0);
  EXPECT_EQ(gl->NormalLines, nullptr);
  EXPECT_EQ(gl->NormalLinesSize, 0);
  EXPECT_EQ(gl->NormalLinesAllocated, 0);

  // Render data: every cache and the display buffers go; the record stays.
  Y3dSpline_GLBufferUpdate(s, nullptr, 1);
  Y3dSpline_CreateLinearSegments(s);
  // Lines and tessellation were rebuilt just above, so there is something of each kind for this
  // call to release.
  Y3dSpline_FreeRenderData(s);
  EXPECT_EQ(s->GLBuffers, gl);
  EXPECT_EQ(gl->NormalLines, nullptr);
  EXPECT_EQ(s->CVs[0].LinearSegments, nullptr);
  EXPECT_EQ(s->LinearSegments, nullptr);
  EXPECT_EQ(s->Length, -1.0f);
  Delete(s);
}

TEST(Spline, DisplayUpdateBuildsTessellationAndBox)
{
  Y3dSpline *one = NewSpline(Y3DSPLINE_LINEAR, {{1, 2, 3}});
  // One CV cannot be tessellated, so no box is marked valid, yet the returned flags are the same
  // as for a spline that can be drawn.
  EXPECT_EQ(Y3dSpline_class.UpdateForDisplay(&one->Geometry.Object, 0, 0, nullptr), 0x1800u);
  EXPECT_FALSE(one->Geometry.GeometryFlags & Y3DGEOMETRY_BBOX_VALID);

  Y3dSpline *s = NewSpline(Y3DSPLINE_LINEAR, {{0, 0, 0}, {1, -2, 0}, {2, 0, 5}});
  EXPECT_EQ(Y3dSpline_class.UpdateForDisplay(&s->Geometry.Object, 0, 0, nullptr), 0x1800u);
  EXPECT_EQ(s->NumOfLinearSegments, 2);
  ASSERT_TRUE(s->Geometry.GeometryFlags & Y3DGEOMETRY_BBOX_VALID);
  EXPECT_EQ(s->Geometry.BBox.Min[1], -2.0f);
  EXPECT_EQ(s->Geometry.BBox.Max[2], 5.0f);
  EXPECT_NE(s->GLBuffers->NormalLines, nullptr);
  // A valid box is kept unless the change flags say the shape changed.
  s->CVs[2].Position[2] = 9;
  // CV 2 was moved to z = 9 directly, with no change flag passed, so the box still says 5. Code
  // that edits CVs in place has to pass a flag such as 0x800 to have the box follow.
  Y3dSpline_class.UpdateForDisplay(&s->Geometry.Object, 0, 0, nullptr);
  EXPECT_EQ(s->Geometry.BBox.Max[2], 5.0f);
  Y3dSpline_class.UpdateForDisplay(&s->Geometry.Object, 0x800, 0, nullptr);
  EXPECT_EQ(s->Geometry.BBox.Max[2], 9.0f);
  Delete(s);
  Delete(one);
}

TEST(Spline, Print)
{
  Y3dSpline *s = NewSpline(Y3DSPLINE_LINEAR, {{1, -2, 3.5f}});
  YObject_SetName(&s->Geometry.Object.Header, (char *)"path", 1);
  CaptureStdout();
  Y3dSpline_Print(s);
  const std::string out = GetCapturedStdout();
  // rfind with start position 0 can only match at the very beginning, which makes this a test for
  // the prefix.
  EXPECT_EQ(out.rfind("Y3dSpline_Print() Spline:", 0), 0u) << out;
  EXPECT_NE(out.find("  <path>\n   0 "), std::string::npos) << out;
  // The position is the middle one of the three triples. The others are zero because only the
  // position was set on this CV. An empty line ends the listing.
  EXPECT_NE(out.find(":    0.000,   0.000,   0.000    1.000,  -2.000,   3.500    0.000,   0.000, "
                     "  0.000\n\n"),
            std::string::npos)
      << out;
  Delete(s);
}

} // namespace spline_test
