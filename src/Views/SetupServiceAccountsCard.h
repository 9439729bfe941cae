#pragma once

#include <QFrame>

namespace velmor {

// The account search of one hosting service on the setup wizard's accounts page, bound to
// a SetupServiceAccounts: the logo, name and subtitle, the "Sign in" button (showing
// "Looking…" while a search runs) until the service is connected, then a green check with
// "Connected" and a check box per found organisation to show in the inbox.
class SetupServiceAccountsCard final : public QFrame
{
    Q_OBJECT

public:
    explicit SetupServiceAccountsCard(QWidget* parent = nullptr);
};

} // namespace velmor
