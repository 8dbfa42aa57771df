/*
 * Exercises tools joined by ports: creation, connecting and disconnecting, execution with
 * propagation to a downstream tool, and release of what a tool holds. A small tool class supplies
 * the slots, which count their calls in one global record that the fixture resets before each
 * test. Tools live in a scoped wrapper, so leaving a block deletes them in reverse order of
 * declaration, along with any connections they still have.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "ycore.h"

namespace {

// A tool class of the test: counts the calls of its slots.
struct Counts {
  int execute = 0, freeCache = 0, inputChanged = 0;
};
Counts counts;

// The YTool part comes first, so a pointer to the whole struct also works as a YTool pointer. The
// class record gives the full size, which covers the extra fields.
struct TestTool {
  YTool Tool;
  int Value;
  YObject *Object;
};

// Marks each output port with the argument as change flags and with the current time, then returns
// the argument. A test can so choose the flags it expects to see downstream.
int _Execute(YTool *tool, int argument)
{
  counts.execute++;
  for (int64_t i = 0; i < tool->Interfaces_Count; i++)
    if (tool->Interfaces[i]->Direction & YTOOL_OUTPUT) {
      tool->Interfaces[i]->ChangeFlags = (uint32_t)argument;
      tool->Interfaces[i]->Stamp = Y_GetMicroseconds();
    }
  return argument;
}
void _FreeCache(YTool *) { counts.freeCache++; }
// Adds the propagate value rather than one, so a call with 0 leaves the count unchanged.
int _InputChanged(YTool *, int propagate)
{
  counts.inputChanged += propagate;
  return 0;
}

YToolClass TestTool_class = {
    {(char *)"TestTool", sizeof(TestTool), &YTool_class.Class, nullptr, 0, nullptr, 0, 0, 0,
     nullptr, 0, 0, nullptr, nullptr, nullptr},
    nullptr, _Execute, _FreeCache, nullptr, _InputChanged};

// Classes for OBJECT ports: a base, a class derived from it, an unrelated one.
YClass Base_class = {(char *)"Base", sizeof(YObject), nullptr, nullptr, 0, nullptr, 0, 0, 0,
                     nullptr, 0, 0, nullptr, nullptr, nullptr};
YClass Derived_class = {(char *)"Derived", sizeof(YObject), &Base_class, nullptr, 0, nullptr, 0,
                        0, 0, nullptr, 0, 0, nullptr, nullptr, nullptr};
YClass Other_class = {(char *)"Other", sizeof(YObject), nullptr, nullptr, 0, nullptr, 0, 0, 0,
                      nullptr, 0, 0, nullptr, nullptr, nullptr};

YResource Port(uint32_t type, const YClass *cls = nullptr)
{
  YResource r{};
  r.Name = "port";
  r.Type = type;
  r.Offset = offsetof(TestTool, Value);
  r.Semantic = cls;
  return r;
}

// Owns one tool for the length of a scope. It must not be copied, since both copies would delete
// the same tool.
struct Tool {
  YTool *p;
  Tool() : p(YTool_New(&TestTool_class.Class)) {}
  ~Tool()
  {
    if (p)
      _Y_Delete(&p->Header);
  }
  YToolInterface *Add(uint32_t type, int32_t direction, const YClass *cls = nullptr)
  {
    // The description is a local that is gone after the return, so the port has to keep its own
    // record of it.
    YResource r = Port(type, cls);
    return YTool_AddInterface(p, &r, direction);
  }
};

class ToolTest : public testing::Test {
protected:
  void SetUp() override { counts = Counts{}; }
};

} // namespace

TEST_F(ToolTest, NewToolStartsEmpty)
{
  Tool t;
  ASSERT_TRUE(t.p);
  EXPECT_EQ(t.p->CacheResult, 1);
  EXPECT_EQ(t.p->AutoExecute, 0);
  EXPECT_EQ(t.p->Enabled, 1);
  EXPECT_EQ(t.p->AutoPropagate, 1);
  EXPECT_EQ(t.p->Interfaces_Count, 0);
  ASSERT_EQ(YTool_class.Class.NumOfResources, 1);
  const YResource &cache = YTool_class.Class.Resources[0];
  EXPECT_STREQ(cache.Name, "Cache result");
  EXPECT_EQ(cache.Type, (uint32_t)YRESTYPE_BOOLEAN);
  EXPECT_EQ(cache.Offset, (int64_t)offsetof(YTool, CacheResult));

  // Ports are kept in a list grown in steps of 8.
  for (int i = 0; i < 9; i++)
    ASSERT_TRUE(t.Add(YRESTYPE_INT32, YTOOL_INPUT));
  // The ninth port does not fit the first 8 places, so the list grows to 16.
  EXPECT_EQ(t.p->Interfaces_CountAllocated, 16);
  EXPECT_EQ(t.p->Interfaces[8]->Tool, t.p);
  EXPECT_STREQ(t.p->Interfaces[8]->Description.Name, "port");
}

TEST_F(ToolTest, ConnectResults)
{
  Tool a, b, c;
  YToolInterface *out = a.Add(YRESTYPE_INT32, YTOOL_OUTPUT);
  YToolInterface *out2 = c.Add(YRESTYPE_INT32, YTOOL_OUTPUT);
  YToolInterface *in = b.Add(YRESTYPE_INT32, YTOOL_INPUT);
  YToolInterface *inFloat = b.Add(YRESTYPE_FLOAT32, YTOOL_INPUT);
  YToolInterface *in2 = c.Add(YRESTYPE_INT32, YTOOL_INPUT);
  YToolInterface *baseOut = a.Add(YRESTYPE_OBJECT, YTOOL_OUTPUT, &Derived_class);
  YToolInterface *baseIn = b.Add(YRESTYPE_OBJECT, YTOOL_INPUT, &Base_class);
  YToolInterface *otherIn = c.Add(YRESTYPE_OBJECT, YTOOL_INPUT, &Other_class);
  // The rows run in order on the same ports, and the first makes the connection that later ones
  // run into. Results: 0 connected, 1 already connected to each other in either argument order, 2
  // or 3 the first or second argument is an input already taken, 4 both ports have the same
  // direction, 5 the types or object classes do not fit. A Derived output fits a Base input.
  struct Case {
    YToolInterface *a, *b;
    int result;
  } cases[] = {
      {out, in, 0},     {out, in, 1},       {in, out, 1},          {out2, in, 3},
      {in, out2, 2},    {out, out2, 4},     {inFloat, in2, 4},          {out, inFloat, 5},
      {baseOut, otherIn, 5}, {baseOut, baseIn, 0},
  };
  for (const Case &k : cases)
    EXPECT_EQ(YTool_InterfacesConnect(k.a, k.b), k.result) << &k - cases;

  ASSERT_TRUE(in->Connection);
  EXPECT_EQ(in->Peer, out);
  EXPECT_EQ(in->Connection->RefCnt, 2);
  EXPECT_EQ(out->Connections_Count, 1);
  // Peers are kept per tool, not per connection: two connections from a to b share one entry that
  // counts both.
  ASSERT_EQ(a.p->Peers_Count, 1);
  EXPECT_EQ(a.p->Peers[0].Tool, b.p);
  EXPECT_EQ(a.p->Peers[0].Connections_Count, 2); // int and object connections
  EXPECT_EQ(b.p->Peers[0].Tool, a.p);
}

TEST_F(ToolTest, DisconnectAndFreeLeaveNoTraces)
{
  Tool a, b;
  YToolInterface *out = a.Add(YRESTYPE_INT32, YTOOL_OUTPUT);
  YToolInterface *in = b.Add(YRESTYPE_INT32, YTOOL_INPUT);
  ASSERT_EQ(YTool_InterfacesConnect(out, in), 0);
  // Both ends are cleared, and the peer entries go with the last connection between the two tools.
  EXPECT_EQ(YTool_InterfacesDisconnect(in->Connection), 0);
  EXPECT_EQ(in->Connection, nullptr);
  EXPECT_EQ(in->Peer, nullptr);
  EXPECT_EQ(out->Connections_Count, 0);
  EXPECT_EQ(a.p->Peers_Count, 0);
  EXPECT_EQ(b.p->Peers_Count, 0);

  // Freeing a connected tool disconnects it from the other.
  {
    // The closing brace deletes c while it is still connected to in. The second connection, from a
    // to another port of b, has to survive that.
    Tool c;
    YToolInterface *out2 = c.Add(YRESTYPE_INT32, YTOOL_OUTPUT);
    ASSERT_EQ(YTool_InterfacesConnect(out2, in), 0);
    ASSERT_EQ(YTool_InterfacesConnect(out, b.Add(YRESTYPE_INT32, YTOOL_INPUT)), 0);
  }
  EXPECT_EQ(in->Connection, nullptr);
  ASSERT_EQ(b.p->Peers_Count, 1);
  EXPECT_EQ(b.p->Peers[0].Tool, a.p);

  // A connection that no longer joins anything.
  YToolConnection *loose = YToolConnection_New();
  // Built by hand: it names two real ports, but neither port refers to it. The disconnect
  // therefore fails, and the test still has to free it.
  loose->RefCnt = 1;
  loose->Name = strdup("loose");
  loose->From = out;
  loose->To = in;
  EXPECT_EQ(YTool_InterfacesDisconnect(loose), -20);
  YToolConnection_Free(loose);
}

TEST_F(ToolTest, ExecutePropagatesAndDropsTheCache)
{
  Tool up, down;
  YToolInterface *out = up.Add(YRESTYPE_INT32, YTOOL_OUTPUT);
  YToolInterface *in = down.Add(YRESTYPE_INT32, YTOOL_INPUT);
  ASSERT_EQ(YTool_InterfacesConnect(out, in), 0);

  // The flags 0x5 go from _Execute to the output port, and propagation passes them with the stamp
  // to the connected input.
  EXPECT_EQ(YTool_Execute(up.p, 1, 0x5), 0x5);
  EXPECT_EQ(in->InputFlags, 0x5u);
  EXPECT_GT(in->InputStamp, 0);
  EXPECT_EQ(out->ChangeFlags, 0u); // reset after propagation
  EXPECT_EQ(out->Stamp, 0);
  EXPECT_EQ(counts.inputChanged, 0); // not auto-executing
  EXPECT_EQ(counts.freeCache, 0);    // the result is cached

  // An older result changes no flags but still tells an auto-executing tool.
  down.p->AutoExecute = 1;
  up.p->CacheResult = 0;
  // Stamps are in microseconds, so this puts the input 1000 seconds ahead of the next result.
  int64_t newer = in->InputStamp + 1000000000;
  in->InputStamp = newer;
  EXPECT_EQ(YTool_Execute(up.p, 1, 0x8), 0x8);
  EXPECT_EQ(in->InputFlags, 0x5u);
  EXPECT_EQ(in->InputStamp, newer);
  EXPECT_EQ(counts.inputChanged, 1);
  // With caching off, the cache is dropped after the run, whether or not the result is propagated.
  EXPECT_EQ(counts.freeCache, 1);

  // Without propagation nothing downstream changes.
  EXPECT_EQ(YTool_Execute(up.p, 0, 0x10), 0x10);
  EXPECT_EQ(counts.inputChanged, 1);
  EXPECT_EQ(counts.freeCache, 2);
  // The reset belongs to propagation, so without it the flags stay on the output.
  EXPECT_EQ(out->ChangeFlags, 0x10u);
}

TEST_F(ToolTest, HeldObjectsAndObjectOutputs)
{
  YObject *held = YObject_New(&Base_class);
  // One reference is for the tool's slot and one for the test, so the object outlives the tool and
  // can be checked.
  held->RefCnt = 2;
  {
    Tool t;
    t.p->Held[0] = held;
  }
  EXPECT_EQ(held->RefCnt, 1);
  _Y_Delete(held);

  YInterface port;
  // Filled with nonzero bytes, so Active and Owner read back correctly only if the init call
  // writes them.
  memset(&port, 0x33, sizeof port);
  YInterface_Init(&port);
  EXPECT_EQ(port.Active, 1);
  EXPECT_EQ(port.Owner, nullptr);
  port.Block = malloc(16);
  YInterface_Clear(&port);
  EXPECT_EQ(port.Block, nullptr);
  EXPECT_EQ(port.Active, 0);
}
