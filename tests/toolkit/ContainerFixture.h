// What the container tests share: a block widget whose preferred size is
// set by the test and which counts the queries it answers, and a box test
// that puts containers in the box and reads their children's geometry.
#ifndef XY_TESTS_CONTAINERFIXTURE_H
#define XY_TESTS_CONTAINERFIXTURE_H

#include <string>
#include <utility>
#include <vector>

#include "toolkit/GuiFixture.h"
#include "xy.h"

namespace xytest {

// A Core widget that prefers Width x Height (its creation size until the
// test sets them) and counts queries, those proposing a size apart.
struct FixedBlock {
  XyWidget Core;
  int32_t Width, Height;
  int32_t Queries, Proposals;
};
extern XyWidgetClassRec FixedBlockClass;

struct Placement {
  int32_t X, Y, Width, Height;
  bool operator==(const Placement &) const = default;
};
std::ostream &operator<<(std::ostream &out, const Placement &g);
Placement GeometryOf(XyWidget *widget);

class GuiContainerTest : public GuiFixedFontTest {
protected:
  explicit GuiContainerTest(const char *name) : GuiFixedFontTest(name) {}
  // A managed block of the size in the parent, with the extra arguments
  // (constraint resources among them).
  XyWidget *AddBlock(XyWidget *parent, int32_t width, int32_t height,
                     std::vector<XyArg> args = {}, const char *name = "block");
  XyWidget *In(XyWidget *parent, const char *name, XyWidgetClassRec *cls,
               std::vector<XyArg> args);
  // The widget's preferred size with nothing proposed.
  static std::pair<int32_t, int32_t> Preferred(XyWidget *w);
};

inline uint64_t P(const void *p)
{
  return (uint64_t)(uintptr_t)p;
}

inline XyToggleButtonPart *Toggle(XyWidget *w)
{
  return &((XyToggleButtonWidget *)w)->Toggle;
}

inline XyManagerPart *Manager(XyWidget *w)
{
  return &((XyManagerWidget *)w)->Manager;
}

// A colour's channels, for comparisons that print them.
inline std::vector<int32_t> Channels(const YcRGBAiColor &c)
{
  return {c.R, c.G, c.B, c.A};
}

// A callback that counts its calls in the int its closure points at.
inline void _Count(XyWidget *, void *closure, void *)
{
  ++*(int *)closure;
}

} // namespace xytest

#endif
