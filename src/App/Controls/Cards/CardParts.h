#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QStringView>
#include <QWidget>

#include <functional>

namespace velmor {

class Pill;
class ResourceRegistry;

// Pieces the review cards are built from: sized and key-coloured texts, sections with a
// fill and a top line, and flat text buttons.
namespace CardParts {

// The widget's font at `pixels` logical pixels (set in points) and that weight.
void SetTextSize(QWidget* widget, double pixels, int weight = 400);
// The widget's font in that weight, at its own size.
void SetWeight(QWidget* widget, int weight);
// Gives the widget the text colour of `key` now and again whenever the registry changes.
void ColourText(QWidget* widget, QStringView key, const ResourceRegistry& registry);
// Makes the owner the parent of a composer no layout took (hidden), so that it goes with
// the card; nothing for null or a placed one.
void AdoptUnplaced(QWidget* owner, QWidget* composer);
// A pill of 11.5-pixel text outlined in its text's colour, on no fill (statuses,
// "Pending", categories).
Pill* OutlinedPill(const QString& text, QStringView key, const ResourceRegistry& registry, const QString& objectName,
                   QWidget* parent = nullptr);
// A label of plain text (names, statuses, rationales are never markup), a
// `PlainTextLabel`.
QLabel* PlainLabel(const QString& text, const QString& objectName, QWidget* parent = nullptr);

} // namespace CardParts

// A label of plain text that measures its text once for its hints where a QLabel measures
// it three times (at its own width, at none and at any): cards show hundreds of names and
// ages. The hints are a QLabel's; a label that wraps, is empty, or has a margin, an indent
// or a frame, measures as a QLabel does.
class PlainTextLabel : public QLabel
{
    Q_OBJECT

public:
    explicit PlainTextLabel(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    bool MeasuresOnce() const;

    mutable QString m_measuredText;
    mutable QFont m_measuredFont;
    mutable QSize m_hint;
};

// A part of a card: an optional fill and an optional 1-pixel line along its top, both
// resource keys read at paint time. The line keeps the content one pixel below it.
class CardSection : public QWidget
{
    Q_OBJECT

public:
    CardSection(const ResourceRegistry& registry, QStringView fillKey, QStringView topLineKey, QWidget* parent = nullptr);

    void SetTopLineKey(QStringView key);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ResourceRegistry& m_registry;
    QString m_fillKey;
    QString m_topLineKey;
};

// A button drawn as its text alone, on no background and without a border, with padding
// around the text: links, the comment menu's "⋯" and the reaction toggles. A checkable one
// shows its state with a faint fill, and a click never changes that state: its owner sets
// it (a new card shows a new rating).
class TextButton : public QAbstractButton
{
    Q_OBJECT

public:
    TextButton(const QString& text, QMargins padding, double pixels, QWidget* parent = nullptr);

    // Calls `action` on every click.
    void OnClick(std::function<void()> action);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    QMargins m_padding;
};

} // namespace velmor
