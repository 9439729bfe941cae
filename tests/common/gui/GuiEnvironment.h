#pragma once

namespace velmor::test {

// The fixed ground widget tests and the probe's `ui` scripts run on, so that sizes and
// pixels do not depend on the desktop.

// Before the QApplication exists: the offscreen platform unless another one is chosen,
// scale 1, no desktop settings (fonts, palette, style from the session), and the
// platform's routine notices kept off standard error.
void PrepareGuiEnvironment();

// After it exists: the Fusion style and its palette, the C locale, one font, no caret
// blinking and no animated effects.
void ApplyGuiSettings();

} // namespace velmor::test
