// The dependency graph: a change of an object runs the input-changed
// functions of the objects whose inputs it feeds, each once and after all of
// its own changed inputs.
#include "y3d/Change.h"
#include "y3d/Node.h"

#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/Time.h"

#include <algorithm>
#include <deque>
#include <new>
#include <unordered_map>
#include <vector>

Y3dCallOutputsProgressFunc Y3dObject_CallOutputsProgressFunc = nullptr;

namespace {

// One object of a run: a start object (done from the beginning) or a
// dependant reached through its input interface.
struct _OpNode {
  YObject *Object;
  uint32_t ChangeFlags;
  YInterface *Interface;          // null for start objects
  std::vector<_OpNode *> Inputs;
  bool Done;
};

int _RunsInProgress = 0;

// The base part of a scene object or node; null for any other object.
Y3dBasePart *_Base(YObject *object)
{
  if (object && (_Y_IsSubClass(object->Class, &Y3dObject_class.Core) ||
                 _Y_IsSubClass(object->Class, &Y3dNode_class)))
    return &((Y3dBaseObject *)object)->Base;
  return nullptr;
}

const char *_Name(const YObject *object)
{
  return object && object->Name ? object->Name : "";
}

// Whether an object passes on changes through every enabled link, or only
// through links that follow disabled outputs: a node whose ancestors switch
// off their branch's outputs passes on only through those.
bool _OutputsFullyEnabled(YObject *object, const Y3dBasePart *base)
{
  if (!base->OutputsEnabled)
    return false;
  if (_Y_IsSubClass(object->Class, &Y3dNode_class))
    for (Y3dNode *p = ((Y3dNode *)object)->Parent; p; p = p->Parent)
      if (!p->BranchOutputsEnabled)
        return false;
  return true;
}

struct _Run {
  std::deque<_OpNode> Nodes;      // the nodes' storage; addresses stay put
  std::vector<_OpNode *> Collected;
  std::unordered_map<YInterface *, _OpNode *> Bound;

  _OpNode *New(YObject *object, uint32_t flags, YInterface *input, bool done)
  {
    _OpNode *node = &Nodes.emplace_back(_OpNode{object, flags, input, {}, done});
    Collected.push_back(node);
    return node;
  }
};

// Gathers the start objects and every dependant reachable from them, in the
// order they are reached.
void _Collect(_Run &run, YObjectAndChangeFlagsSet *start, YObjectAndComponentsSet *set)
{
  // The collected nodes are the queue's nodes in the order they were taken,
  // which is the order they joined it: one list serves as both.
  std::vector<_OpNode *> &queue = run.Collected;
  for (int64_t i = 0; i < start->Entries_Count; i++) {
    YObject *object = start->Entries[i].Object;
    const Y3dBasePart *base = _Base(object);
    const uint32_t pending = base ? base->PendingChangeFlags : 0;
    run.New(object, pending | start->Entries[i].ChangeFlags, nullptr, true);
  }
  for (size_t head = 0; head < queue.size(); head++) {
    _OpNode *node = queue[head];
    Y3dBasePart *base = _Base(node->Object);
    if (!base || !base->Outputs)
      continue;
    const bool all = _OutputsFullyEnabled(node->Object, base);
    for (int64_t i = 0; i < base->Outputs_Count; i++) {
      YInterface *link = base->Outputs[i];
      if (!link || !link->InputChanged || !link->Active || !(all || link->AlwaysNotify) ||
          link->Owner == node->Object || run.Bound.count(link))
        continue;
      run.Bound[link] = run.New(link->Owner, 0, link, false);
      if (set)
        if (YObjectAndComponents *entry = YObjectAndComponents_GetOrAdd(set, link->Owner))
          if (link->Component)
            YLst_PointerAddAChk((void ***)&entry->Components, &entry->Components_Count,
                                &entry->Components_CountAllocated, 16, link->Component);
    }
  }
}

// Each dependant's inputs: the collected nodes whose outputs lead to it.
size_t _Wire(_Run &run)
{
  size_t widest = 0;
  for (_OpNode *node : run.Collected) {
    Y3dBasePart *base = _Base(node->Object);
    if (!base)
      continue;
    for (int64_t i = 0; i < base->Outputs_Count; i++) {
      YInterface *link = base->Outputs[i];
      if (!link || !link->Active || !(base->OutputsEnabled || link->AlwaysNotify) || !link->Owner ||
          link->Owner == node->Object)
        continue;
      auto bound = run.Bound.find(link);
      if (bound == run.Bound.end())
        continue;
      std::vector<_OpNode *> &inputs = bound->second->Inputs;
      if (std::find(inputs.begin(), inputs.end(), node) == inputs.end())
        inputs.push_back(node);
      widest = std::max(widest, inputs.size());
    }
  }
  return widest;
}

// Drops a node that asked not to propagate from the inputs of the waiting
// nodes; a waiting node left without inputs leaves the graph unrun, and so in
// turn do the nodes that depended only on it.
void _Prune(std::vector<_OpNode *> &waiting, _OpNode *stopped)
{
  std::vector<_OpNode *> gone{stopped};
  while (!gone.empty()) {
    _OpNode *input = gone.back();
    gone.pop_back();
    for (_OpNode *&node : waiting) {
      if (!node || node->Done)
        continue;
      auto at = std::find(node->Inputs.begin(), node->Inputs.end(), input);
      if (at == node->Inputs.end())
        continue;
      YDiag(YCodeYellow, "[%s] Removing input %d%s", _Name(node->Object),
            (int)(at - node->Inputs.begin()), YCodeNormal);
      node->Inputs.erase(at);
      if (node->Inputs.empty()) {
        YDiag(YCodeYellow, "[%s] has no inputs left. Removing from the graph.%s",
              _Name(node->Object), YCodeNormal);
        gone.push_back(node);
        node = nullptr;
      }
    }
  }
}

uint32_t _RunGraph(_Run &run, size_t widest)
{
  const int64_t started = Y_GetMilliseconds();
  const int64_t total = (int64_t)run.Collected.size() - 1;
  std::vector<Y3dInputRecord> records(widest);
  Y3dInputs inputs = {records.data(), 0, (int64_t)widest, 1, 0};
  std::vector<_OpNode *> waiting = run.Collected;
  uint32_t result = 0;
  int64_t ran = 0;
  bool progress = false;
  while (!waiting.empty()) {
    size_t moved = 0;
    for (_OpNode *&node : waiting) {
      if (!node)
        continue;
      if (node->Done) {
        node = nullptr;
        moved++;
        continue;
      }
      if (!std::all_of(node->Inputs.begin(), node->Inputs.end(),
                       [](const _OpNode *in) { return in->Done; }))
        continue;
      if (progress || Y_GetMilliseconds() - started > 500) {
        progress = true;
        if (Y3dObject_CallOutputsProgressFunc)
          Y3dObject_CallOutputsProgressFunc(node, ran, total);
      }
      inputs.Records_Count = (int64_t)node->Inputs.size();
      for (size_t i = 0; i < node->Inputs.size(); i++) {
        YObject *source = node->Inputs[i]->Object;
        records[i] = {source, 0x7FFFFFFF, nullptr};
        if (Y3dBasePart *base = _Base(source))
          base->PendingChangeFlags = 0;
      }
      inputs.Propagate = 1;
      node->ChangeFlags = node->Interface->InputChanged(node->Interface, &inputs);
      result |= node->ChangeFlags;
      node->Done = true;
      ran++;
      _OpNode *self = node;
      node = nullptr;
      moved++;
      if (!inputs.Propagate) {
        YDiag(YCodeYellow,
              "IMPLEMENT ME%s. %s InputChanged() requested not to propagate changes.\nRemoving "
              "this node as input from downstream OpNodes, and removing OpNodes that only depend "
              "on this one as an input.\n",
              YCodeNormal, _Name(self->Object));
        _Prune(waiting, self);
      }
    }
    waiting.erase(std::remove(waiting.begin(), waiting.end(), nullptr), waiting.end());
    if (moved == 0) {
      // Nodes that wait on each other never become ready: a cycle of links.
      YDiag(YCodeRed, "Cycle in the dependency graph%s: %lld nodes are not run",
            YCodeNormal, (long long)waiting.size());
      break;
    }
  }
  if (progress && Y3dObject_CallOutputsProgressFunc)
    Y3dObject_CallOutputsProgressFunc(nullptr, -1, 0);
  return result;
}

} // namespace

uint32_t Y3dObjects_CallOutputs(int, YObjectAndChangeFlagsSet *start, YObjectAndComponentsSet *set)
{
  if (!start)
    return 0;
  if (_RunsInProgress > 0)
    YDiag(YCodeYellow, "Re-entry");
  _RunsInProgress++;
  uint32_t result = 0;
  try {
    _Run run;
    _Collect(run, start, set);
    if (run.Collected.size() >= 2)
      result = _RunGraph(run, _Wire(run));
  } catch (const std::bad_alloc &) {
    result = 0;
  }
  _RunsInProgress--;
  return result;
}

uint32_t Y3dObject_CallOutputs(Y3dObject *object, uint32_t changeFlags)
{
  if (!object)
    return 0;
  YObjectAndChangeFlags entry = {&object->Header, 0, changeFlags};
  YObjectAndChangeFlagsSet start = {&entry, 1, 1};
  return Y3dObjects_CallOutputs(0, &start, nullptr);
}
