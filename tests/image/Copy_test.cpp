// Resizing, mirroring buffer formats between images and copying pixels.
#include "ImageTest.h"

#include <stdlib.h>

using namespace imagetest;

// Resizing to the current size returns YRES_NOTHING_TO_DO, yet it still allocates for a buffer
// that has no memory. A caller can't read that result as "no Data pointer changed".
TEST(Resize, SameSizeGivesMemoryOnlyToBuffersWithout)
{
  Image image(2, 2);
  YpPixelBuffer *filled = AddPattern(image, YpPIXEL_RGBA, 0, U8, 7);
  uint8_t *data = filled->Data;
  YpPixelBuffer *empty = nullptr;
  YpImage_PixelBufferAdd(image, YpPIXEL_GRAY, 0, F32, 0, &empty);
  empty->Flags |= YpPIXELBUFFER_NOT_OWNED;
  // The last argument is 1: the new memory of the empty buffer reads as zero, while the filled
  // buffer keeps both its pointer and its 7.
  EXPECT_EQ(YpImage_Resize(image, 2, 2, 1), YRES_NOTHING_TO_DO);
  EXPECT_EQ(filled->Data, data);
  EXPECT_EQ(filled->Data[0], 7); // not cleared
  ASSERT_NE(empty->Data, nullptr);
  // Two F32 grey pixels of 4 bytes make a row of 8, so the two rows are the 16 bytes checked
  // below.
  EXPECT_EQ(empty->BytesPerRow, 8);
  EXPECT_FALSE(empty->Flags & YpPIXELBUFFER_NOT_OWNED);
  for (int i = 0; i < 16; i++)
    EXPECT_EQ(empty->Data[i], 0);
  Image bare(3, 3);
  EXPECT_EQ(YpImage_Resize(bare, 3, 3, 0), YRES_NOTHING_TO_DO);
}

TEST(Resize, BytesPerRowFollowTheRowAlignment)
{
  Image image(10, 10);
  YpPixelBuffer *b = AddPattern(image, YpPIXEL_RGBA, 0, U8);
  // The alignment is set after the buffer got its memory, so it shows only once the resize lays
  // the rows out again.
  b->RowAlignment = 8;
  EXPECT_EQ(YpImage_Resize(image, 3, 4, 0), 0);
  EXPECT_EQ(b->BytesPerRow, 16); // 12 rounded up to 16
  EXPECT_NE(b->Data, nullptr);
  EXPECT_EQ(image->Width, 3);
  EXPECT_EQ(image->Height, 4);
}

TEST(Resize, ToNothingKeepsBuffersWithoutMemory)
{
  Image image(4, 4);
  YpPixelBuffer *owned = AddPattern(image, YpPIXEL_RGBA, 0, U8);
  std::vector<uint8_t> mine(4 * 4);
  YpPixelBuffer *borrowed = nullptr;
  YpImage_PixelBufferAdd(image, YpPIXEL_GRAY, 0, U8, 0, &borrowed);
  borrowed->Data = mine.data();
  borrowed->Flags |= YpPIXELBUFFER_NOT_OWNED;
  // A zero side is a valid size and returns 0, unlike the negative side refused in
  // FailedAllocationIsReported. Height still becomes 5 although there are no pixels.
  EXPECT_EQ(YpImage_Resize(image, 0, 5, 0), 0);
  EXPECT_EQ(image->Width, 0);
  EXPECT_EQ(image->Height, 5);
  EXPECT_EQ(image->PixelBuffers_Count, 2);
  EXPECT_EQ(owned->Data, nullptr);
  EXPECT_EQ(owned->BytesPerRow, 0);
  EXPECT_EQ(borrowed->Data, mine.data()); // left referenced, never freed here

  // Growing again gives both buffers memory of their own.
  EXPECT_EQ(YpImage_Resize(image, 2, 2, 1), 0);
  // The vector is still alive here, so a new block can't happen to have its address; a differing
  // pointer proves the buffer no longer refers to it.
  EXPECT_NE(borrowed->Data, mine.data());
  EXPECT_FALSE(borrowed->Flags & YpPIXELBUFFER_NOT_OWNED);
  EXPECT_NE(owned->Data, nullptr);
}

// A failed allocation is reported; the buffer is left without memory rather
// than with memory of the old size.
TEST(Resize, FailedAllocationIsReported)
{
  Image image(4, 4);
  YpPixelBuffer *b = AddPattern(image, YpPIXEL_RGBA, 0, F32);
  // 2^40 x 2^40 is 2^80 pixels, more than 64 bits can count. The request can't be met however much
  // memory the machine has.
  int64_t huge = int64_t(1) << 40;
  EXPECT_EQ(YpImage_Resize(image, huge, huge, 0), YRES_NO_MEMORY);
  EXPECT_EQ(b->Data, nullptr);
  // The new size is stored even though the allocation failed, so after YRES_NO_MEMORY the image
  // has its new dimensions but no content. A later resize to a possible size recovers it.
  EXPECT_EQ(image->Width, huge);
  EXPECT_EQ(YpImage_HasContent(image), 0);
  EXPECT_EQ(YpImage_Resize(image, 2, 2, 0), 0);
  EXPECT_NE(b->Data, nullptr);
  EXPECT_EQ(YpImage_Resize(image, 2, 2, 0), YRES_NOTHING_TO_DO);

  EXPECT_EQ(YpImage_Resize(nullptr, 2, 2, 0), YRES_NO_DATA);
  EXPECT_EQ(YpImage_Resize(image, -1, 2, 0), YRES_INVALID_PARAMETERS);
}

TEST(CopyPixelBuffers, ReusesDestinationBuffersInTheSourceOrder)
{
  Image source(2, 2), destination(2, 2);
  AddPattern(source, YpPIXEL_RGBA, 0, U8);
  AddPattern(source, YpPIXEL_RGB, 0, F32);
  // The destination holds the same two layouts in the opposite order, with start values 50 and 60
  // that tell its pixels from the source's.
  YpPixelBuffer *f = AddPattern(destination, YpPIXEL_RGB, 0, F32, 50);
  YpPixelBuffer *u = AddPattern(destination, YpPIXEL_RGBA, 0, U8, 60);
  uint8_t *fData = f->Data;
  // The last two arguments ask for allocation and for copying pixels. With both 0 the call only
  // matches and reorders buffers, so the 50 survives.
  EXPECT_EQ(YpImage_CopyPixelBuffers(source, destination, 0, 0), 0);
  ASSERT_EQ(destination->PixelBuffers_Count, 2);
  EXPECT_EQ(destination.buffer(0), u); // swapped
  EXPECT_EQ(destination.buffer(1), f);
  EXPECT_EQ(f->Data, fData);           // memory and pixels kept
  EXPECT_EQ(f->Data[0], 50);
  // Moving a buffer to another position must leave its reference count balanced: one reference,
  // held by the image.
  EXPECT_EQ(f->Header.RefCnt, 1);

  EXPECT_EQ(YpImage_CopyPixelBuffers(source, destination, 1, 1), 0);
  EXPECT_EQ(destination.buffer(0), u);
  // 16 bytes are the whole 2 x 2 RGBA8 buffer. It started from 60, so equality shows that the
  // pixels were really copied this time.
  EXPECT_EQ(memcmp(u->Data, source.buffer(0)->Data, 16), 0);
  EXPECT_GT(u->ChangeCounter, 0);
}

TEST(CopyPixelBuffers, LeavesTheSourceNumberOfBuffers)
{
  Image source(3, 1), destination(3, 1);
  AddPattern(source, YpPIXEL_GRAY, 0, U8);
  AddPattern(destination, YpPIXEL_RGBA, 0, U8);
  // The component type is part of the match: GRAY U16 does not serve for the source's GRAY U8.
  // None of the three buffers fits, so they all go and a new one is added.
  AddPattern(destination, YpPIXEL_GRAY, 0, U16);
  AddPattern(destination, YpPIXEL_RG, 0, U8);
  EXPECT_EQ(YpImage_CopyPixelBuffers(source, destination, 0, 0), 0);
  EXPECT_EQ(Formats(destination), std::string(YCodeYellow) + "GRAYu8" + YCodeNormal);
  // The row size is set even without allocation: 3 pixels of 1 byte.
  EXPECT_EQ(destination.buffer(0)->BytesPerRow, 3);

  Image nothing(3, 1);
  // A source without buffers is valid and empties the destination, whereas a null source is an
  // error.
  EXPECT_EQ(YpImage_CopyPixelBuffers(nothing, destination, 1, 1), 0);
  EXPECT_EQ(destination->PixelBuffers_Count, 0);
  EXPECT_EQ(YpImage_CopyPixelBuffers(nullptr, destination, 1, 1), YRES_NO_DATA);
  EXPECT_EQ(YpImage_CopyPixelBuffers(source, nullptr, 1, 1), YRES_NO_DESTINATION);
}

TEST(CopyPixelBuffers, AllocatesForTheDestinationSize)
{
  // The destination keeps its own 2 x 3 size, so a row is 2 x 4 = 8 bytes rather than the source's
  // 16.
  Image source(4, 4), destination(2, 3);
  AddPattern(source, YpPIXEL_RGBA, 0, U8);
  EXPECT_EQ(YpImage_CopyPixelBuffers(source, destination, 1, 1), 0);
  YpPixelBuffer *b = destination.buffer(0);
  EXPECT_EQ(b->BytesPerRow, 8);
  EXPECT_NE(b->Data, nullptr); // another size: memory, but no pixels copied
  EXPECT_EQ(b->ChangeCounter, 0);
  EXPECT_EQ(destination->Width, 2);

  Image same(4, 4);
  EXPECT_EQ(YpImage_CopyPixelBuffers(source, same, 1, 1), 0);
  EXPECT_EQ(memcmp(same.buffer(0)->Data, source.buffer(0)->Data, 64), 0);
  Image without(4, 4);
  EXPECT_EQ(YpImage_CopyPixelBuffers(source, without, 0, 1), 0);
  EXPECT_EQ(without.buffer(0)->Data, nullptr); // without allocate, no pixels
}

TEST(CopyPixels, CopiesEveryBuffer)
{
  // Unlike YpImage_CopyPixelBuffers, YpImage_CopyPixels gives the destination the source's size.
  // The GRAY buffer has no counterpart in the source and is dropped.
  Image source(3, 2), destination(9, 9);
  AddPattern(source, YpPIXEL_RGBA, 0, U8, 1);
  AddPattern(source, YpPIXEL_RGBA, 0, F32, 2);
  AddPattern(destination, YpPIXEL_GRAY, 0, U8);
  EXPECT_EQ(YpImage_CopyPixels(source, destination), 0);
  EXPECT_EQ(destination->Width, 3);
  EXPECT_EQ(destination->Height, 2);
  EXPECT_EQ(Formats(destination), "RGBAu8|RGBAf32");
  for (int i = 0; i < 2; i++)
    EXPECT_EQ(memcmp(destination.buffer(i)->Data, source.buffer(i)->Data,
                     (size_t)source.buffer(i)->BytesPerRow * 2),
              0);
}

TEST(CopyPixels, LaterBufferOfTheSameLayoutOverwrites)
{
  Image source(2, 2), destination(1, 1);
  AddPattern(source, YpPIXEL_GRAY, 0, U8, 1);
  YpImage_PixelBufferAdd(source, YpPIXEL_GRAY, 0, F32, 0, nullptr); // no pixels
  // Both GRAY U8 buffers map to the same destination buffer, so three source buffers become two
  // and the pixels starting at 100 replace those starting at 1.
  AddPattern(source, YpPIXEL_GRAY, 0, U8, 100);
  EXPECT_EQ(YpImage_CopyPixels(source, destination), 0);
  ASSERT_EQ(destination->PixelBuffers_Count, 2);
  EXPECT_EQ(destination.buffer(0)->Data[0], 100);
  EXPECT_EQ(destination.buffer(1)->Data, nullptr);
}

TEST(CopyPixels, RowsAtTheirOwnBytesPerRow)
{
  Image source(3, 2);
  std::vector<uint8_t> packed(3 * 2 * 4);
  for (size_t i = 0; i < packed.size(); i++)
    packed[i] = (uint8_t)i;
  ASSERT_EQ(YpImage_SetPixels(source, YpPIXEL_RGBA, 0, U8, packed.data(), 1), 0);
  // Changing the alignment alone leaves the source rows at 12 bytes, while the copy is laid out
  // with 16. Row 1 starts at byte 12 in the source and byte 16 in the destination, so one block
  // copy of the whole buffer would misplace it.
  source.buffer(0)->RowAlignment = 16;
  Image destination(1, 1);
  EXPECT_EQ(YpImage_CopyPixels(source, destination), 0);
  YpPixelBuffer *b = destination.buffer(0);
  EXPECT_EQ(b->BytesPerRow, 16);
  EXPECT_EQ(Pixel(b, 0, 1), (std::vector<uint8_t>{12, 13, 14, 15}));
  EXPECT_EQ(Pixel(b, 2, 1), (std::vector<uint8_t>{20, 21, 22, 23}));
  EXPECT_EQ(YpImage_CopyPixels(source, source), 0); // onto itself: nothing lost
  EXPECT_EQ(source->PixelBuffers_Count, 1);
}
