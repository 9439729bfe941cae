/*
 * Backs one changed-file row: the name, glyph and added state come from a child item built from
 * the same change, while the commands pass the row itself to the callbacks given at construction.
 */
#include "App/ViewModels/LocalFileViewModel.h"

#include "App/Ui/AsyncRelayCommand.h"
#include "App/Ui/RelayCommand.h"
#include "App/ViewModels/FileItemViewModel.h"

namespace velmor {

// The change is copied into m_change before it is moved into the item, so m_change must stay
// declared before m_item.
LocalFileViewModel::LocalFileViewModel(FileChange change, ChangeSourceKind kind, bool isPartial, Actions actions, QObject* parent)
    : ObservableObject(parent)
    , m_change(change)
    , m_kind(kind)
    , m_isPartial(isPartial)
    , m_actions(std::move(actions))
    , m_item(new FileItemViewModel(std::move(change), this))
{
}

LocalFileViewModel::~LocalFileViewModel() = default;

QString LocalFileViewModel::Name() const
{
    return m_item->FileName();
}

QString LocalFileViewModel::Folder() const
{
    const QString& path = Path();
    const QString name = Name();
    // Without a folder part the length below would be -1, and left() would then return the whole
    // path.
    if (name.size() >= path.size())
        return QString();
    // For "src/a.cpp" (9 characters) and "a.cpp" (5), left(3) keeps "src".
    return path.left(path.size() - name.size() - 1);
}

QString LocalFileViewModel::StatusGlyph() const
{
    return m_item->StatusGlyph();
}

bool LocalFileViewModel::IsAdded() const
{
    return m_item->IsAdded();
}

// The text depends on the row's list alone; IsPartial is not checked here.
QString LocalFileViewModel::PartialTip() const
{
    return m_kind == ChangeSourceKind::Staged ? QStringLiteral("Also has unstaged changes") : QStringLiteral("Some changes are staged");
}

Command* LocalFileViewModel::OpenCommand()
{
    return CommandOnce(m_open, [this] { return new RelayCommand([this](const QVariant&) { m_actions.Open(this); }); });
}

Command* LocalFileViewModel::MoveCommand()
{
    return CommandOnce(m_move, [this] {
        return new AsyncRelayCommand([this](const QVariant&, std::stop_token) { return m_actions.Move(this); });
    });
}

Command* LocalFileViewModel::DiscardCommand()
{
    return CommandOnce(m_discard, [this] {
        return new AsyncRelayCommand([this](const QVariant&, std::stop_token) { return m_actions.Discard(this); });
    });
}

} // namespace velmor
