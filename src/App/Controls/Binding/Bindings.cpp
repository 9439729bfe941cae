/*
 * Connects widgets to view model members by path: the functions wrap a widget property in a setter
 * and hand it to Bind or BindTwoWay, which add it to the view's ViewBindings. Setters reach their
 * widget through a QPointer, directly or in a helper, since it may be deleted before the binding.
 * Commands and combo boxes need state between pushes: CommandLink remembers the current command
 * for the next click, and ChoiceState the wanted index for the next refill.
 */
#include "App/Controls/Binding/Bindings.h"

#include "App/Controls/Binding/ItemsHost.h"
#include "App/Controls/Binding/ViewBindings.h"
#include "App/Controls/Widgets/ElidedLabel.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Ui/Command.h"
#include "App/Ui/ObjectListModel.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QTextDocument>

#include <type_traits>

namespace velmor {

namespace {

// Which command a button or menu item runs, kept current as the path moves. Without a
// command a button is disabled; a menu item stays enabled and does nothing.
template <typename Target>
class CommandLink final : public QObject
{
public:
    template <typename Signal>
    CommandLink(Target* target, Signal clicked, QVariant parameter, QObject* parent)
        : QObject(parent)
        , m_target(target)
        , m_parameter(std::move(parameter))
    {
        connect(target, clicked, this, &CommandLink::Run);
    }

    void SetCommand(Command* command)
    {
        // A null command is never skipped: m_command may have become null by itself when its
        // command was deleted, and a new link starts out without one, so Update still has to set
        // the enabled state.
        if (command == m_command && command)
            return;
        // Without this the previous command would go on updating the target's state.
        disconnect(m_canExecuteChanged);
        m_command = command;
        if (command)
            m_canExecuteChanged = connect(command, &Command::CanExecuteChanged, this, &CommandLink::Update);
        Update();
    }

private:
    void Update()
    {
        constexpr bool EnabledWithoutCommand = std::is_same_v<Target, QAction>;
        if (m_target)
            m_target->setEnabled(m_command ? m_command->CanExecute(m_parameter) : EnabledWithoutCommand);
    }

    void Run()
    {
        // Asked again at the click, because the enabled state is only as recent as the last
        // CanExecuteChanged.
        if (m_command && m_command->CanExecute(m_parameter))
            m_command->Execute(m_parameter);
    }

    QPointer<Target> m_target;
    QVariant m_parameter;
    QPointer<Command> m_command;
    QMetaObject::Connection m_canExecuteChanged;
};

// The index the view model holds, re-applied after every refill of the list.
struct ChoiceState
{
    QPointer<QComboBox> Combo;
    int Index = -1;

    void Apply()
    {
        if (!Combo)
            return;
        const QSignalBlocker blocker(Combo);
        // Index is kept even when the list is too short: with Index 4 and 3 items nothing is
        // selected, and a refill with 6 items selects row 4 again. Blocking the signals keeps this
        // from being taken for the user's choice and written back.
        Combo->setCurrentIndex(Index < Combo->count() ? Index : -1);
    }
};

} // namespace

void SetDataContext(QObject* view, QObject* source)
{
    if (ViewBindings* bindings = source ? ViewBindings::Of(view) : ViewBindings::Find(view))
        bindings->SetSource(source);
}

void OnDataContextChanged(QObject* view, QObject* context, std::function<void(QObject*)> handler)
{
    QObject::connect(ViewBindings::Of(view), &ViewBindings::SourceChanged, context, std::move(handler));
}

QObject* DataContext(const QObject* view)
{
    const ViewBindings* bindings = ViewBindings::Find(view);
    return bindings ? bindings->Source() : nullptr;
}

PathBinding* Bind(QObject* view, const QString& path, PathBinding::Setter setter, QVariant fallback)
{
    return ViewBindings::Of(view)->Add(path, std::move(setter), std::move(fallback));
}

void BindCommand(QObject* view, QAbstractButton* button, const QString& path, QVariant parameter)
{
    // The link belongs to the view's ViewBindings, not to the button, and notices through its
    // QPointer when the button goes first.
    auto* link = new CommandLink<QAbstractButton>(button, &QAbstractButton::clicked, std::move(parameter), ViewBindings::Of(view));
    Bind(view, path, [link](const QVariant& value) { link->SetCommand(qobject_cast<Command*>(ObjectFromVariant(value))); });
}

void BindCommand(QObject* view, QAction* item, const QString& path, QVariant parameter)
{
    auto* link = new CommandLink<QAction>(item, &QAction::triggered, std::move(parameter), ViewBindings::Of(view));
    Bind(view, path, [link](const QVariant& value) { link->SetCommand(qobject_cast<Command*>(ObjectFromVariant(value))); });
}

void BindClass(QObject* view, QWidget* widget, const QString& path, const QString& className)
{
    Bind(view, path, [widget = QPointer<QWidget>(widget), className](const QVariant& value) {
        if (widget)
            SetStyleClass(widget, className, value.toBool());
    });
}

void BindText(QObject* view, QLabel* label, const QString& path, const QString& fallback)
{
    label->setTextFormat(Qt::PlainText);
    Bind(
        view, path,
        [label = QPointer<QLabel>(label)](const QVariant& value) {
            if (label)
                label->setText(value.toString());
        },
        fallback.isNull() ? QVariant() : QVariant(fallback));
}

QString PlainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Escaping makes angle brackets show as typed, and the pre style keeps line breaks and runs of
    // spaces that rich text would fold.
    return QStringLiteral("<p style=\"white-space: pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

void BindToolTip(QObject* view, QWidget* widget, const QString& path)
{
    Bind(view, path, [widget = QPointer<QWidget>(widget)](const QVariant& value) {
        if (!widget)
            return;
        widget->setToolTip(PlainToolTip(value.toString()));
        widget->setAccessibleName(value.toString());
    }, QString());
}

void BindText(QObject* view, ElidedLabel* label, const QString& path, const QString& fallback)
{
    Bind(
        view, path,
        [label = QPointer<ElidedLabel>(label)](const QVariant& value) {
            if (label)
                label->SetText(value.toString());
        },
        fallback.isNull() ? QVariant() : QVariant(fallback));
}

void BindText(QObject* view, QLineEdit* edit, const QString& path)
{
    // textEdited is emitted for typing but not for setText, so the setter's own change starts no
    // write.
    BindTwoWay(
        view, path,
        [edit = QPointer<QLineEdit>(edit)](const QVariant& value) {
            // Setting the same text would still move the caret to the end.
            if (edit && edit->text() != value.toString())
                edit->setText(value.toString());
        },
        edit, &QLineEdit::textEdited);
}

void BindChecked(QObject* view, QAbstractButton* button, const QString& path)
{
    Bind(view, path, [button = QPointer<QAbstractButton>(button)](const QVariant& value) {
        if (button)
            button->setChecked(value.toBool());
    });
}

void BindChoices(QObject* view, QComboBox* combo, const QString& itemsPath, const QString& indexPath)
{
    // Shared by both setters and the index handler, because items and index arrive separately: the
    // index may come before the list that holds it.
    auto state = std::make_shared<ChoiceState>();
    state->Combo = combo;
    Bind(view, itemsPath, [state](const QVariant& value) {
        if (!state->Combo)
            return;
        {
            // clear() and addItems() change the current index; blocked, those changes reach
            // neither the index handler nor the write below.
            const QSignalBlocker blocker(state->Combo);
            state->Combo->clear();
            state->Combo->addItems(value.toStringList());
        }
        state->Apply();
    });
    // What the user picks is the index now held, unless the view model answers the write
    // with another one (connected first, so that answer comes last).
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [state](int index) { state->Index = index; });
    // Say the user picks 2: the handler above stores 2, then this writes it. If the view model
    // keeps 1 instead, Write pushes 1 back through the setter, and Index and the combo box both
    // end at 1.
    BindTwoWay(
        view, indexPath,
        [state](const QVariant& value) {
            // toInt() of an invalid value is 0, which would select the first item; -1 selects
            // none.
            state->Index = value.isValid() ? value.toInt() : -1;
            state->Apply();
        },
        combo, &QComboBox::currentIndexChanged);
}

void BindItems(QObject* view, ItemsHost* host, const QString& path)
{
    Bind(view, path, [host = QPointer<ItemsHost>(host)](const QVariant& value) {
        // The cast gives null for a value that is not an ObjectListModel, which empties the host.
        if (host)
            host->SetModel(qobject_cast<ObjectListModel*>(ObjectFromVariant(value)));
    });
}

} // namespace velmor
