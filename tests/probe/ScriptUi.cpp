/*
 * Drives a live widget window from script lines: the constructor shows the view, and AddWords
 * registers the words that act on the window, read it and close it. Words that name a widget
 * resolve it through Find, which throws unless the path leads to a single widget, and a thrown
 * sentence ends the script. Mouse and key input goes through QTest, and answers are printed as
 * plain text or one-line JSON. Positions are relative to the window, so dump, shot and pixel
 * agree. The registered handlers keep a pointer to this object, which must live as long as the
 * session runs lines.
 */
#include "ScriptUi.h"

#include "ProbeArgs.h"
#include "ScriptSession.h"
#include "ScriptValues.h"
#include "gui/DragAndDrop.h"

#include "App/Controls/Cards/Avatar.h"
#include "App/Controls/Cards/CardText.h"
#include "App/Controls/Markdown/MarkdownBody.h"
#include "App/Controls/Pill.h"
#include "App/Controls/Widgets/ElidedLabel.h"
#include "App/Controls/Widgets/RunsLabel.h"
#include "Foundation/Json.h"
#include "Foundation/VelmorException.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QGroupBox>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace velmor::probe {

namespace {

// Being noreturn lets callers use what they have just checked without a return of their own, as
// Find does with found.front() after its test for an empty list.
[[noreturn]] void FailUi(const QString& sentence)
{
    throw VelmorException(sentence);
}

// The id is kept on the widget itself, so it goes away with the widget and a new one at the same
// address cannot inherit it.
constexpr const char* IdProperty = "velmorProbeId";

// The widget itself comes first if it matches, then its descendants at any depth in findChildren's
// order. Find's [n] counts in this order.
std::vector<QWidget*> NamedUnder(QWidget* from, const QString& name, bool includeSelf)
{
    std::vector<QWidget*> found;
    if (includeSelf && from->objectName() == name)
        found.push_back(from);
    for (QWidget* widget : from->findChildren<QWidget*>(name))
        found.push_back(widget);
    return found;
}

// Null marks a kind of widget that shows no text, as distinct from an empty string for one whose
// text is empty.
Json OptionalText(const std::optional<QString>& text)
{
    return text ? Json(text->toStdString()) : Json(nullptr);
}

// A button's text as it shows: "&&" is one "&", a single "&" marks the next letter as the
// mnemonic and does not show.
QString WithoutMnemonics(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    // In "R&&D &log" the first "&" is skipped and the second copied, then the one before "l" is
    // dropped, which gives "R&D log". An "&" at the very end has no letter to mark and is copied
    // as it is.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown.append(text[i]);
    }
    return shown;
}

// The text a widget shows, for the kinds that show one.
std::optional<QString> ShownText(QWidget* widget)
{
    // The first match wins, so the project's own label kinds are asked before the general QLabel
    // test below.
    if (auto* elided = qobject_cast<ElidedLabel*>(widget))
        return elided->DisplayedText();
    // A label of runs shows its whole line, not its markup.
    if (auto* runs = qobject_cast<RunsLabel*>(widget))
        return runs->PlainText();
    if (auto* line = qobject_cast<CardText*>(widget))
        return line->Text();
    // Only a label set to RichText is reduced to plain text; with any other format the text is
    // returned just as it was set.
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->textFormat() == Qt::RichText ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return WithoutMnemonics(button->text());
    // displayText gives what is seen, so a password field yields its mask characters and not its
    // content.
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->displayText();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        return spin->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return plain->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(widget))
        return rich->toPlainText();
    if (auto* body = qobject_cast<MarkdownBody*>(widget))
        return body->PlainText();
    if (auto* group = qobject_cast<QGroupBox*>(widget))
        return group->title();
    if (auto* pill = qobject_cast<Pill*>(widget))
        return pill->Text();
    if (auto* avatar = qobject_cast<Avatar*>(widget))
        return avatar->DisplayName();
    return std::nullopt;
}


// The menu a button opens: the one it was given, or else a menu it owns and pops up itself.
QMenu* MenuOf(QWidget* button)
{
    // A button with no menu set falls through to the search of its direct children. The result is
    // null when that finds nothing either, so callers must test it.
    if (auto* push = qobject_cast<QPushButton*>(button); push && push->menu())
        return push->menu();
    if (auto* tool = qobject_cast<QToolButton*>(button); tool && tool->menu())
        return tool->menu();
    return button->findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

QSize ParseScriptSize(const QString& text)
{
    // At most five digits a side keeps toInt from overflowing. "800x600" gives QSize(800, 600),
    // while "0x600" matches the pattern but is refused by the zero test below.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch() || match.captured(1).toInt() == 0 || match.captured(2).toInt() == 0)
        FailUi(QStringLiteral("'%1' is not a size such as 800x600.").arg(text));
    return QSize(match.captured(1).toInt(), match.captured(2).toInt());
}

// The window owns everything: a window root is held directly, and any other view becomes a child
// of a new frame through the layout and is deleted with it. The caller must not delete the view in
// either case.
ScriptUi::ScriptUi(QWidget* view, QSize size, bool viewIsWindow, std::function<int()> exitCode)
    : m_window(viewIsWindow ? std::unique_ptr<QWidget>(view) : std::make_unique<QWidget>())
    , m_view(view)
    , m_exitCode(std::move(exitCode))
{
    // A window root is shown as it is, in no frame of the probe's.
    if (!viewIsWindow) {
        // The class name becomes the object name, so that scripts can address the view and dump,
        // which prints only named widgets, gives it a line.
        m_view->setObjectName(ShortClassName(m_view->metaObject()));
        auto* layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
    }
    m_window->resize(size);
    m_window->show();
    // This runs the event loop until the window is really on screen or the wait times out. Grabs
    // and input from the first script line need an exposed window.
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        FailUi(QStringLiteral("The window could not be shown."));
}

ScriptUi::~ScriptUi() = default;

// Follows a path such as "Panel/Row[1]/Title": each part is searched at any depth below the widget
// found for the part before it. A part without an index must match exactly one widget, so an
// ambiguous name fails instead of picking one.
QWidget* ScriptUi::Find(const QString& name) const
{
    QWidget* current = m_window.get();
    bool first = true;
    static const QRegularExpression indexed(QStringLiteral("^(.+)\\[(\\d+)\\]$"));
    for (const QString& part : name.split(QLatin1Char('/'))) {
        const QRegularExpressionMatch match = indexed.match(part);
        const QString partName = match.hasMatch() ? match.captured(1) : part;
        // Only the first part may match the starting widget itself, which lets a path begin with
        // the window's own name. Later parts must lie below the widget already found.
        const std::vector<QWidget*> found = NamedUnder(current, partName, first);
        if (found.empty())
            FailUi(QStringLiteral("There is no widget named %1.").arg(name));
        if (match.hasMatch()) {
            // Indexes count from zero. With two matches, Row[1] is the second and Row[2] fails
            // with "Row names 2 widgets, not 3.", where index + 1 is the number of widgets the
            // path would need.
            const qsizetype index = match.captured(2).toLongLong();
            if (index >= static_cast<qsizetype>(found.size()))
                FailUi(QStringLiteral("%1 names %2 widgets, not %3.").arg(partName).arg(found.size()).arg(index + 1));
            current = found[static_cast<size_t>(index)];
        } else {
            if (found.size() > 1)
                FailUi(QStringLiteral("%1 names %2 widgets.").arg(part).arg(found.size()));
            current = found.front();
        }
        first = false;
    }
    return current;
}

// The widget must be the window or lie inside it, as mapTo expects an ancestor. A widget at 10, 20
// in a panel at 5, 5 of the window gives the corner 15, 25.
QRect ScriptUi::GeometryInWindow(const QWidget* widget) const
{
    if (widget == m_window.get())
        return QRect(QPoint(0, 0), widget->size());
    return QRect(widget->mapTo(m_window.get(), QPoint(0, 0)), widget->size());
}

// Hands out an id at the first request and returns the same one afterwards. A script that compares
// two dumps can thus tell a widget that was kept from one that was rebuilt under the same name.
int ScriptUi::IdOf(QWidget* widget)
{
    const QVariant id = widget->property(IdProperty);
    if (id.isValid())
        return id.toInt();
    widget->setProperty(IdProperty, ++m_lastId);
    return m_lastId;
}

void ScriptUi::DumpOne(QWidget* from)
{
    {
        Json line = Json::object();
        line["name"] = from->objectName().toStdString();
        line["class"] = ShortClassName(from->metaObject()).toStdString();
        line["id"] = IdOf(from);
        line["visible"] = from->isVisible();
        line["enabled"] = from->isEnabled();
        auto* button = qobject_cast<QAbstractButton*>(from);
        // Null means the widget cannot be checked at all; false means it can and is not.
        line["checked"] = button && button->isCheckable() ? Json(button->isChecked()) : Json(nullptr);
        line["text"] = OptionalText(ShownText(from));
        line["toolTip"] = from->toolTip().toStdString();
        line["accessibleName"] = from->accessibleName().toStdString();
        const QRect geometry = GeometryInWindow(from);
        line["geometry"] = Json::array({geometry.x(), geometry.y(), geometry.width(), geometry.height()});
        // Indent -1 keeps the object on one line, since each widget is one line of output. The
        // replace handler substitutes invalid UTF-8 where the default would throw and end the
        // script.
        PrintLine(QString::fromStdString(line.dump(-1, ' ', false, Json::error_handler_t::replace)));
    }
}

// Walks depth first, each parent before its children. An unnamed widget gets no line of its own,
// but its named descendants are still reached.
void ScriptUi::Dump(QWidget* from)
{
    if (!from->objectName().isEmpty())
        DumpOne(from);
    for (QObject* child : from->children()) {
        // Child widgets that are windows themselves, such as dialogs and menus, are left out with
        // all they contain.
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            Dump(widget);
    }
}

void ScriptUi::AddWords(ScriptSession& session)
{
    // Settling after each line means a word sees the finished effect of the line before it, so
    // scripts need no waits of their own.
    session.SetAfterEachLine([&session] { session.Settle(); });
    session.AddWord(QStringLiteral("click"), [this](ScriptSession&, const QString& rest) {
        QWidget* widget = Find(rest);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    });
    session.AddWord(QStringLiteral("invoke"), [this](ScriptSession& s, const QString& rest) {
        // invoke NAME METHOD [JSON…]: calls a method the widget's class makes invokable.
        const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() < 2)
            FailUi(QStringLiteral("invoke needs a widget name and a method."));
        // Cut from the raw line, so spaces inside JSON strings survive. Skipping empty sections
        // keeps the count in step with the split above: "invoke Panel Load 3 true" calls Load on
        // Panel with "3 true" and the label "Panel.Load".
        const QString arguments = rest.section(QLatin1Char(' '), 2, -1, QString::SectionSkipEmpty);
        CallMethod(s, Find(words[0]), words[1], arguments, words[0] + QLatin1Char('.') + words[1]);
    });
    session.AddWord(QStringLiteral("dblclick"), [this](ScriptSession&, const QString& rest) {
        // What the platform delivers for a double click: press, release, double-click
        // press, release (QTest's double click alone is only the third).
        QWidget* widget = Find(rest);
        const QPoint centre = widget->rect().center();
        QTest::mouseClick(widget, Qt::LeftButton, {}, centre);
        // A double-click handler may delete the widget, for instance by closing its row. The
        // QPointer then turns null and the last release is not sent.
        const QPointer<QWidget> guard(widget);
        QTest::mouseDClick(widget, Qt::LeftButton, {}, centre);
        if (guard)
            QTest::mouseRelease(widget, Qt::LeftButton, {}, centre);
    });
    session.AddWord(QStringLiteral("key"), [this](ScriptSession&, const QString& rest) {
        // The line is split at spaces, so a sequence of several keys is written without any:
        // "Ctrl+K,Ctrl+C" is one part, and the loop below sends it as two key clicks.
        const QStringList parts = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.isEmpty() || parts.size() > 2)
            FailUi(QStringLiteral("key needs a key sequence and may name a widget."));
        const QKeySequence sequence = QKeySequence::fromString(parts[0], QKeySequence::PortableText);
        // fromString does not throw on text it cannot read; it gives an empty sequence or
        // Key_unknown, so both are tested here.
        if (sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown)
            FailUi(QStringLiteral("'%1' is not a key sequence.").arg(parts[0]));
        // A named widget takes the focus first, as a click would give it; later keys
        // without a name go to it.
        QWidget* target = parts.size() == 2 ? Find(parts[1]) : QApplication::focusWidget();
        if (parts.size() == 2)
            target->setFocus(Qt::OtherFocusReason);
        // With no name given and nothing focused, the keys go to the window, where its shortcuts
        // and key handlers can still take them.
        if (!target)
            target = m_window.get();
        for (int i = 0; i < sequence.count(); ++i)
            QTest::keyClick(target, sequence[i].key(), sequence[i].keyboardModifiers());
    });
    session.AddWord(QStringLiteral("type"), [this](ScriptSession&, const QString& rest) {
        // Only the first space separates: the name ends there and all that follows is one JSON
        // string, which may hold spaces and escapes.
        const qsizetype space = rest.indexOf(QLatin1Char(' '));
        if (space <= 0)
            FailUi(QStringLiteral("type needs a widget name and a JSON string."));
        QWidget* widget = Find(rest.left(space));
        const Json text = ParseScriptJson(rest.mid(space + 1).trimmed());
        if (!text.is_string())
            FailUi(QStringLiteral("type takes a JSON string, not %1.").arg(QString::fromLatin1(text.type_name())));
        // Focus comes first, so that whatever the widget does on gaining it happens before the
        // first character arrives.
        widget->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(widget, QString::fromStdString(text.get<std::string>()));
    });
    session.AddWord(QStringLiteral("widget"), [this](ScriptSession&, const QString& rest) {
        // widget NAME PROPERTY JSON: sets a property the widget's class declares.
        const QStringList parts = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() < 3)
            FailUi(QStringLiteral("widget needs a widget name, a property and a JSON value."));
        QWidget* widget = Find(parts[0]);
        const QMetaObject* meta = widget->metaObject();
        const int index = meta->indexOfProperty(parts[1].toLatin1().constData());
        if (index < 0)
            FailUi(QStringLiteral("%1 has no property %2.").arg(ShortClassName(meta), parts[1]));
        const QMetaProperty property = meta->property(index);
        // Taken from the raw line and not from the parts, since joining those again would collapse
        // repeated spaces inside a JSON string.
        const QString json = rest.section(QLatin1Char(' '), 2, -1, QString::SectionSkipEmpty);
        std::optional<QMetaEnum> enumeration = property.isEnumType() ? std::optional(property.enumerator()) : std::nullopt;
        // An enumeration declared in a meta namespace of its own is found through its type.
        if (const QMetaObject* scope = property.metaType().metaObject();
            !enumeration && scope && (property.metaType().flags() & QMetaType::IsEnumeration)) {
            QByteArray name = property.metaType().name();
            // The type name is qualified but the lookup wants the bare one: "velmor::Mode" becomes
            // "Mode". Without a colon lastIndexOf gives -1, and mid(0) keeps the whole name.
            const int index = scope->indexOfEnumerator(name.mid(name.lastIndexOf(':') + 1).constData());
            if (index >= 0)
                enumeration = scope->enumerator(index);
        }
        // The value is converted to the property's own type first, with the enumeration at hand if
        // there is one. A false result from write, as for a read-only property, ends the script.
        if (!property.write(widget, ConvertJson(ParseScriptJson(json), property.metaType(), parts[1], enumeration)))
            FailUi(QStringLiteral("%1's property %2 cannot be set.").arg(parts[0], parts[1]));
    });
    session.AddWord(QStringLiteral("drop"), [this](ScriptSession&, const QString& rest) {
        // drop NAME {"urls": [...], "text": "...", "image": true}: drags that data onto
        // NAME's centre and drops it there when a widget takes it as a link.
        const qsizetype space = rest.indexOf(QLatin1Char(' '));
        if (space <= 0)
            FailUi(QStringLiteral("drop needs a widget name and a JSON object."));
        QWidget* widget = Find(rest.left(space));
        const Json json = ParseScriptJson(rest.mid(space + 1).trimmed());
        if (!json.is_object())
            FailUi(QStringLiteral("drop takes a JSON object, not %1.").arg(QString::fromLatin1(json.type_name())));
        QMimeData data;
        // Each key is optional and they can be combined in one drag. A "urls" or "text" of another
        // JSON type is passed over.
        if (const auto urls = json.find("urls"); urls != json.end() && urls->is_array()) {
            QList<QUrl> list;
            for (const Json& url : *urls)
                list.append(QUrl(QString::fromStdString(url.get<std::string>())));
            data.setUrls(list);
        }
        if (const auto text = json.find("text"); text != json.end() && text->is_string())
            data.setText(QString::fromStdString(text->get<std::string>()));
        if (json.value("image", false)) {
            // A single pixel is enough to make the data carry an image.
            QImage image(1, 1, QImage::Format_ARGB32);
            image.fill(Qt::red);
            data.setImageData(image);
        }
        const Qt::DropAction action = test::DragAndDrop(widget, data);
        // Any action other than a link is reported as None.
        PrintLine(action == Qt::LinkAction ? QStringLiteral("drag Link") : QStringLiteral("drag None"));
    });
    session.AddWord(QStringLiteral("hover"), [this](ScriptSession&, const QString& rest) {
        QWidget* widget = Find(rest);
        QTest::mouseMove(widget, widget->rect().center());
    });
    session.AddWord(QStringLiteral("focus"), [this](ScriptSession&, const QString& rest) {
        // focus: the focused widget's dump line; focus NAME: gives it the focus.
        if (!rest.trimmed().isEmpty()) {
            QWidget* widget = Find(rest.trimmed());
            // A widget holds the keyboard focus only while its window is active, so the window is
            // activated first.
            widget->activateWindow();
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
        QWidget* focused = QApplication::focusWidget();
        // Focus in another window counts as none, because DumpOne gives positions relative to this
        // window.
        if (!focused || focused->window() != m_window.get())
            PrintLine(QStringLiteral("focus none"));
        else
            DumpOne(focused);
    });
    // Works on whichever widget of the application has the focus, and does nothing if none has.
    session.AddWord(QStringLiteral("unfocus"), [](ScriptSession&, const QString&) {
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
    });
    session.AddWord(QStringLiteral("menu"), [this](ScriptSession&, const QString& rest) {
        // menu NAME: the texts of the visible items of NAME's menu, "-" for a separator.
        QMenu* menu = MenuOf(Find(rest.trimmed()));
        if (!menu)
            FailUi(QStringLiteral("%1 has no menu.").arg(rest.trimmed()));
        Json items = Json::array();
        // The menu is not opened; the actions it holds at this moment are listed. Disabled items
        // appear like the others, and hidden ones are left out.
        for (const QAction* action : menu->actions()) {
            if (action->isVisible())
                items.push_back(action->isSeparator() ? Json("-") : JsonText(WithoutMnemonics(action->text())));
        }
        PrintLine(QStringLiteral("menu ") + QString::fromStdString(items.dump(-1, ' ', false, Json::error_handler_t::replace)));
    });
    session.AddWord(QStringLiteral("menu-pick"), [this](ScriptSession&, const QString& rest) {
        // menu-pick NAME TEXT: the visible item TEXT of NAME's menu, as a click on it.
        const QString name = rest.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        // All after the name is the item's text, so it may hold spaces: "menu-pick More Save as"
        // looks for "Save as" in More's menu. It is compared without mnemonic marks, just as the
        // menu word prints it.
        const QString text = rest.section(QLatin1Char(' '), 1, -1, QString::SectionSkipEmpty).trimmed();
        if (name.isEmpty() || text.isEmpty())
            FailUi(QStringLiteral("menu-pick needs a widget name and an item's text."));
        QMenu* menu = MenuOf(Find(name));
        if (!menu)
            FailUi(QStringLiteral("%1 has no menu.").arg(name));
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible() || WithoutMnemonics(action->text()) != text)
                continue;
            // A click on a disabled item does nothing, so the script fails here instead of going
            // on as if the item had run.
            if (!action->isEnabled())
                FailUi(QStringLiteral("The item \"%1\" of %2's menu is disabled.").arg(text, name));
            action->trigger();
            // The first match ends the search, so of two items with the same text the upper one is
            // picked. Leaving the loop without a match reaches the failure below.
            return;
        }
        FailUi(QStringLiteral("%1's menu shows no item \"%2\".").arg(name, text));
    });
    // Without a name the whole window is dumped.
    session.AddWord(QStringLiteral("dump"), [this](ScriptSession&, const QString& rest) { Dump(rest.isEmpty() ? m_window.get() : Find(rest)); });
    session.AddWord(QStringLiteral("shot"), [this](ScriptSession&, const QString& rest) {
        const QStringList parts = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.isEmpty() || parts.size() > 2)
            FailUi(QStringLiteral("shot needs a PNG path and may name a widget."));
        // The whole window is grabbed even for one widget, so the cut-out shows it with the
        // background behind it and anything that overlaps it.
        QImage image = m_window->grab().toImage();
        if (parts.size() == 2)
            image = image.copy(GeometryInWindow(Find(parts[1])));
        if (!image.save(parts[0], "PNG"))
            FailUi(QStringLiteral("The picture could not be written to %1.").arg(parts[0]));
    });
    session.AddWord(QStringLiteral("pixel"), [this](ScriptSession&, const QString& rest) {
        const QStringList parts = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool xOk = false;
        bool yOk = false;
        // With a wrong number of parts neither conversion runs and both flags stay false, so one
        // message covers a wrong count and a bad number.
        const int x = parts.size() == 3 ? parts[1].toInt(&xOk) : 0;
        const int y = parts.size() == 3 ? parts[2].toInt(&yOk) : 0;
        if (!xOk || !yOk)
            FailUi(QStringLiteral("pixel needs a widget name and two whole numbers."));
        const QRect geometry = GeometryInWindow(Find(parts[0]));
        // Coordinates count from the widget's top left corner, so a widget 100 wide takes x from 0
        // to 99.
        if (x < 0 || y < 0 || x >= geometry.width() || y >= geometry.height())
            FailUi(QStringLiteral("%1, %2 lies outside %3, which is %4 by %5.").arg(x).arg(y).arg(parts[0]).arg(geometry.width()).arg(geometry.height()));
        const QImage image = m_window->grab().toImage();
        // For a widget at 15, 25 in the window, "pixel NAME 2 3" reads the window's pixel 17, 28.
        // The colour is printed as #AARRGGBB in capitals, so opaque red is #FFFF0000.
        PrintLine(QColor::fromRgba(image.pixel(geometry.topLeft() + QPoint(x, y))).name(QColor::HexArgb).toUpper());
    });
    session.AddWord(QStringLiteral("clipboard"), [](ScriptSession&, const QString& rest) {
        QFile file(rest.trimmed());
        // The tests run in order, so an empty path never reaches open. An empty clipboard writes
        // zero bytes, which is a success; only a negative count is an error.
        if (rest.trimmed().isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(QGuiApplication::clipboard()->text().toUtf8()) < 0)
            throw VelmorException(QStringLiteral("The clipboard could not be written to \"%1\".").arg(rest.trimmed()));
    });
    session.AddWord(QStringLiteral("close"), [this](ScriptSession& s, const QString&) {
        // As the title bar's close button: a spontaneous close event to the window, which
        // may refuse it or hold it for a question (a prompt the script can answer).
        QCloseEvent event;
        QCoreApplication::sendEvent(m_window->windowHandle(), &event);
        // The answer to the close may depend on work still pending, so that is settled before the
        // window's visibility is taken as the outcome.
        s.Settle();
        if (m_window->isVisible()) {
            PrintLine(QStringLiteral("close refused"));
            // A refused close leaves the script running, and its next lines can go on using the
            // window.
            return;
        }
        // Asked only once the window has gone, so the code can reflect how it was closed. Without
        // a function the code is 0.
        const int exitCode = m_exitCode ? m_exitCode() : 0;
        PrintLine(QStringLiteral("exit %1").arg(exitCode));
        s.Finish(exitCode);
    });
}

} // namespace velmor::probe
