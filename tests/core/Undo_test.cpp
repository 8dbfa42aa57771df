/*
 * Exercises undo and redo: operators grouped into actions, a stack whose position divides done
 * actions from undone ones, and the registry of operator classes. The test operator logs its id
 * and direction when applied and counts its releases, which lets the tests check order and
 * ownership without real editing. Operators are reference counted: they stay alive in the stack
 * after the list that recorded them is emptied, and are freed when the last reference goes. The
 * fixture frees the stack before the classes, because releasing an operator runs the Free slot of
 * its class.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ycore.h"

namespace undo_test {

namespace {

// The YOperator part comes first, which is what makes the casts between the two types valid.
struct TestOperator {
  YOperator op;
  int id;
};

std::vector<std::string> applied;   // "<id><+|->" per Apply call
int freed = 0;

// Returns one bit per id, so the combined flags of a list show which operators ran: ids 1 and 2
// give 0x2 and 0x4, together 0x6.
uint32_t _Apply(YOps *, YOperator *op, int direction)
{
  TestOperator *t = (TestOperator *)op;
  applied.push_back(std::to_string(t->id) + (direction == YOP_REDO ? "+" : "-"));
  return 1u << t->id;
}

// Its log entry and flag differ from those of _Apply, which would give "1+" and 0x2 for id 1.
uint32_t _ApplyAgain(YOps *, YOperator *, int)
{
  applied.push_back("again");
  return 0x100;
}

int _Free(YObject *)
{
  freed++;
  return 0;
}

YOperatorClass _Definition(YOperatorApplyFunc apply)
{
  YOperatorClass d = {};
  d.Class.Name = (char *)"TestOperator";
  d.Class.StructSize = sizeof(TestOperator);
  d.Class.Free = _Free;
  d.Apply = apply;
  return d;
}

class UndoTest : public testing::Test {
protected:
  YOperatorClass *cls = nullptr;
  YUndoStack stack;

  void SetUp() override
  {
    applied.clear();
    freed = 0;
    // This definition is gone when SetUp returns, so the tests work with the record that the
    // registry hands back.
    YOperatorClass definition = _Definition(_Apply);
    cls = YOperator_ClassRegister(&definition);
    ASSERT_NE(cls, nullptr);
    YUndoStack_Init(&stack, 50);
  }
  void TearDown() override
  {
    // Some tests free the stack themselves, so this call must cope with a stack that is already
    // empty.
    YUndoStack_Free(&stack);
    YOperator_ClassesFree();
  }

  YOperator *New(int id, uint32_t changeFlags = 0)
  {
    TestOperator *t = (TestOperator *)YOperator_New(cls);
    t->id = id;
    t->op.ChangeFlags = changeFlags;
    return &t->op;
  }

  // Records one action of the given operators, as an editing function does.
  void Record(std::initializer_list<int> ids, const char *label)
  {
    YOps list;
    YOps_Init(&list);
    for (int id : ids)
      _YLst_ObjectAddA((YObject ***)&list.Operators, &list.Operators_Count,
                       &list.Operators_CountAllocated, 4, (YObject *)New(id));
    // From here the stack keeps the operators alive, and emptying the temporary list frees none of
    // them.
    YUndoStack_AddOps(&stack, &list, label);
    YOps_FreeContents(&list);
  }
};

} // namespace

TEST_F(UndoTest, ClassRegistry)
{
  EXPECT_EQ(YOperatorClass_ByName("TestOperator"), cls);
  EXPECT_EQ(YOperatorClass_ByName("Other"), nullptr);
  EXPECT_EQ(YOp_OperatorClasses_Count, 1);
  EXPECT_EQ(cls->Class.Flags & (YCLASS_FAMILY | YCLASS_ACTIVE), YCLASS_FAMILY | YCLASS_ACTIVE);
  EXPECT_TRUE(cls->Class.ResFlags & YCLASS_RES_FROM_DEFINITION);

  // Registered again: the same record, new slots, existing objects follow.
  YOperator *op = New(1);
  YOperatorClass again = _Definition(_ApplyAgain);
  // The record keeps its address, so an operator created earlier reaches the new Apply through the
  // class pointer it already has.
  EXPECT_EQ(YOperator_ClassRegister(&again), cls);
  EXPECT_EQ(YOp_OperatorClasses_Count, 1);
  YOps list;
  YOps_Init(&list);
  _YLst_ObjectAddA((YObject ***)&list.Operators, &list.Operators_Count, &list.Operators_CountAllocated,
                   4, (YObject *)op);
  EXPECT_EQ(YOps_Run(&list, YOP_REDO), 0x100u);
  EXPECT_EQ(applied, std::vector<std::string>{"again"});

  // Deactivated: still registered, no slots; running it applies nothing.
  YOperator_ClassDeactivate(cls);
  EXPECT_EQ(YOperatorClass_ByName("TestOperator"), cls);
  EXPECT_FALSE(cls->Class.Flags & YCLASS_ACTIVE);
  EXPECT_EQ(cls->Apply, nullptr);
  EXPECT_EQ(cls->Class.Free, nullptr);
  // With no Apply slot the run still reports the operator's own flags, here 0x8, and the log stays
  // at one entry.
  op->ChangeFlags = 0x8;
  EXPECT_EQ(YOps_Run(&list, YOP_UNDO), 0x8u);
  EXPECT_EQ(applied.size(), 1u);
  YOps_FreeContents(&list);
  EXPECT_EQ(list.Operators, nullptr);
}

TEST_F(UndoTest, OperationListRunsByDirection)
{
  YOps list;
  YOps_Init(&list);
  for (int id : {0, 1, 2})
    _YLst_ObjectAddA((YObject ***)&list.Operators, &list.Operators_Count,
                     &list.Operators_CountAllocated, 4, (YObject *)New(id, id == 2 ? 0x40 : 0));
  // The applied ids 0, 1 and 2 give 0x1, 0x2 and 0x4, and the last operator's own 0x40 is added:
  // 0x47.
  EXPECT_EQ(YOps_Run(&list, YOP_REDO), 0x47u);
  EXPECT_EQ(YOps_Run(&list, YOP_UNDO), 0x47u);
  EXPECT_EQ(applied, (std::vector<std::string>{"0+", "1+", "2+", "2-", "1-", "0-"}));
  applied.clear();
  // A direction that is neither undo nor redo runs nothing, and even the operators' own flags are
  // left out.
  EXPECT_EQ(YOps_Run(&list, 3), 0u);
  EXPECT_TRUE(applied.empty());

  // Nodes own their data; clearing them keeps the operators.
  YOpNode *node = (YOpNode *)YLst_StructAddA((void **)&list.Nodes, &list.Nodes_Count,
                                             &list.Nodes_CountAllocated, 4, sizeof(YOpNode));
  ASSERT_NE(node, nullptr);
  *node = {};
  node->Data = malloc(16);
  YOps_Clear(&list);
  EXPECT_EQ(list.Nodes_Count, 0);
  EXPECT_EQ(list.Operators_Count, 3);
  list.Label = YStrDup("label");
  // This goes further than YOps_Clear: the operators and the label are released too.
  YOps_FreeContents(&list);
  EXPECT_EQ(freed, 3);
  EXPECT_EQ(list.Label, nullptr);
}

TEST_F(UndoTest, UndoRedoAndDiscardingRedo)
{
  Record({0}, "first");
  Record({1, 2}, "second");
  Record({3}, "third");
  // Position counts the actions that are done, so at 3 of 3 there is nothing to redo.
  EXPECT_EQ(stack.Position, 3);
  EXPECT_EQ(freed, 0);   // the stack holds the operators

  // The returned list still belongs to the stack, so the test does not free it.
  YOps *undone = YUndoStack_Undo(&stack);
  ASSERT_NE(undone, nullptr);
  EXPECT_STREQ(undone->Label, "third");
  EXPECT_EQ(stack.ChangeFlags, 1 << 3);
  undone = YUndoStack_Undo(&stack);
  EXPECT_STREQ(undone->Label, "second");
  // The flags are those of the latest run alone; the bit of operator 3 from the undo before is
  // gone.
  EXPECT_EQ(stack.ChangeFlags, (1 << 1) | (1 << 2));
  // Recording runs no operator, so the log holds undos only. Within one action they run last to
  // first.
  EXPECT_EQ(applied, (std::vector<std::string>{"3-", "2-", "1-"}));
  EXPECT_EQ(stack.Position, 1);
  EXPECT_EQ(stack.NumOfItems, 3);

  applied.clear();
  YOps *redone = YUndoStack_Redo(&stack);
  ASSERT_NE(redone, nullptr);
  EXPECT_STREQ(redone->Label, "second");
  EXPECT_EQ(applied, (std::vector<std::string>{"1+", "2+"}));
  EXPECT_EQ(stack.Position, 2);
  ASSERT_NE(YUndoStack_Undo(&stack), nullptr);

  // A new action releases the two undone ones.
  Record({4}, "fourth");
  EXPECT_EQ(stack.Position, 2);
  EXPECT_EQ(stack.NumOfItems, 2);
  // The action "second" held operators 1 and 2 and "third" held operator 3, which makes three
  // releases.
  EXPECT_EQ(freed, 3);
  EXPECT_STREQ(stack.Items[1]->Label, "fourth");
  EXPECT_EQ(YUndoStack_Redo(&stack), nullptr);

  YUndoStack_Free(&stack);
  EXPECT_EQ(freed, 5);
  EXPECT_EQ(stack.NumOfItems, 0);
}

TEST_F(UndoTest, DepthLimitDropsTheOldest)
{
  YUndoStack_Free(&stack);
  YUndoStack_Init(&stack, 2);
  Record({0}, "first");
  Record({1}, "second");
  Record({2}, "third");
  EXPECT_EQ(stack.Position, 2);
  EXPECT_EQ(stack.NumOfItems, 2);
  // The third action exceeds the limit of 2, so "first" is dropped with its one operator.
  EXPECT_EQ(freed, 1);
  EXPECT_STREQ(stack.Items[0]->Label, "second");
  EXPECT_STREQ(stack.Items[1]->Label, "third");

  // Growth past the first four entries.
  YUndoStack_Free(&stack);
  YUndoStack_Init(&stack, 10);
  for (int i = 0; i < 9; ++i)
    Record({i}, "step");
  EXPECT_EQ(stack.Position, 9);
  EXPECT_GE(stack.Items_CountAllocated, 9);
}

TEST_F(UndoTest, NothingToUndoOrRedo)
{
  stack.ChangeFlags = 77;
  EXPECT_EQ(YUndoStack_Undo(&stack), nullptr);
  EXPECT_EQ(YUndoStack_Redo(&stack), nullptr);
  Record({0}, "only");
  // A marker value: a redo that finds nothing to do must leave the flags of the last run alone.
  stack.ChangeFlags = 77;
  EXPECT_EQ(YUndoStack_Redo(&stack), nullptr);
  EXPECT_EQ(stack.ChangeFlags, 77);
}

TEST_F(UndoTest, OperatorAppend)
{
  YOperator *op = New(5);
  op->Object.RefCnt++;   // the caller keeps one reference
  EXPECT_EQ(YUndoStack_OperatorAppend(&stack, op, "single"), 0);
  EXPECT_EQ(stack.Position, 1);
  // One reference is the caller's and one the stack's, so the operator is freed only after both
  // are given up.
  EXPECT_EQ(op->Object.RefCnt, 2);
  ASSERT_NE(YUndoStack_Undo(&stack), nullptr);
  EXPECT_EQ(applied, std::vector<std::string>{"5-"});
  _Y_Delete(&op->Object);
  EXPECT_EQ(freed, 0);
  YUndoStack_Free(&stack);
  EXPECT_EQ(freed, 1);
}

TEST(OpNodes, LookupsByObjectAndInterface)
{
  YObject a = {}, b = {};
  YOpNode first = {}, second = {};
  first.Object = &a;
  second.Object = &b;
  // Serves only as an address to search for; the node for a has no interface, so that lookup finds
  // nothing.
  second.Interface = (YInterface *)&b;
  YOpNode *nodes[] = {&first, &second};
  EXPECT_EQ(YLst_OpNodeByObjectGetIndex(nodes, 2, &b), 1);
  // With a count of 1 the second node is out of reach, although it is in the array.
  EXPECT_EQ(YLst_OpNodeByObjectGetIndex(nodes, 1, &b), YRES_NOT_FOUND);
  EXPECT_EQ(YLst_OpNodeByInterfaceGetIndex(nodes, 2, (YInterface *)&b), 1);
  EXPECT_EQ(YLst_OpNodeByInterface(nodes, 2, (YInterface *)&b), &second);
  EXPECT_EQ(YLst_OpNodeByInterface(nodes, 2, (YInterface *)&a), nullptr);

  YOpNode *owned = (YOpNode *)calloc(1, sizeof(YOpNode));
  owned->Data = malloc(8);
  owned->Word1 = owned->Word2 = 5;
  // Frees the data and zeroes the fields but keeps the node itself, so it can be filled again.
  // YOpNode_Free also releases the node, which is why this one comes from the heap.
  YOpNode_FreeContents(owned);
  EXPECT_EQ(owned->Data, nullptr);
  EXPECT_EQ(owned->Word1, 0);
  owned->Data = malloc(8);
  YOpNode_Free(owned);
}

} // namespace undo_test
