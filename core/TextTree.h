// Trees of text nodes linked by Parent, FirstChild and Next (the JSON and
// XML nodes): documents, appending, releasing and depth-first walks, all
// without recursion so that deep or long trees cannot exhaust the stack; and
// the UTF-8 bytes of the character escapes their readers decode.
#ifndef CORE_TEXTTREE_H
#define CORE_TEXTTREE_H

#include <stdlib.h>

#include <string>

#include "ycore/Memory.h"
#include "ycore/Result.h"
#include "ycore/StrWide.h"

// Appends one code point in UTF-8; values beyond Unicode become U+FFFD.
inline void _TextAppendCodePoint(std::string &out, uint32_t codePoint)
{
  int32_t wide = (int32_t)codePoint;
  const int32_t *source = &wide;
  char bytes[8], *end = bytes;
  YStr_UTF32toUTF8(&source, 1, &end, bytes + sizeof bytes, 0);
  out.append(bytes, (size_t)(end - bytes));
}

// A document record whose first field is its owned Name; all else zero.
template <class Doc>
Doc *_TreeDocNew(const char *name)
{
  Doc *doc = (Doc *)calloc(1, sizeof(Doc));
  if (doc && name && !(doc->Name = YStrDup(name))) {
    free(doc);
    return nullptr;
  }
  return doc;
}

// Appends a detached child as the parent's last child; nothing when it is
// already the parent's.
template <class Node>
int _TreeAddChild(Node *parent, Node *child)
{
  if (!parent || !child || parent == child)
    return YRES_INVALID_PARAMETERS;
  if (child->Parent == parent)
    return YRES_SUCCESS;
  child->Parent = parent;
  Node **link = &parent->FirstChild;
  while (*link)
    link = &(*link)->Next;
  *link = child;
  return YRES_SUCCESS;
}

// Releases the node, everything below it and its later siblings. The inner
// chains (children, attributes) are spliced into the sibling chain in front
// of the node's next sibling, so no memory is needed to do it.
template <class Node, class Release, class... Inner>
void _TreeFree(Node *node, Release release, Inner... inner)
{
  while (node) {
    Node **chain = nullptr;
    ((chain = !chain && node->*inner ? &(node->*inner) : chain), ...);
    if (chain) {
      Node *first = *chain, *last = first;
      *chain = nullptr;
      while (last->Next)
        last = last->Next;
      last->Next = node->Next;
      node->Next = first;
      continue;
    }
    Node *next = node->Next;
    release(node);
    node = next;
  }
}

// Depth first from node: Enter(node, depth) for every node; Leave(node,
// depth, lastChild) when a node is done, with its last child when it had
// children (else null). The walk covers the start node's later siblings and
// never climbs above the start node's level.
template <class Node, class Enter, class Leave>
void _TreeWalk(Node *node, Enter enter, Leave leave)
{
  int depth = 0;
  while (node) {
    enter(node, depth);
    if (node->FirstChild) {
      node = node->FirstChild;
      depth++;
      continue;
    }
    leave(node, depth, (Node *)nullptr);
    while (node && !node->Next) {
      if (depth == 0 || !node->Parent) {
        node = nullptr;
        break;
      }
      Node *child = node;
      node = node->Parent;
      depth--;
      leave(node, depth, child);
    }
    if (node)
      node = node->Next;
  }
}

#endif
