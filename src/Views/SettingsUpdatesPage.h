#pragma once

class QObject;
class QWidget;

namespace velmor {

// The Updates and About page in its slot: the version, the update check with its offer,
// the automatic-check, channel and crash-report settings, setup again and the product
// site's pages. Its own bindings read the screen's updates model (`Updates` of the
// SettingsViewModel that is `view`'s data context); "About Velmor" and "Run setup" read
// the screen itself.
void BuildUpdatesPage(QObject* view, QWidget* slot);

} // namespace velmor
