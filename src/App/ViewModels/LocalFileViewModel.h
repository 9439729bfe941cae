#pragma once

#include "App/Ui/Command.h"
#include "App/Ui/ObservableObject.h"
#include "Core/ChangeSourceKind.h"
#include "Core/FileChange.h"

#include <QCoroTask>

#include <functional>

namespace velmor {

class AsyncRelayCommand;
class FileItemViewModel;

// One file row of the local-changes panel, in its unstaged or its staged list. What its
// commands do is given by the panel.
class LocalFileViewModel final : public ObservableObject
{
    Q_OBJECT
    Q_PROPERTY(QString Path READ Path CONSTANT)
    Q_PROPERTY(QString Name READ Name CONSTANT)
    Q_PROPERTY(QString Folder READ Folder CONSTANT)
    Q_PROPERTY(QString StatusGlyph READ StatusGlyph CONSTANT)
    Q_PROPERTY(bool IsAdded READ IsAdded CONSTANT)
    Q_PROPERTY(bool IsDeleted READ IsDeleted CONSTANT)
    Q_PROPERTY(bool IsPartial READ IsPartial CONSTANT)
    Q_PROPERTY(QString PartialTip READ PartialTip CONSTANT)
    Q_PROPERTY(bool IsSelected READ IsSelected WRITE SetIsSelected NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::Command* OpenCommand READ OpenCommand CONSTANT)
    Q_PROPERTY(velmor::Command* MoveCommand READ MoveCommand CONSTANT)
    Q_PROPERTY(velmor::Command* DiscardCommand READ DiscardCommand CONSTANT)

public:
    struct Actions
    {
        std::function<void(LocalFileViewModel*)> Open;
        std::function<QCoro::Task<>(LocalFileViewModel*)> Move;
        std::function<QCoro::Task<>(LocalFileViewModel*)> Discard;
    };

    // `kind` is Unstaged or Staged: the list the row is in.
    LocalFileViewModel(FileChange change, ChangeSourceKind kind, bool isPartial, Actions actions, QObject* parent = nullptr);
    ~LocalFileViewModel() override;

    const FileChange& Change() const { return m_change; }
    ChangeSourceKind Kind() const { return m_kind; }
    const QString& Path() const { return m_change.Path(); }
    QString Name() const;
    // The path before the name, without the separator; "" for a file at the top.
    QString Folder() const;
    QString StatusGlyph() const;
    bool IsAdded() const;
    bool IsDeleted() const { return m_change.Status == FileChangeStatus::Deleted; }
    // The same path has changes in the other list too.
    bool IsPartial() const { return m_isPartial; }
    QString PartialTip() const;
    bool IsSelected() const { return m_isSelected; }
    void SetIsSelected(bool selected) { SetField(m_isSelected, selected, "IsSelected"); }

    Command* OpenCommand();
    // Stages an unstaged row, unstages a staged one.
    Command* MoveCommand();
    Command* DiscardCommand();

private:
    FileChange m_change;
    ChangeSourceKind m_kind;
    bool m_isPartial;
    Actions m_actions;
    FileItemViewModel* m_item;
    bool m_isSelected = false;
    Command* m_open = nullptr;
    AsyncRelayCommand* m_move = nullptr;
    AsyncRelayCommand* m_discard = nullptr;
};

} // namespace velmor
