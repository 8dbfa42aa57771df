// The renderer settings panel: its folders built from resources, the
// anti-aliasing sub-panels and the field-copy callbacks.
