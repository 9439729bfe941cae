#pragma once

#include "App/Controls/NavList.h"

namespace velmor {

class Icon;
class ResourceRegistry;

// One conflicted file in the merge page's list: a warning icon while the file has
// conflicts left, a check once it is resolved, then the file name over its status (its
// folder and the conflicts left). Its data context is the file's view model; a click asks
// the page to select it, and the page sets the checked state.
class MergeFileRow final : public NavItem
{
    Q_OBJECT

public:
    static constexpr int IconSize = 16;
    static constexpr int ColumnSpacing = 10;

    MergeFileRow(const ResourceRegistry& resources, QObject* file, QWidget* parent = nullptr);

    QObject* File() const { return m_file; }
    QSize sizeHint() const override;

signals:
    void SelectRequested(QObject* file);

private:
    QObject* m_file;
};

} // namespace velmor
