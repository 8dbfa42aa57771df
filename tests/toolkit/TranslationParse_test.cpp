/*
 * Feeds translation table texts to the parser and inspects what it builds: branch heads, chains of
 * states, and the type and modifier records that both refer to by index. Most tests go through
 * Parse, which fills a Parsed with the table, the error flag and the printed messages. A simple
 * head names its one action directly, while other sequences lead to a chain of states that carry
 * the actions and may loop. The closing tests cover shared trees, the resource converters and the
 * translations of widget classes.
 */
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>
#include <vector>

#include "toolkit/Fixtures.h"

using namespace xytest;

namespace translation_parse_test {

// As a mask it asks for an exact match. As an event type it marks the entry that the parser puts
// between repeated clicks.
const uint64_t all = ~(uint64_t)0;

// Owns the table and frees it even when a failed ASSERT leaves the test early. Use a fresh one for
// each parse, as Parse overwrites Table without freeing it, and do not copy one, as both copies
// would free the same table.
struct Parsed {
  XyTranslations *Table = nullptr;
  uint8_t Error = 0;
  std::string Printed;
  ~Parsed() { XyTranslations_Free(Table); }
  // Needs a table that is not null, and looks at its first tree only.
  XyStateTree *Tree() const { return Table->StateTrees[0]; }
};

// The accelerator flag also picks the default operation: 1 for accelerators, 0 for ordinary
// tables. A directive in the text can change it.
void Parse(Parsed &p, const char *text, bool accelerator = false)
{
  p.Printed = Printed([&] {
    p.Table = _ParseTranslationTable(text, accelerator, accelerator ? 1 : 0, &p.Error);
  });
}

// The index is a position in the tree's own quark list, not a quark.
std::string QuarkText(const XyStateTree *tree, int32_t index)
{
  return _XyQuarkToString(tree->Quarks[index]);
}

// The event types along a complex branch, up to a cycle's end.
std::vector<uint64_t> Types(const XyState *state)
{
  std::vector<uint64_t> types;
  // The last state of a cycle points back into the chain, so following it would never end. The
  // walk stops after that state has been recorded.
  for (; state; state = state->CycleEnd ? nullptr : state->NextLevel)
    types.push_back(_XyTypeMatchAt(state->TypeIndex)->EventType);
  return types;
}

// Stops at the end of a cycle for the same reason. The state must not be null, since it is read
// before any check.
const XyState *Last(const XyState *state)
{
  while (state->NextLevel && !state->CycleEnd)
    state = state->NextLevel;
  return state;
}

} // namespace translation_parse_test

using namespace translation_parse_test;

class XyTranslationParse : public AppTest {};

TEST_F(XyTranslationParse, SimpleAndComplexLines)
{
  Parsed simple;
  Parse(simple, "<Key>a: foo()");
  ASSERT_NE(simple.Table, nullptr);
  EXPECT_EQ(simple.Error, 0);
  XyStateTree *tree = simple.Tree();
  EXPECT_TRUE(tree->IsSimple);
  EXPECT_EQ(tree->RefCount, 1u);
  ASSERT_EQ(tree->NumBranchHeads, 1);
  XyBranchHead h = tree->BranchHeads[0];
  EXPECT_TRUE(h.IsSimple && h.HasActions);
  // A single action without parameters fits in the head itself: More is then the index of its
  // name, and no state is made.
  EXPECT_EQ(QuarkText(tree, h.More), "foo");
  XyTypeMatch *type = _XyTypeMatchAt(h.TypeIndex);
  EXPECT_EQ(type->EventType, 2u);
  // The code is the keysym, not a keycode, and the full mask means that it must match exactly.
  EXPECT_EQ(type->EventCode, (uint64_t)XK_a);
  EXPECT_EQ(type->EventCodeMask, all);
  EXPECT_EQ(type->MatchProc, _XyMatchUsingDontCareMods);
  XyModifierMatch *mod = _XyModifierMatchAt(h.ModIndex);
  // A line that names no modifiers requires none and looks at none, so the key matches whatever
  // else is held down.
  EXPECT_EQ(mod->Modifiers, 0u);
  EXPECT_EQ(mod->ModifierMask, 0u);

  // An action name may begin with "_".
  Parsed underscored;
  Parse(underscored, "<Btn1Down>:\t_OptionMenuSelect()\n<Btn1Up>:\t__x_1()");
  EXPECT_EQ(underscored.Error, 0) << underscored.Printed;
  ASSERT_EQ(underscored.Tree()->NumBranchHeads, 2);
  EXPECT_EQ(QuarkText(underscored.Tree(), underscored.Tree()->BranchHeads[0].More),
            "_OptionMenuSelect");
  EXPECT_EQ(QuarkText(underscored.Tree(), underscored.Tree()->BranchHeads[1].More), "__x_1");

  // A parameter or a second action is too much for a simple head, so each of these texts gets one
  // state that holds the action list.
  for (const char *text : {"<Key>a: foo(x)", "<Key>a: foo() bar()"}) {
    Parsed complex;
    Parse(complex, text);
    tree = complex.Tree();
    EXPECT_FALSE(tree->IsSimple) << text;
    ASSERT_EQ(tree->NumBranchHeads, 1) << text;
    EXPECT_FALSE(tree->BranchHeads[0].IsSimple);
    EXPECT_TRUE(tree->BranchHeads[0].HasActions);
    ASSERT_EQ(tree->NumComplexBranches, 1);
    const XyState *state = tree->ComplexBranches[0];
    EXPECT_EQ(state->NextLevel, nullptr);
    ASSERT_NE(state->Actions, nullptr);
    EXPECT_EQ(QuarkText(tree, state->Actions->Index), "foo");
  }
}

TEST_F(XyTranslationParse, RepeatsAndCycles)
{
  struct Case { const char *text; std::vector<uint64_t> types; bool cycle; };
  const uint64_t T = all;
  // The types are 4 for a press, 5 for a release, 6 for motion, and T for the entry between
  // clicks. Two presses thus need press, release, T, press. A release can only follow a press, so
  // <Btn1Up>(2) begins with 4 as well and ends one state later. Motion has no opposite event and
  // simply repeats.
  const Case cases[] = {
    {"<Btn1Down>(2): act()", {4, 5, T, 4}, false},
    {"<Btn1Up>(2): act()", {4, 5, T, 4, 5}, false},
    {"<Btn1Down>(2+): act()", {4, 5, T, 4, 5, T}, true},
    {"<Btn1Up>(1+): act()", {4, 5, T, 4}, true},
    {"<Key>(3)a: act()", {2, 3, T, 2, 3, T, 2}, false},
    {"<Motion>(3): act()", {6, 6, 6}, false},
    {"<Motion>(2+): act()", {6, 6}, true},
  };
  for (const Case &c : cases) {
    Parsed p;
    Parse(p, c.text);
    ASSERT_EQ(p.Error, 0) << c.text << p.Printed;
    XyStateTree *tree = p.Tree();
    ASSERT_EQ(tree->NumComplexBranches, 1) << c.text;
    const XyState *first = tree->ComplexBranches[0];
    EXPECT_EQ(Types(first), c.types) << c.text;
    EXPECT_EQ((bool)tree->BranchHeads[0].HasCycles, c.cycle) << c.text;
    const XyState *last = Last(first);
    EXPECT_EQ((bool)last->CycleEnd, c.cycle) << c.text;
    if (c.cycle) {
      // The last state of a cycle links back to the state marked as its start, so further repeats
      // go round without new states.
      EXPECT_TRUE(last->NextLevel->CycleStart) << c.text;
    }
  }
  // Actions: on the last press for presses, the last release for releases.
  Parsed press;
  Parse(press, "<Btn1Down>(2): act()");
  EXPECT_NE(Last(press.Tree()->ComplexBranches[0])->Actions, nullptr);
  Parsed cycle;
  Parse(cycle, "<Btn1Down>(2+): act()");
  const XyState *s = cycle.Tree()->ComplexBranches[0];
  std::vector<bool> withActions;
  // Six steps visit each state of the chain once. Only the second press, at index 3, has the
  // action; the release and the T entry after it just lead round to the next press.
  for (int i = 0; i < 6; i++, s = s->NextLevel)
    withActions.push_back(s->Actions != nullptr);
  EXPECT_EQ(withActions, (std::vector<bool>{false, false, false, true, false, false}));
  // The press and release of a repeated click share their branch heads.
  EXPECT_EQ(press.Tree()->NumBranchHeads, 3);
}

TEST_F(XyTranslationParse, DummyHeadsForLaterEvents)
{
  Parsed p;
  Parse(p, "<Key>a,<Key>b: foo()\n<Key>b: bar()");
  XyStateTree *tree = p.Tree();
  // One head for a, a dummy for the b that follows it, and the second line's own head for b make
  // three.
  ASSERT_EQ(tree->NumBranchHeads, 3);
  XyBranchHead dummy = tree->BranchHeads[1];
  EXPECT_FALSE(dummy.IsSimple || dummy.HasActions);
  EXPECT_EQ(dummy.More, 0u);
  EXPECT_EQ(_XyTypeMatchAt(dummy.TypeIndex)->EventCode, (uint64_t)XK_b);
  // Equal event descriptions share one type record, so both heads for b have the same index.
  EXPECT_EQ(tree->BranchHeads[2].TypeIndex, dummy.TypeIndex);
  EXPECT_TRUE(tree->BranchHeads[2].IsSimple);
  // A second line starting with b needs no further dummy head.
  Parsed again;
  // With the lines swapped, b already has a real head when the sequence needs one, so only the
  // head for a is added.
  Parse(again, "<Key>b: bar()\n<Key>a,<Key>b: foo()");
  EXPECT_EQ(again.Tree()->NumBranchHeads, 2);
}

TEST_F(XyTranslationParse, Modifiers)
{
  // Bits in the mask are compared, and modifiers holds the values they must have. The last column
  // counts the modifiers that are kept as keysyms, to be resolved later.
  struct Case { const char *text; uint64_t modifiers, mask; uint8_t standard; size_t late; };
  // "~Shift Ctrl" gives mask 0x5 and value 0x4: both bits are looked at and Shift must be off.
  // "None" and "!" compare every bit, "Any" compares none. The X server reports the state from
  // just before an event, so a button being released still has its bit set. That is why
  // None<Btn3Up> expects 0x400: an exact match against 0 would fail.
  const Case cases[] = {
    {"None<Key>a: x()", 0, all, 0, 0},
    {"Any<Key>a: x()", 0x8000, 0, 0, 0},
    {"!Ctrl<Key>a: x()", 0x4, all, 0, 0},
    {"~Shift Ctrl <Key>N: x()", 0x4, 0x5, 0, 0},
    {": Shift<Key>a: x()", 0x1, 0x1, 1, 0},
    {"^<Key>a: x()", 0x4, 0x4, 0, 0},
    {"$<Key>a: x()", 0, 0, 0, 2},
    {"Meta ~Alt<Key>a: x()", 0, 0, 0, 4},
    {"@Num_Lock<Key>a: x()", 0, 0, 0, 1},
    {"c s l<Key>a: x()", 0x7, 0x7, 0, 0},
    {"Button2 Mod5<Key>a: x()", 0x280, 0x280, 0, 0},
    {"<Ctrl>a: x()", 0x4, 0x4, 0, 0},
    {"<Meta>a: x()", 0, 0, 0, 2},
    {"<Btn1Motion>: x()", 0x100, 0x100, 0, 0},
    {"<BtnMotion>: x()", 0x10000000, 0, 0, 0},
    {"<Btn1Up>: x()", 0, 0, 0, 0},
    {"Ctrl<Btn1Up>: x()", 0x104, 0x4, 0, 0},
    {"None<Btn3Up>: x()", 0x400, all, 0, 0},
    {"Any<Btn1Up>: x()", 0x8000, 0, 0, 0},
  };
  for (const Case &c : cases) {
    Parsed p;
    Parse(p, c.text);
    ASSERT_EQ(p.Error, 0) << c.text << p.Printed;
    XyModifierMatch *m = _XyModifierMatchAt(p.Tree()->BranchHeads[0].ModIndex);
    EXPECT_EQ(m->Modifiers, c.modifiers) << c.text;
    EXPECT_EQ(m->ModifierMask, c.mask) << c.text;
    EXPECT_EQ(m->Standard, c.standard) << c.text;
    size_t late = 0;
    // The list ends with an entry whose keysym is 0, and a null list counts as empty.
    while (m->LateModifiers && m->LateModifiers[late].Keysym)
      late++;
    EXPECT_EQ(late, c.late) << c.text;
  }
  // Meta and Alt by keysym pair; "~" marks both keys of a pair.
  Parsed meta;
  Parse(meta, "Meta ~Alt<Key>a: x()");
  XyLateBinding *late = _XyModifierMatchAt(meta.Tree()->BranchHeads[0].ModIndex)->LateModifiers;
  EXPECT_EQ(late[0].Keysym, (uint64_t)XK_Meta_L);
  // Pair is set on the left key only and ties it to the entry after it. Not has to be on both,
  // since neither Alt key may be down.
  EXPECT_TRUE(late[0].Pair);
  EXPECT_EQ(late[1].Keysym, (uint64_t)XK_Meta_R);
  EXPECT_FALSE(late[1].Pair || late[1].Not);
  EXPECT_EQ(late[2].Keysym, (uint64_t)XK_Alt_L);
  EXPECT_TRUE(late[2].Not && late[3].Not);
}

// "Cmd" is the Command key: the modifier of the Super keys, not Mod2.
TEST_F(XyTranslationParse, CommandIsTheSuperPair)
{
  Parsed cmd, super, mod2;
  Parse(cmd, "Cmd<Key>q: quit()");
  Parse(super, "Super<Key>q: quit()");
  Parse(mod2, "Mod2<Key>q: quit()");
  uint16_t c = cmd.Tree()->BranchHeads[0].ModIndex;
  // Equal modifier descriptions share one record, so comparing the indices is enough to compare
  // the meaning.
  EXPECT_EQ(c, super.Tree()->BranchHeads[0].ModIndex);
  EXPECT_NE(c, mod2.Tree()->BranchHeads[0].ModIndex);
  XyLateBinding *late = _XyModifierMatchAt(c)->LateModifiers;
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late[0].Keysym, (uint64_t)XK_Super_L);
  EXPECT_EQ(late[1].Keysym, (uint64_t)XK_Super_R);
}

TEST_F(XyTranslationParse, KeyDetails)
{
  struct Case { const char *text; uint64_t code, mask; };
  // Numbers follow the C prefixes: 0x4a is 74 and 010 is 8. A lone digit is the key with that
  // character, so 7 gives '7' and not 7. The backslash keeps the colon from ending the event
  // sequence. Without a detail the mask is 0 and any code matches.
  const Case cases[] = {
    {"<Key>0x4a: x()", 0x4A, all},
    {"<Key>0x4g: x()", 0, all},
    {"<Key>010: x()", 8, all},
    {"<Key>7: x()", '7', all},
    {"<Key>\\:: x()", ':', all},
    {"<Key>: x()", 0, 0},
    {"<Key>(2): x()", 0, 0},
    {"<Key>KP_Enter: x()", XK_KP_Enter, all},
    {"<Enter>Grab: x()", 1, all},
    {"<Enter>: x()", 0, 0},
    {"<Btn3Down>: x()", 3, all},
    {"<BtnDown>Button4: x()", 4, all},
    {"<Mapping>Pointer: x()", 2, all},
  };
  for (const Case &c : cases) {
    Parsed p;
    Parse(p, c.text);
    ASSERT_EQ(p.Error, 0) << c.text << p.Printed;
    XyTypeMatch *t = _XyTypeMatchAt(p.Tree()->BranchHeads[0].TypeIndex);
    EXPECT_EQ(t->EventCode, c.code) << c.text;
    EXPECT_EQ(t->EventCodeMask, c.mask) << c.text;
  }
  Parsed mapping;
  Parse(mapping, "<Key>a: x()\n<Mapping>: y()");
  // One <Mapping> line is enough to set this flag for the whole tree.
  EXPECT_TRUE(mapping.Tree()->MappingNotifyInterest);
  Parsed atom;
  Parse(atom, "<Prop> WM_NAME: x()");
  XyTypeMatch *t = _XyTypeMatchAt(atom.Tree()->BranchHeads[0].TypeIndex);
  // Atoms belong to a display and the parser is given none. The record therefore keeps the quark
  // of the name, and its own match procedure does the comparing in place of the code mask.
  EXPECT_EQ(t->MatchProc, _MatchAtom);
  EXPECT_STREQ(_XyQuarkToString((XrmQuark)t->EventCode), "WM_NAME");
  EXPECT_EQ(t->EventCodeMask, 0u);
}

TEST_F(XyTranslationParse, QuotedKeysAndParameters)
{
  Parsed keys;
  // Each character in the quotes is a key event of its own, here a, b and the quote. "$" and "^"
  // are no keys but modifiers of the character after them, and the backslash keeps the inner quote
  // from closing the string.
  Parse(keys, "\"a$b^\\\"\": type()");
  ASSERT_EQ(keys.Error, 0) << keys.Printed;
  const XyState *s = keys.Tree()->ComplexBranches[0];
  std::vector<uint64_t> codes;
  for (; s; s = s->NextLevel) {
    codes.push_back(_XyTypeMatchAt(s->TypeIndex)->EventCode);
    EXPECT_EQ(_XyTypeMatchAt(s->TypeIndex)->MatchProc, _XyMatchUsingStandardMods);
    EXPECT_TRUE(_XyModifierMatchAt(s->ModIndex)->Standard);
  }
  EXPECT_EQ(codes, (std::vector<uint64_t>{'a', 'b', '"'}));
  const XyState *b = keys.Tree()->ComplexBranches[0]->NextLevel;
  // "$" stands for Meta, which is looked up by keysym and so lands in the late list and not in the
  // modifier bits.
  EXPECT_NE(_XyModifierMatchAt(b->ModIndex)->LateModifiers, nullptr);
  XyModifierMatch *ctrl = _XyModifierMatchAt(b->NextLevel->ModIndex);
  EXPECT_EQ(ctrl->Modifiers, 0x4u);
  // Inside quotes only the value gets the Control bit; outside them, ^<Key>a sets it in the mask
  // too.
  EXPECT_EQ(ctrl->ModifierMask, 0u);

  Parsed empty;
  Parse(empty, "\"\": nothing()\n<Key>a: x()");
  EXPECT_EQ(empty.Error, 0) << empty.Printed;
  // Empty quotes make no event, so that line adds no head and the next one supplies the only one.
  EXPECT_EQ(empty.Tree()->NumBranchHeads, 1);

  Parsed params;
  // Blanks separate parameters just as commas do, so plain and more are two. In a quoted parameter
  // \" gives a quote, and a doubled backslash before the closing quote gives a single one. A quote
  // that does not begin the parameter is an ordinary character, as in x"y.
  Parse(params, "<Key>a: foo(\"say \\\"hi\\\"\", \"end\\\\\"  plain,more) bar(x\"y)");
  ASSERT_EQ(params.Error, 0) << params.Printed;
  const XyActionEntry *foo = params.Tree()->ComplexBranches[0]->Actions;
  ASSERT_EQ(foo->NumParams, 4u);
  EXPECT_STREQ(foo->Params[0], "say \"hi\"");
  EXPECT_STREQ(foo->Params[1], "end\\");
  EXPECT_STREQ(foo->Params[2], "plain");
  EXPECT_STREQ(foo->Params[3], "more");
  // The list is closed by a null entry that NumParams does not count.
  EXPECT_EQ(foo->Params[4], nullptr);
  ASSERT_NE(foo->Next, nullptr);
  EXPECT_STREQ(foo->Next->Params[0], "x\"y");
}

TEST_F(XyTranslationParse, Directives)
{
  struct Case { const char *text; bool accelerator; uint8_t operation; };
  // Operation 0 replaces, 1 augments and 2 overrides. Accelerators cannot replace, so for them
  // #replace turns into 1. An unknown directive is no error: its line is skipped and the default
  // stays.
  const Case cases[] = {
    {"#override\n<Key>a: x()", false, 2},
    {"  #augment  \n  <Key>a: x()", false, 1},
    {"#replace\n<Key>a: x()", false, 0},
    {"#bogus\n<Key>a: x()", false, 0},
    {"#replace\n<Key>a: x()", true, 1},
    {"#override\n<Key>a: x()", true, 2},
    {"<Key>a: x()", true, 1},
  };
  for (const Case &c : cases) {
    Parsed p;
    Parse(p, c.text, c.accelerator);
    EXPECT_EQ(p.Error, 0) << c.text << p.Printed;
    EXPECT_EQ(p.Table->Operation, c.operation) << c.text;
    // The directive line itself makes no head.
    EXPECT_EQ(p.Tree()->NumBranchHeads, 1) << c.text;
    EXPECT_EQ((bool)p.Tree()->IsAccelerator, c.accelerator);
  }
}

TEST_F(XyTranslationParse, ErrorsKeepEarlierLines)
{
  // headsKept counts what the lines before the error had already built; the faulty line adds
  // nothing and the lines after it are not parsed.
  struct Case { const char *text; const char *message; int headsKept; };
  // An empty line between two others is read as a sequence without its colon, so <Key>b is never
  // reached. A repeat count belongs before the key name: a(2) fails at the parenthesis, while
  // <Key>(3)a is accepted above. Seven digits are refused for their length alone.
  const Case cases[] = {
    {"<Key>a: x()\n\n<Key>b: y()", "Missing ':'after event sequence. ", 1},
    {"<Key>a: x()\n   \n<Key>b: y()", "Missing ':'after event sequence. ", 1},
    {"None: y()", "Missing '<' while parsing event type. ", 0},
    {"<Foo>: a()", "Unknown event type :   Foo", 0},
    {"<Key>a: x()\nBlah<Key>a: x()", "Unknown modifier name:   Blah", 1},
    {"Ctrl: x()", "Modifier or '<' expected ", 0},
    {"<Key: x()", "Missing '>' while parsing event type ", 0},
    {"<Key>a foo()", "',' or ':' expected while parsing event sequence. ", 0},
    {"<Key>a(2): foo()", "',' or ':' expected while parsing event sequence. ", 0},
    {"<Key>a(0): foo()", "Unknown keysym name:  a(0)", 0},
    {"<Key>nosuchkeysym: x()", "Unknown keysym name:  nosuchkeysym", 0},
    {"<Key>a: foo", "Missing '(' while parsing action sequence ", 0},
    {"<Key>a: foo(x", "Missing ')' while parsing action sequence ", 0},
    {"<Btn1Down>(1234567): x()", "Repeat count too large. ", 0},
    // Six digits that would make more events than a table holds.
    {"<Key>a: x()\n<Btn1Down>(999999): x()", "Repeat count too large. ", 1},
    {"<Btn1Down>(): x()", "Missing repeat count. ", 0},
    {"<Btn1Down>(2: x()", "Missing ')'. ", 0},
    {"<Enter>Bogus: x()", "Unknown Detail Type:   Bogus", 0},
    {"\"ab: x()", "Missing '\"'. ", 0},
  };
  for (const Case &c : cases) {
    Parsed p;
    Parse(p, c.text);
    EXPECT_EQ(p.Error, 1) << c.text;
    // Even a failed parse returns a table, which the caller has to free.
    ASSERT_NE(p.Table, nullptr) << c.text;
    EXPECT_EQ(p.Tree()->NumBranchHeads, c.headsKept) << c.text;
    EXPECT_NE(p.Printed.find(std::string("Translation table syntax error: ") + c.message),
              std::string::npos)
        << c.text << "\n" << p.Printed;
    // A second message quotes the text that was being parsed, so that the reader can find the
    // place.
    EXPECT_NE(p.Printed.find("... found while parsing '"), std::string::npos) << c.text;
  }
  // A final newline is no empty line.
  Parsed last;
  Parse(last, "<Key>a: x()\n<Key>b: y()\n");
  EXPECT_EQ(last.Error, 0) << last.Printed;
  EXPECT_EQ(last.Tree()->NumBranchHeads, 2);
  // A key name that starts like an event hints at a missing comma.
  Parsed comma;
  Parse(comma, "<Key>a <Key>b: x()");
  Parsed hint;
  Parse(hint, "<Key><Key>b: x()");
  EXPECT_NE(hint.Printed.find("... possibly due to missing ',' in event sequence."),
            std::string::npos)
      << hint.Printed;
  // The public form reports the conversion, and still returns the table.
  std::string said = Printed([] {
    // This form hands over a bare pointer with no Parsed around it, so the table is freed by hand.
    XyTranslations *t = XyParseTranslationTable("<Key>a: x()\n<Nope>: y()");
    EXPECT_EQ(t->StateTrees[0]->NumBranchHeads, 1);
    XyTranslations_Free(t);
  });
  EXPECT_NE(said.find("String to TranslationTable conversion encountered errors"),
            std::string::npos);
  EXPECT_EQ(XyParseTranslationTable(nullptr), nullptr);
  // An unterminated quoted parameter only warns.
  Parsed open;
  Parse(open, "<Key>a: foo(\"abc");
  EXPECT_NE(open.Printed.find("Missing '\"'."), std::string::npos);
}

// Trees shared by several tables go with the last of them.
TEST_F(XyTranslationParse, SharedTreesAreCounted)
{
  XyTranslations *table = XyParseTranslationTable("<Key>a: foo(1)\n<Btn1Down>(2+): bar()");
  // The tree pointers follow the struct in the same block, hence the extra room for one. It comes
  // from calloc so that XyTranslations_Free can release it like a parsed table.
  auto *second = (XyTranslations *)calloc(1, sizeof(XyTranslations) + sizeof(XyStateTree *));
  second->NumStateTrees = 1;
  second->StateTrees[0] = table->StateTrees[0];
  // The second hold has to be counted before the first table is freed, or the tree would go with
  // it.
  second->StateTrees[0]->RefCount++;
  XyTranslations_Free(table);
  EXPECT_EQ(second->StateTrees[0]->RefCount, 1u);
  // One head for the key line, and three for the repeated click: press, release and the T entry.
  EXPECT_EQ(second->StateTrees[0]->NumBranchHeads, 4);
  XyTranslations_Free(second);
}

TEST_F(XyTranslationParse, ConvertersAndInitialisation)
{
  XyTranslations *table = nullptr;
  // The source size of 12 counts the terminating zero. Four bytes are too few for a pointer, so
  // the conversion fails and writes the size it needs, 8, back into to.
  XrmValue from = {12, (void *)"<Key>a: x()"}, to = {4, &table};
  uint32_t none = 0;
  EXPECT_FALSE(_StringToTranslationTable(display, nullptr, &none, &from, &to, nullptr));
  EXPECT_EQ(to.size, 8u);
  to = {8, &table};
  // A zeroed widget with just its application and display filled in is enough for the converter
  // lookup.
  XyWidget widget{};
  widget.App = app;
  widget.Display = display;
  XyCacheRec *ref = nullptr;
  ASSERT_TRUE(_XyConvert(&widget, _XyStringToQuark("String"), &from,
                         _XyStringToQuark("AcceleratorTable"), &to, &ref));
  ASSERT_NE(table, nullptr);
  // The text has no directive, so this is the accelerator default.
  EXPECT_EQ(table->Operation, 1);
  EXPECT_TRUE(table->StateTrees[0]->IsAccelerator);
  // A failed parse stores the table and fails; the cache frees both.
  XrmValue bad = {13, (void *)"<Nope>: x()\n"};
  std::string said = Printed([&] {
    EXPECT_FALSE(_XyConvert(&widget, _XyStringToQuark("String"), &bad,
                            _XyStringToQuark("TranslationTable"), &to, nullptr));
  });
  EXPECT_NE(said.find("String to TranslationTable conversion encountered errors"),
            std::string::npos);
  // A missing source value is reported as a message of its own, before any parsing.
  said = Printed([&] { _StringToTranslationTable(display, nullptr, &none, nullptr, &to, nullptr); });
  EXPECT_NE(said.find("String to TranslationTable conversion needs string"), std::string::npos);
  // The manager is already running at this point, so another call only prints the complaint.
  said = Printed([] { _XyTranslate_Init(); });
  EXPECT_NE(said.find("Initializing Translation manager twice."), std::string::npos);
  XyTranslations_Free(table);
}

// A class's translation text is parsed when the class is initialised; a
// subclass inherits the table, and freeing the class part gives the text
// back.
TEST_F(XyTranslationParse, ClassTranslations)
{
  // Static, so that the address stays valid while the class records hold it and can be compared
  // with the restored field.
  static const char text[] = "<Key>Return: activate()";
  XyWidgetClassRec parent = {.Name = "TranslatedParent", .InstanceSize = sizeof(XyWidget),
                             .SuperClass = XyCoreWidget_class, .Translations = text};
  XyWidgetClassRec child = {.Name = "TranslatedChild", .InstanceSize = sizeof(XyWidget),
                            .SuperClass = &parent, .Translations = _XyInheritTranslations};
  // Only the child is passed in, yet the parent is initialised too, since the child needs the
  // parent's parsed table.
  _XyObjectClass_Init(&child);
  // The same field holds the text before initialisation and the parsed table afterwards, so its
  // type depends on the state of the class.
  ASSERT_NE(parent.Translations, (const void *)text);
  auto *table = (const XyTranslations *)parent.Translations;
  EXPECT_EQ(table->StateTrees[0]->NumBranchHeads, 1);
  // Inheriting copies the pointer and not the table, so both classes refer to the same one.
  EXPECT_EQ(child.Translations, parent.Translations);
  // The child goes first because it still points at the parent's table. Each class gets back what
  // it was declared with: the parent its text, the child the inherit marker.
  xyCoreClassRec.ClassPartFree(&child);
  xyCoreClassRec.ClassPartFree(&parent);
  EXPECT_EQ(parent.Translations, (const void *)text);
  EXPECT_EQ(child.Translations, (const void *)_XyInheritTranslations);
  // The object part is released after the core part, again with the child before the parent.
  xyObjectClassRec.ClassPartFree(&child);
  xyObjectClassRec.ClassPartFree(&parent);
}
