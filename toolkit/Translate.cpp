// The widget's translations as "Translations" reads them, and the default
// translations of classes: parsed from the class's text when the class is
// initialised, and given back when its class part is freed. Merging tables
// into widgets is the translation manager's.
#include <vector>

#include "Private.h"

void *_XyGetTranslationValue(XyWidget *widget)
{
  return widget->Translations;
}

namespace {

// What each initialised class declared: its text (whose table it owns) or
// the inheritance sentinel.
struct _Declared {
  XyWidgetClassRec *Class;
  const void *Translations;
};
std::vector<_Declared> _Classes;

std::vector<_Declared>::iterator _Find(XyWidgetClassRec *cls)
{
  auto at = _Classes.begin();
  while (at != _Classes.end() && at->Class != cls)
    ++at;
  return at;
}

} // namespace

// Under the process lock.
void _XyClassTranslationsResolve(XyWidgetClassRec *cls)
{
  if (_Find(cls) != _Classes.end() || !cls->Translations)
    return;
  _Classes.push_back({cls, cls->Translations});
  if (cls->Translations == _XyInheritTranslations)
    cls->Translations = cls->SuperClass->Translations;
  else
    cls->Translations = XyParseTranslationTable((const char *)cls->Translations);
}

void _XyClassTranslationsRelease(XyWidgetClassRec *cls)
{
  XyProcessLock();
  auto at = _Find(cls);
  if (at != _Classes.end()) {
    if (at->Translations != _XyInheritTranslations)
      XyTranslations_Free((XyTranslations *)cls->Translations);
    cls->Translations = at->Translations;
    _Classes.erase(at);
    if (_Classes.empty())
      std::vector<_Declared>().swap(_Classes);
  }
  XyProcessUnlock();
}
