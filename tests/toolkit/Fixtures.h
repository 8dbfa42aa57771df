// Test classes and a tree of widgets for the toolkit tests: a root
// composite in a zeroed application record, a leaf class that logs its
// slots, and a constraint container whose geometry manager records requests.
#ifndef XY_TESTS_FIXTURES_H
#define XY_TESTS_FIXTURES_H

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/Private.h"
#include "xy.h"

namespace xytest {

// Slot calls in order, as "Class.Slot name".
extern std::vector<std::string> calls;

// A Core widget with a few fields of its own.
struct Leaf {
  XyWidget Core;
  int32_t Value;               // "Value", default 7
  XyCallbackList *Activate;    // "ActivateCallback"
  XyCallbackList *Arm;         // "ArmCallback"
  uint8_t Three[3];            // "Rows", Immediate, 3 bytes
  uint8_t Five[5];             // "Columns", 5 bytes
  uint8_t Six[6];              // "Spacing", 6 bytes
  uint8_t Seven[7];            // "Depth", 7 bytes
  const char *Text;            // "String"
  int32_t SeenValue;           // Value as the request copy had it at Init
};
extern XyWidgetClassRec LeafClass;
// A subclass of Leaf without resources of its own.
extern XyWidgetClassRec PlainLeafClass;

// The constraint record of Form children.
struct FormConstraint {
  XyConstraintHead Head;
  int32_t Weight;              // "Value" of the constraint list, default 3
};
// A constraint container; its geometry manager records each request and
// grants it.
extern XyConstraintClassRec FormClass;
extern std::vector<XyWidgetGeometry> requests;

// A composite root for trees.
extern XyCompositeClassRec RootClass;

std::string Name(XyWidget *widget);

// Initialises a class without making a widget, then registers it and its
// ancestors as the first widget would. Unregistered, an initialised class
// outlives the toolkit's exit: a class without resources of its own would
// keep pointing at its superclass's freed resource list.
void InitClass(XyWidgetClassRec *cls);

// Captures what the toolkit prints while it runs.
std::string Printed(const std::function<void()> &run);

class ToolkitTest : public testing::Test {
protected:
  XyApp app{};
  XyWidget *root = nullptr;

  void SetUp() override;
  void TearDown() override;
  XyWidget *Add(const char *name, XyWidgetClassRec *cls, XyWidget *parent = nullptr,
                std::vector<XyArg> args = {});
};

// The converter an application's table holds for a pair of types, or null.
XyTypeConverter *ConverterFor(XyApp *app, const char *from, const char *to);

// An application made by XyApp_New with one display record that has no X
// connection.
class AppTest : public testing::Test {
protected:
  XyApp *app = nullptr;
  XyDisplay *display = nullptr;

  void SetUp() override;
  void TearDown() override;
};

} // namespace xytest

#endif
