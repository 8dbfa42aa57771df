/* The toolkit's shared string block XyStrings: the X atom names it interns,
   then the tables of resource names, resource classes, representations and
   hook types. Resource names are passed as pointers into XyResourceNames and
   compared by address, so the order and spelling of every list below is part
   of the binary interface that plug-ins are built against: an entry added or
   moved shifts the offsets of all entries behind it.

   The lists are the one source of the block (toolkit/Strings.cpp) and of the
   name constants: XyN(SizeX) is the address of "SizeX" in XyResourceNames,
   XyC(...) of a class, XyR(...) of a representation, XyH(...) of a hook type. */
#ifndef XY_STRINGS_H
#define XY_STRINGS_H

#include <stddef.h>
#include <stdint.h>

/* Builds the toolkit's name constants from five lists, each a macro that applies the macro it is
   given to every entry. In C++ a list is expanded twice for the four resource and hook tables:
   once into an array of literals and once into an enum, so an entry has the same index in both. A
   constant expression sums the literal lengths up to that index, and XyN, XyC, XyR and XyH add the
   sum to the start of the linked table. The atom list gets an array but no enum or offsets. C code
   sees the lists and the table declarations, not the constants. */
#define XY_ATOM_NAMES(X) \
  X(CLIP_TEMPORARY) X(CLIPBOARD) X(COMPOUND_TEXT) X(_DELETE) X(INSERT_SELECTION) X(LINK_SELECTION) \
  X(TRANSFER_SUCCESS) X(TRANSFER_FAILURE) X(WIDGET_ID) X(WM_DELETE_WINDOW) X(WM_PROTOCOLS) X(WM_STATE) \
  X(_MOTIF_BINDINGS) X(_MOTIF_DEFAULT_BINDINGS) X(_MOTIF_WM_HINTS) X(_MOTIF_WM_INFO) X(_MOTIF_WM_MENU) X(_MOTIF_WM_MESSAGES) \
  X(_MOTIF_WM_OFFSET)

/* Appending at the end keeps the offsets of all earlier names; a respelling with a different
   length moves the later ones just as an insertion does. WindowGroup sits at 0, OverrideRedirect
   at 12 (11 letters and a terminator), CreatePopupChildFunc at 29 and ArgC at 50. Don't put a line
   comment before one of the backslashes: the comment would continue onto the next line and swallow
   its entries. */
#define XY_RESOURCE_NAMES(X) \
  X(WindowGroup) X(OverrideRedirect) X(CreatePopupChildFunc) X(ArgC) X(ArgV) X(Input) \
  X(InitialState) X(Geometry) X(BaseSizeX) X(BaseSizeY) X(WaitForWM) X(ClientLeader) \
  X(WindowRole) X(Urgency) X(Accelerator) X(Accelerators) X(AcceleratorText) X(ActiveColor) \
  X(ActiveColorPtr) X(ActivateCallback) X(ActivateOnArm) X(ActivateOnLeave) X(ActivateOnTextChange) X(ActivateOnTextChangeDelay) \
  X(ActiveImage) X(AdjustLast) X(AdjustEntrySizesX) X(AdjustEntrySizesY) X(AdjustEntryX) X(AdjustEntryY) \
  X(AlignmentX) X(AlignmentY) X(AlignOffset) X(AlignStringBeginnings) X(AlignTo) X(Alive) \
  X(AllowShellResize) X(AlphaOn) X(AlphaThreshold) X(AncestorSensitive) X(AntiAliasing) X(ArmCallback) \
  X(ArmColor) X(ArmColorPtr) X(ArmForegroundColor) X(ArmForegroundColorPtr) X(ArmImage) X(ArrowActiveColor) \
  X(ArrowActiveColorPtr) X(ArrowArmColor) X(ArrowArmColorPtr) X(ArrowAspect) X(ArrowBehavior) X(ArrowDirection) \
  X(ArrowLength) X(ArrowShadowThickness) X(ArrowSpacing) X(ArrowWidth) X(BackgroundBlurRadius) X(BackgroundClear) \
  X(BackgroundColor) X(BackgroundColorPtr) X(BackgroundGradient) X(BackgroundGradientContrast) X(BackgroundImage) X(BitmapFontsEnabled) \
  X(BitmapFontsShow) X(BlendFunction) X(BlendLayersMax) X(BlinkRate) X(BottomShadowColor) X(BrowseSelectionCallback) \
  X(BorderColor) X(BorderColorPtr) X(BorderWidth) X(BufferMotionEvents) X(Button) X(ButtonAlignment) \
  X(ButtonColor) X(ButtonColorPtr) X(ButtonOrientation) X(ButtonParent) X(ButtonPlacement) X(ButtonSpacing) \
  X(ButtonsStretch) X(ButtonsUniformWidth) X(ButtonType) X(CancelCallback) X(CascadeButtonMarginSizeY) X(CastShadowWidth) \
  X(CenterToWidget) X(CheckMarkOn) X(Children) X(ChildrenAlignmentX) X(ChildrenAlignmentY) X(ClipWindowResizableX) \
  X(ClipWindowResizableY) X(Color) X(RGBfColor) X(RGBAfColor) X(RGBAiColor) X(ColorChangedCallback) \
  X(ColorChangedCallbackClientData) X(Columns) X(ColorComponentType) X(Colors) X(Conversion) X(ConvertToCompoundStringCallback) \
  X(CornerRadius) X(CornerBottomLeftRadius) X(CornerBottomRightRadius) X(CornerTopLeftRadius) X(CornerTopRightRadius) X(CorrectOnLeave) \
  X(CreateButtons) X(CreateColorSliders) X(CreateColorSwatches) X(CreateColorWheel) X(CreateDownButton) X(CreateLabel) \
  X(CreateImageFrame) X(CreateMessageLabel) X(CreateOptionsButton) X(CreatePalette) X(CreateResetButton) X(CreateScale) \
  X(CreateSeparator) X(CreateTopMatrix) X(CreateTextField) X(CreateUpButton) X(CursorColor) X(CursorColorPtr) \
  X(CursorMovedCallback) X(CursorPosition) X(CursorPositionVisible) X(CursorType) X(CustomItemPlacement) X(CustomItemType) \
  X(DarkThreshold) X(Depth) X(DecimalPoints) X(DefaultActionCallback) X(DefaultButton) X(DefaultButtonShadowThickness) \
  X(DefaultVirtualBindings) X(DeleteResponse) X(DestroyCallback) X(Direction) X(DirList) X(DisarmCallback) \
  X(DragCallback) X(DrawBackgroundCallback) X(DrawButton) X(Editable) X(EditCompoundString) X(EnableMultiKeyBindings) \
  X(EntryAlignment) X(EntryIdFunc) X(EntryAlignmentX) X(EntryAlignmentY) X(ExposeCallback) X(Exposure) \
  X(ExtendedSelectionCallback) X(ExtensionType) X(File) X(FileListVisibleItemNum) X(FilterList) X(FilterListVisibleItemNum) \
  X(FolderWidget) X(FillOnSelect) X(Font) X(FontFamilyNameSize) X(FontList) X(ForceSearch) \
  X(ForegroundColor) X(ForegroundColorPtr) X(GapColor) X(GapColorPtr) X(GapWidth) X(GeometryUpdateEnabled) \
  X(GC) X(GraphicsAPI) X(HelpCallback) X(HighlightColor) X(HighlightColorPtr) X(HighlightImage) \
  X(HighlightThickness) X(HostListVisibleItemCount) X(Iconized) X(IconImage) X(IconName) X(IconNameEncoding) \
  X(IconPositionX) X(IconPositionY) X(Image) X(ImageSizeXPtr) X(ImageSizeYPtr) X(ImageBlendMode) \
  X(ImageResizePolicy) X(IncludeUnmanagedInPreferredSize) X(Increment) X(IndicatorColor) X(IndicatorColorPtr) X(IndicatorOn) \
  X(IndicatorSize) X(IndicatorType) X(IndicatorSizeX) X(IndicatorSizeY) X(InitialFocus) X(InitialResourcesPersistent) \
  X(IntensityOn) X(InternalSizeMaxX) X(InternalSizeMaxY) X(ItemHighlightColor) X(ItemHighlightColorPtr) X(ItemMarginSizeX) \
  X(ItemMarginSizeY) X(ItemsRebuildCallback) X(KeyboardFocusPolicy) X(LabelCImage) X(LabelColor) X(LabelColorPtr) \
  X(LabelFontList) X(LabelHeight) X(LabelImage) X(LabelInsensitiveImage) X(LabelPlacement) X(LabelShadowOffset) \
  X(LabelShadowBlur) X(LabelSizeX) X(LabelSizeY) X(LabelType) X(LabelString) X(LabelWidth) \
  X(LabelAlignmentX) X(LabelAlignmentY) X(LabelSpacingX) X(LabelSpacingY) X(LabelScaleSpacingX) X(LabelScaleSpacingY) \
  X(LayoutFunc) X(LightThreshold) X(ListItemsInString) X(LogicalParent) X(MapCallback) X(MappedWhenManaged) \
  X(MappingDelay) X(Maximum) X(MaxSizeX) X(MaxSizeY) X(MaxAspectX) X(MaxAspectY) \
  X(MarginBottom) X(MarginLeft) X(MarginRight) X(MarginTop) X(MarginSizeX) X(MarginSizeY) \
  X(MenuFontList) X(MenuHistory) X(MenuPaneBackgroundColor) X(MenuPaneBackgroundColorPtr) X(Messages) X(MessageString) \
  X(Mnemonic) X(Minimum) X(MinAspectX) X(MinAspectY) X(MinSizeX) X(MinSizeY) \
  X(ModifyVerifyCallback) X(MotionVerifyCallback) X(Movable) X(MultipleSelectionCallback) X(NumChildren) X(NumOfColors) \
  X(NumOfTextColors) X(ObfuscationCharacter) X(OkCallback) X(OpenCloseCallback) X(OpenCloseClientData) X(Orientation) \
  X(PaletteDepth) X(PaletteXColormap) X(Path) X(PixelValues) X(Pixmap) X(PixmapDepth) \
  X(PositionX) X(PositionY) X(PostMenuTo) X(PreferredSizeFunc) X(RadioAlwaysOne) X(RadioBehavior) \
  X(RangeCount) X(RangeList) X(RealizeCallback) X(UnrealizeCallback) X(RecomputeSizeIfNotRealized) X(RedrawCallback) \
  X(RedrawPolicy) X(RedrawEnabled) X(ResetValue) X(Resizable) X(ResizableX) X(ResizableY) \
  X(ResizeCallback) X(ResizePolicyX) X(ResizePolicyY) X(Rows) X(RubberPositioning) X(RulerMode) \
  X(SaveUnder) X(ScaleCornerRadius) X(ScaleGroove) X(ScaleLength) X(ScaleLengthInPixels) X(ScaleMaximum) \
  X(ScaleMinimum) X(ScaleShadowThickness) X(ScaleType) X(ScaleTextFieldSpacingX) X(ScaleTextFieldSpacingY) X(ScaleWidthInPixels) \
  X(ScrollBarX) X(ScrollBarY) X(ScrollBarBackgroundColor) X(ScrollBarBackgroundColorPtr) X(ScrollBarDisplayPolicyX) X(ScrollBarDisplayPolicyY) \
  X(ScrollBarShadowThickness) X(ScrollBarTroughColor) X(ScrollBarTroughColorPtr) X(ScrollingPolicy) X(ScrollWheelIncrement) X(ScrollWheelSmoothSteps) \
  X(SelectColor) X(SelectColorPtr) X(SelectionArray) X(SelectionArrayCount) X(SelectionCallback) X(SelectionPolicy) \
  X(SelfResizePolicyX) X(SelfResizePolicyY) X(Sensitive) X(Set) X(SingleSelectionCallback) X(SizeIncX) \
  X(SizeIncY) X(ShadowThickness) X(ShadowType) X(ShowArrow) X(ShowAsDefault) X(ShowFontSizes) \
  X(ShowLists) X(SizeRetX) X(SizeRetY) X(SizeX) X(SizeY) X(SliderBorderColor) \
  X(SliderBorderColorPtr) X(SliderBorderWidth) X(SliderColor) X(SliderColorPtr) X(SliderActiveColor) X(SliderActiveColorPtr) \
  X(SliderLength) X(SliderLengthInPixels) X(SliderImage) X(SliderSize) X(SliderWidthInPixels) X(SmoothScrollSteps) \
  X(SmoothScrollTimeStep) X(SortDirectionArrowOn) X(Spacing) X(SpacingLeft) X(SpacingRight) X(SpacingTop) \
  X(SpacingBottom) X(SpacingX) X(SpacingY) X(SpectrumCreate) X(SpectrumDisplayMode) X(SpectrumEditable) \
  X(StackingPriority) X(StringAntiAliasing) X(String) X(StringUTF8) X(StringW) X(Style) \
  X(SubButtonType) X(SubMenuId) X(TabSize) X(TabUnit) X(TextBackgroundColor) X(TextBackgroundColorPtr) \
  X(TextForegroundColor) X(TextForegroundColorPtr) X(TextSelectionColor) X(TextSelectionColorPtr) X(TextFieldChangedCallback) X(TextFieldDigits) \
  X(TextFieldFontList) X(TextFieldPlacement) X(TextFieldShadowThickness) X(TextFieldResizableX) X(TextMarginSizeX) X(TextMarginSizeY) \
  X(Title) X(TitleEncoding) X(ThermoColor) X(ThermoColorPtr) X(ThermoStartColor) X(ThermoStartColorPtr) \
  X(ThermoEndColor) X(ThermoEndColorPtr) X(ThermoFlow) X(ThermoShadowThickness) X(TipBackgroundColor) X(TipBackgroundColorPtr) \
  X(TipFontList) X(TipForegroundColor) X(TipForegroundColorPtr) X(TipImage) X(TipLabelType) X(TipString) \
  X(TipString8) X(TipStringUTF8) X(ToneMapper) X(TopCharacter) X(TopHeaderWidget) X(TopItemPosition) \
  X(TopShadowColor) X(Transient) X(TransientFor) X(Translations) X(TraverseDown) X(TraverseLeft) \
  X(TraverseRight) X(TraverseUp) X(TroughColor) X(TroughColorPtr) X(TruecolorIcon) X(TurningOffEnabled) \
  X(Type) X(UndoStepsMax) X(UnmapCallback) X(UseAsyncGeometry) X(UserData0) X(UserData1) \
  X(UseWString) X(Value) X(ValueAndRanges) X(ValueArray) X(ValueChangedCallback) X(ValueChangedBeforeRedrawCallback) \
  X(ValueCount) X(ValueIndex) X(ValueUndefined) X(ValueType) X(Visual) X(VisibleWhenOff) \
  X(VisibleItemCount) X(WidgetWithHeader) X(WMCallback) X(WMDecorations) X(WMFunctions) X(WMInputMode) \
  X(WMMenu) X(WMTimeout) X(WorkAreaMarginSizeX) X(WorkAreaMarginSizeY) X(WorkAreaResizePolicyX) X(WorkAreaResizePolicyY) \
  X(WorkAreaShadowThickness) X(WorkWindow) X(WorkAreaType) X(WindowGravity) X(XBackgroundColor) X(XForegroundColor) \
  X(XColormap) X(XScreen) X(XWindow) X(XWindowMaskPixmap) X(fileDeleteAction) X(fileActivateOnSelectWith)

/* Classes have their own offsets, counted from the start of their own table, so a change to the
   names above leaves them alone. Spelling is case-sensitive and can differ between the tables: the
   name is ArgC but the class is Argc, so XyN(ArgC) goes with XyC(Argc). */
#define XY_RESOURCE_CLASSES(X) \
  X(Accelerators) X(AllowShellResize) X(Argc) X(Argv) X(Array) X(Attachment) \
  X(Background) X(BaseSizeX) X(BaseSizeY) X(Behavior) X(Boolean) X(BorderColor) \
  X(BorderWidth) X(Callback) X(ClientLeader) X(CloneCommand) X(Color) X(Colormap) \
  X(ColorTable) X(Connection) X(Count) X(CreatePopupChildFunc) X(DarkThreshold) X(DefaultVirtualBindings) \
  X(DeleteResponse) X(Depth) X(Direction) X(EnableMultiKeyBindings) X(ExtensionType) X(Flag) \
  X(Float) X(Font) X(FontList) X(Function) X(Geometry) X(IconImage) \
  X(IconName) X(IconNameEncoding) X(IconWindow) X(IconMask) X(IconX) X(IconY) \
  X(Iconized) X(Image) X(InitialFocus) X(InitialResourcesPersistent) X(InitialState) X(Input) \
  X(InsertPosition) X(KeyboardFocusPolicy) X(LabelImage) X(LabelString) X(LightThreshold) X(List) \
  X(LogicalParent) X(MappedWhenManaged) X(Margin) X(MaskImage) X(MaxValue) X(MaxSizeX) \
  X(MaxSizeY) X(MaxAspectX) X(MaxAspectY) X(MinAspectX) X(MinAspectY) X(MinSizeX) \
  X(MinSizeY) X(MinValue) X(MenuWidget) X(MwmDecorations) X(MwmFunctions) X(MwmInputMode) \
  X(MwmMenu) X(Offset) X(Orientation) X(OverrideRedirect) X(Pixmap) X(Placement) \
  X(Pointer) X(Policy) X(Position) X(ReadOnly) X(ResizePolicy) X(SaveUnder) \
  X(ShadowType) X(Sensitive) X(Size) X(SizeIncX) X(SizeIncY) X(SizePtr) \
  X(SizeX) X(SizeY) X(SizeMinX) X(SizeMinY) X(SizeMaxX) X(SizeMaxY) \
  X(Spacing) X(String) X(Time) X(Title) X(TitleEncoding) X(Transient) \
  X(TransientFor) X(Translations) X(Type) X(Urgency) X(UseAsyncGeometry) X(Value) \
  X(Visual) X(WaitForWM) X(Widget) X(Window) X(WindowGravity) X(WindowGroup) \
  X(WindowRole) X(WMTimeout) X(XScreen) X(XVisual) X(XVisualInfo)

/* Some entries, such as Bool, are also macros in the Xlib headers. They survive here because the
   helper macros below use their argument directly with # or ##, which keeps the preprocessor from
   expanding it first. */
#define XY_RESOURCE_REPRESENTATIONS(X) \
  X(AcceleratorTable) X(Alignment) X(Attachment) X(Behavior) X(Bool) X(Boolean) \
  X(Callback) X(CallFunc) X(Cardinal) X(Char) X(UChar) X(Color) \
  X(RGBAiColorPtr) X(CommandArgArray) X(DeleteResponse) X(Dimension) X(Direction) X(Double) \
  X(DynamicPixmap) X(EnvironmentArray) X(ExtensionType) X(File) X(Float) X(Font) \
  X(FontList) X(Function) X(Image) X(Immediate) X(InitialState) X(Int) \
  X(IntPtr) X(HorizontalInt) X(KeyboardFocusPolicy) X(LabelType) X(Pointer) X(Policy) \
  X(Position) X(ShadowType) X(Short) X(Style) X(UShort) X(String) \
  X(StringArray) X(TranslationTable) X(Visual) X(VerticalInt) X(VirtualBinding) X(Widget) \
  X(WidgetClass) X(WidgetList) X(WindowGravity) X(XyString) X(WString) X(XAtom) \
  X(XColormap) X(XCursor) X(XDisplay) X(XFontSet) X(XFontStruct) X(XPixmap) \
  X(XPixelPtr) X(XScreen) X(XVisual) X(XVisualInfo) X(XWindow)

/* These entries start in lower case, and the enumerator and the text both take the spelling as it
   stands. create is at 0, setValues at 7 and manageChildren at 17. */
#define XY_HOOK_TYPES(X) \
  X(create) X(setValues) X(manageChildren) X(unmanageChildren) X(manageSet) X(unmanageSet) \
  X(realizeWidget) X(unrealizeWidget) X(addCallback) X(addCallbacks) X(removeCallback) X(removeCallbacks) \
  X(removeAllCallbacks) X(augmentTranslations) X(overrideTranslations) X(uninstallTranslations) X(setKeyboardFocus) X(setWMColormapWindows) \
  X(setMappedWhenManaged) X(mapWidget) X(unmapWidget) X(popup) X(popupSpringLoaded) X(popdown) \
  X(configure) X(preGeometry) X(postGeometry) X(destroy)

#ifdef __cplusplus
extern "C" {
#endif
/* The whole block, and each table at its start (a 16-byte boundary). */
extern const char XyStrings[];
/* Declared without a size, so sizeof can't be applied to it. The bytes must follow
   XY_RESOURCE_NAMES exactly, one terminator after each name, since the offsets are computed from
   the list and not from this array. */
extern const char XyResourceNames[];
/* The same spelling may be in two tables and still be two different pointers: XyN(SizeX) and
   XyC(SizeX) have equal text but unequal addresses, so they can't stand in for each other where
   addresses are compared. */
extern const char XyResourceClasses[];
extern const char XyResourceRepresentations[];
extern const char XyHookTypes[];
#ifdef __cplusplus
}

/* Byte offset of entry `index` of a table: the lengths plus one of all the
   entries before it. */
constexpr uint32_t _XyStringOffset(const char *const *list, int index)
{
  /* Index 0 skips the loop and gives 0, the first entry. Passing the number of entries gives the
     byte size of the whole table, terminators included. */
  uint32_t offset = 0;
  /* An index beyond the list would read past the array; in a constant expression that is a compile
     error and not a wrong offset. */
  for (int i = 0; i < index; i++) {
    const char *s = list[i];
    /* Counts the characters before the terminator; the post-increment steps over the terminator
       too, but the body doesn't run for it. */
    while (*s++)
      offset++;
    /* Adds the terminator that the inner loop left out. With the class list and index 2,
       "Accelerators" gives 12 + 1 = 13 and "AllowShellResize" 16 + 1 more, so the result is 30,
       where Argc starts. */
    offset++;
  }
  return offset;
}

/* The comma belongs to the macro because the lists have no separators of their own; the one left
   after the last entry is allowed in an initializer. Going through another macro before the #
   would expand names such as Bool and change the text. */
#define _XY_STRING_TEXT(name) #name,
#define _XY_STRING_INDEX(prefix, name) prefix##name,

/* With no enum made from this list, a duplicate atom name would not be caught by the compiler as
   it is in the other four. */
inline constexpr const char *_XyAtomNameList[] = {XY_ATOM_NAMES(_XY_STRING_TEXT)};
/* These literals serve to measure lengths. They have the right spelling but not the address inside
   XyResourceNames, so an element of this array must not be passed where names are compared by
   address; use XyN for that. Being inline, the array is one object shared by all the sources that
   include the header. */
inline constexpr const char *_XyResourceNameList[] = {XY_RESOURCE_NAMES(_XY_STRING_TEXT)};
inline constexpr const char *_XyResourceClassList[] = {XY_RESOURCE_CLASSES(_XY_STRING_TEXT)};
inline constexpr const char *_XyRepresentationList[] = {XY_RESOURCE_REPRESENTATIONS(_XY_STRING_TEXT)};
inline constexpr const char *_XyHookTypeList[] = {XY_HOOK_TYPES(_XY_STRING_TEXT)};

/* The four prefixes keep the enumerators apart: unscoped enums put them all in the surrounding
   scope, and entries such as Title are in both the name and the class list. */
#define _XY_NAME_INDEX(name) _XyNI_##name,
#define _XY_CLASS_INDEX(name) _XyCI_##name,
#define _XY_REP_INDEX(name) _XyRI_##name,
#define _XY_HOOK_INDEX(name) _XyHI_##name,
/* Numbering starts at 0 in list order, which makes the enumerator the index into
   _XyResourceNameList: WindowGroup is 0, OverrideRedirect 1, ArgC 3. The last enumerator follows
   the final entry and so equals the number of names. An entry listed twice would define its
   enumerator twice and fail to compile. */
enum _XyResourceNameIndex { XY_RESOURCE_NAMES(_XY_NAME_INDEX) _XyNI__Count };
enum _XyResourceClassIndex { XY_RESOURCE_CLASSES(_XY_CLASS_INDEX) _XyCI__Count };
enum _XyRepresentationIndex { XY_RESOURCE_REPRESENTATIONS(_XY_REP_INDEX) _XyRI__Count };
enum _XyHookTypeIndex { XY_HOOK_TYPES(_XY_HOOK_INDEX) _XyHI__Count };

/* Offsets as constants, evaluated when the program is compiled. */
template <int I> inline constexpr uint32_t _XyNameOffset = _XyStringOffset(_XyResourceNameList, I);
/* The compiler works out an offset once per index used in a source, however often the name occurs
   there. The number is then fixed in the compiled code, so everything that uses these constants
   must be rebuilt together with the table when a list changes ahead of an entry in use. */
template <int I> inline constexpr uint32_t _XyClassOffset = _XyStringOffset(_XyResourceClassList, I);
template <int I> inline constexpr uint32_t _XyRepOffset = _XyStringOffset(_XyRepresentationList, I);
template <int I> inline constexpr uint32_t _XyHookOffset = _XyStringOffset(_XyHookTypeList, I);

/* XyN(OverrideRedirect) becomes index 1, offset 12 and the address XyResourceNames + 12. A name
   that isn't in the list has no enumerator, so a misspelling stops the build. The argument must be
   the bare entry, without quotes, as it is pasted into an identifier. */
#define XyN(name) (XyResourceNames + _XyNameOffset<_XyNI_##name>)
#define XyC(name) (XyResourceClasses + _XyClassOffset<_XyCI_##name>)
/* XyR(Bool) is index 4 and offset 47, after 17 + 10 + 11 + 9 bytes. Pasting protects Bool from
   expansion here, but a wrapper macro that hands its own parameter on to XyR would expand it first
   and paste the wrong token. */
#define XyR(name) (XyResourceRepresentations + _XyRepOffset<_XyRI_##name>)
/* XyH(setValues) is XyHookTypes + 7, the six letters of "create" and its terminator. */
#define XyH(name) (XyHookTypes + _XyHookOffset<_XyHI_##name>)
#endif

#endif
