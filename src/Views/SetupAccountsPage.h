#pragma once

#include <QWidget>

namespace velmor {

// The setup wizard's accounts page: the account searches of the cloud services picked on
// the first page, and the address boxes of GitHub Enterprise and Azure DevOps Server when
// those were picked, with the servers added so far. Bound to the SetupViewModel of its
// window.
class SetupAccountsPage final : public QWidget
{
    Q_OBJECT

public:
    explicit SetupAccountsPage(QWidget* parent = nullptr);
};

} // namespace velmor
