/*
 * Supplies the container tests with a child widget of fixed preferred size and with helpers that
 * create children and read their geometry. FixedBlock remembers the size it was created with and
 * gives it to every geometry query, counting the queries, so a test can compare what a container
 * asked with where it placed the child.
 */
#include "toolkit/ContainerFixture.h"

#include <ostream>

namespace xytest {

namespace {

void _FixedBlockInit(XyWidget *, XyWidget *w, XyArg *, uint32_t)
{
  auto *b = (FixedBlock *)w;
  // The starting size becomes the preferred one; later layout changes the widget's size but not
  // this.
  b->Width = (int32_t)w->Width, b->Height = (int32_t)w->Height;
  b->Queries = b->Proposals = 0;
}

int _FixedBlockQuery(XyWidget *w, XyWidgetGeometry *proposed, XyWidgetGeometry *reply)
{
  auto *b = (FixedBlock *)w;
  b->Queries++;
  if (proposed)
    b->Proposals++;
  reply->Width = (uint32_t)b->Width, reply->Height = (uint32_t)b->Height;
  // Flags only the dimensions that differ from the current size. A block created at 40 x 20 and
  // since widened to 60 x 20 replies 40 x 20 with just the width flag.
  reply->RequestMode = (reply->Width != w->Width ? (uint32_t)XYGEOMETRY_WIDTH : 0u) |
                       (reply->Height != w->Height ? (uint32_t)XYGEOMETRY_HEIGHT : 0u);
  return XyGeometryYES;
}

void _FixedBlockResize(XyWidget *)
{
}

} // namespace

XyWidgetClassRec FixedBlockClass = {
  .Name = "FixedBlock",
  .InstanceSize = sizeof(FixedBlock),
  .SuperClass = XyCoreWidget_class,
  .Init = _FixedBlockInit,
  .Resize = _FixedBlockResize,
  .SetValuesAlmost = XyInheritSetValuesAlmost,
  .QueryGeometry = _FixedBlockQuery,
  .Realize = XyInheritRealize,
};

// Lets a failed comparison print the rectangle in readable form.
std::ostream &operator<<(std::ostream &out, const Placement &g)
{
  return out << "(" << g.X << ", " << g.Y << ", " << g.Width << " x " << g.Height << ")";
}

Placement GeometryOf(XyWidget *w)
{
  return {w->X, w->Y, (int32_t)w->Width, (int32_t)w->Height};
}

XyWidget *GuiContainerTest::AddBlock(XyWidget *parent, int32_t width, int32_t height,
                                     std::vector<XyArg> args, const char *name)
{
  // The size goes ahead of the caller's own arguments.
  args.insert(args.begin(), {{XyN(SizeX), (uint64_t)width}, {XyN(SizeY), (uint64_t)height}});
  return In(parent, name, &FixedBlockClass, std::move(args));
}

XyWidget *GuiContainerTest::In(XyWidget *parent, const char *name, XyWidgetClassRec *cls,
                               std::vector<XyArg> args)
{
  return XyWidget_ManagedNew(name, cls, parent, args.data(), (uint32_t)args.size());
}

std::pair<int32_t, int32_t> GuiContainerTest::Preferred(XyWidget *w)
{
  int32_t width = 0, height = 0;
  Xy_GetPreferredSize(w, 0, 0, &width, &height);
  return {width, height};
}

} // namespace xytest
