// Object proxies: every recorded place receives the target, with one
// reference per place, once the target exists.
#include "ycore/ObjectProxy.h"

#include <stdlib.h>
#include <string.h>

void YObjectProxy_Init(YObjectProxy *proxy)
{
  if (proxy)
    memset(proxy, 0, sizeof *proxy);
}

void YObjectProxy_ClearTargets(YObjectProxy *proxy)
{
  if (!proxy)
    return;
  free(proxy->Targets);
  proxy->Targets = nullptr;
  proxy->Targets_Count = proxy->Targets_CountAllocated = 0;
}

void YObjectProxy_Clear(YObjectProxy *proxy)
{
  if (!proxy)
    return;
  proxy->Target = nullptr;
  YObjectProxy_ClearTargets(proxy);
}

YObjectProxy *YObjectProxy_Resolve(YObjectProxy *proxy)
{
  if (!proxy || !proxy->Targets || proxy->Targets_Count <= 0)
    return proxy;
  for (int64_t i = 0; proxy->Target && i < proxy->Targets_Count; i++) {
    YObject **variable = proxy->Targets[i].Variable;
    if (!variable)
      continue;
    *variable = proxy->Target;
    proxy->Target->RefCnt++;
  }
  YObjectProxy_ClearTargets(proxy);
  return proxy;
}
