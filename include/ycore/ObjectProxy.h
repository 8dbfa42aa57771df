/* Object proxies: the places that must point to an object which does not
   exist yet, filled in all at once when it does. */
#ifndef YCORE_OBJECTPROXY_H
#define YCORE_OBJECTPROXY_H

#include "ycore/Defs.h"
#include "ycore/Object.h"

Y_BEGIN_DECLS

/* One recorded place: the first two words belong to the code that records it. */
typedef struct YObjectProxyTarget {
  void *Data[2];
  YObject **Variable;   /* the object pointer variable to fill */
} YObjectProxyTarget;

typedef struct YObjectProxy {
  YObject *Target;
  YObjectProxyTarget *Targets;
  int64_t Targets_Count;
  int64_t Targets_CountAllocated;
} YObjectProxy;

void YObjectProxy_Init(YObjectProxy *proxy);
void YObjectProxy_Clear(YObjectProxy *proxy);
void YObjectProxy_ClearTargets(YObjectProxy *proxy);
YObjectProxy *YObjectProxy_Resolve(YObjectProxy *proxy);

Y_END_DECLS

#endif
