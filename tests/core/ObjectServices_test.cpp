// Object proxies, change-flag callbacks, change sets and script functions.
#include "ycore/ChangeSet.h"
#include "ycore/ObjectProxy.h"
#include "ycore/Result.h"
#include "ycore/ScriptFunction.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

namespace objectservices_test {

namespace {

// Has no Init, Copy or Free slot, so only the library's own handling of objects takes part.
YClass Plain = {(char *)"Plain", sizeof(YObject), nullptr, nullptr, 0, nullptr, 0, 0, 0,
                nullptr, 0, 0, nullptr, nullptr, nullptr};

} // namespace

TEST(ObjectProxy, ResolveFillsEveryPlaceOnce)
{
  YObject *target = YObject_New(&Plain);
  YObject *places[3] = {};
  YObjectProxy proxy;
  YObjectProxy_Init(&proxy);
  proxy.Targets = (YObjectProxyTarget *)calloc(3, sizeof(YObjectProxyTarget));
  proxy.Targets_Count = proxy.Targets_CountAllocated = 3;
  for (int i = 0; i < 3; i++)
    proxy.Targets[i].Variable = &places[i];

  // Without a target nothing is stored, and the places are forgotten.
  EXPECT_EQ(YObjectProxy_Resolve(&proxy), &proxy);
  EXPECT_EQ(places[0], nullptr);
  EXPECT_EQ(proxy.Targets, nullptr);
  EXPECT_EQ(proxy.Targets_Count, 0);

  // The resolve without a target dropped the list of places, so it is built again for the run with
  // one.
  proxy.Targets = (YObjectProxyTarget *)calloc(3, sizeof(YObjectProxyTarget));
  proxy.Targets_Count = proxy.Targets_CountAllocated = 3;
  for (int i = 0; i < 3; i++)
    proxy.Targets[i].Variable = &places[i];
  proxy.Target = target;
  YObjectProxy_Resolve(&proxy);
  for (YObject *p : places)
    EXPECT_EQ(p, target);
  EXPECT_EQ(target->RefCnt, 3);
  EXPECT_EQ(proxy.Targets_CountAllocated, 0);
  YObjectProxy_Clear(&proxy);
  EXPECT_EQ(proxy.Target, nullptr);
  // Each of the three filled places took a reference, so three releases are needed and the last
  // one destroys the object.
  for (int i = 0; i < 3; i++)
    _Y_Delete(target);
}

namespace {

int calls[3];
// Adds the extra value to the counter whose index was registered as user data, so one function
// serves all three entries and shows which were called.
void Count(YObject *, void *userData, void *extra)
{
  calls[(intptr_t)userData] += (int)(intptr_t)extra;
}

} // namespace

TEST(ChangeSet, CallbacksByMask)
{
  // Called with flags 0x5, the first entry matches by 0x5 & 0x1 = 1 and the third by 0x5 & 0x6 =
  // 4; one common bit is enough.
  YChangeCallback entries[] = {{Count, (void *)0, 0x1}, {Count, (void *)1, 0x0}, {Count, (void *)2, 0x6}};
  YChangeCallbackList list = {entries, 3};
  memset(calls, 0, sizeof calls);
  Y_CallCallbacksByChangeFlags(nullptr, 0x5, &list, (void *)10);
  EXPECT_EQ(calls[0], 10);
  EXPECT_EQ(calls[1], 0);  // mask 0 is never called
  EXPECT_EQ(calls[2], 10);
  Y_CallCallbacksByChangeFlags(nullptr, 0x5, nullptr, (void *)10);
}

TEST(ChangeSet, ComponentsAndFlags)
{
  YObject *a = YObject_New(&Plain), *b = YObject_New(&Plain);
  YObjectAndChangeFlagsSet flags{};
  YObjectAndChangeFlags_GetOrAdd(&flags, a, 1);
  YObjectAndChangeFlags_GetOrAdd(&flags, b, 2);
  // The object already has an entry, so its flags are merged, 1 | 4 = 5, and the count stays at 2.
  YObjectAndChangeFlags *entry = YObjectAndChangeFlags_GetOrAdd(&flags, a, 4);
  EXPECT_EQ(flags.Entries_Count, 2);
  EXPECT_EQ(flags.Entries_CountAllocated, 16);
  EXPECT_EQ(entry->ChangeFlags, 5u);
  free(flags.Entries);

  YObjectAndComponentsSet set{};
  YObjectAndComponents *e = YObjectAndComponents_GetOrAdd(&set, a);
  e->Components = (YObject **)malloc(4 * sizeof(YObject *));
  e->Components_Count = 1;
  e->Components_CountAllocated = 4;
  YObjectAndComponents *entries = set.Entries;
  // With 0 the entries are emptied but their array is kept for reuse; with 1, as further down, the
  // array goes too.
  YObjectAndComponents_Clear(&set, 0);
  EXPECT_EQ(set.Entries_Count, 0);
  EXPECT_EQ(set.Entries[0].Object, nullptr);
  // Takes the slot that a had used, so a component count left over from a would show up here.
  e = YObjectAndComponents_GetOrAdd(&set, b);
  EXPECT_EQ(set.Entries, entries);  // the array is reused
  EXPECT_EQ(e->Object, b);
  EXPECT_EQ(e->Components_Count, 0);
  YObjectAndComponents_Clear(&set, 1);
  EXPECT_EQ(set.Entries, nullptr);
  EXPECT_EQ(set.Entries_CountAllocated, 0);
  _Y_Delete(a);
  _Y_Delete(b);
}

namespace {

// Layout of the argument block: the resource table below gives the offsets at which the call
// stores values by name.
struct Arguments {
  YObject *mesh;
  YObject *other;
};

// Starts out non-null, so that finding null after the call without arguments proves Operation ran.
void *seen = &seen;
// The result tells the two calls apart: 5 with a block, 6 without one.
int Operation(void *block)
{
  seen = block ? ((Arguments *)block)->mesh : nullptr;
  return block ? 5 : 6;
}

} // namespace

TEST(ScriptFunction, CallFillsTheArgumentBlock)
{
  YResource args[] = {{"Mesh", YRESTYPE_OBJECT, offsetof(Arguments, mesh), 0, 0, 0, 0, nullptr, nullptr},
                      {"Other", YRESTYPE_OBJECT, offsetof(Arguments, other), 0, 0, 0, 0, nullptr, nullptr}};
  YScriptFunction *f = (YScriptFunction *)calloc(1, sizeof *f);
  f->Name = strdup("UnifyPolygonDirections");
  f->Label = strdup("Unify");
  EXPECT_EQ(YScriptFunction_Call(f, nullptr), YRES_NOT_IMPLEMENTED);
  f->Function = Operation;
  EXPECT_EQ(YScriptFunction_Call(f, nullptr), 6);  // no arguments: a null block
  EXPECT_EQ(seen, nullptr);
  f->Arguments = args;
  f->NumOfArguments = 2;
  f->ArgumentsSize = sizeof(Arguments);
  YObject *mesh = YObject_New(&Plain);
  // Name and value pairs end with a null name. The unknown name has to be skipped together with
  // its value, or the reading would lose step with the pairs.
  EXPECT_EQ(YScriptFunction_Call(f, "Mesh", mesh, "Unknown", (void *)1, (const char *)nullptr), 5);
  EXPECT_EQ(seen, mesh);
  EXPECT_EQ(mesh->RefCnt, 0);  // the block holds no reference
  _Y_Delete(mesh);
  YScriptFunction_Free(f);
}

} // namespace objectservices_test
