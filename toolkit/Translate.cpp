// The widget's translations as "Translations" reads them. Tables are
// parsed and merged by the translation manager; until then a widget holds
// the table it was given.
#include "Private.h"

void *_XyGetTranslationValue(XyWidget *widget)
{
  return widget->Translations;
}
