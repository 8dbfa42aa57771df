// The colour-model controls of the renderer settings panel.
