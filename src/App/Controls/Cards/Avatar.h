#pragma once

#include <QBrush>
#include <QString>
#include <QWidget>

#include <optional>

namespace velmor {

// A person's initials in white on a circle whose colour comes from the name, so that one
// person keeps one colour everywhere. Always 22 × 22 pixels wanted.
class Avatar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString DisplayName READ DisplayNameText WRITE SetDisplayName)

public:
    static constexpr int Size = 22;

    explicit Avatar(QWidget* parent = nullptr);

    const std::optional<QString>& DisplayName() const { return m_displayName; }
    QString DisplayNameText() const { return m_displayName.value_or(QString()); }
    void SetDisplayName(std::optional<QString> name);
    void SetDisplayName(const QString& name) { SetDisplayName(std::optional(name)); }

    // The first character of the first and of the last part of the name, split at " ",
    // ".", "_", "-" and "@", upper-cased; one part gives one character, none an empty text.
    // A character is a UTF-16 code unit, except that a surrogate pair stays whole.
    static QString Initials(const std::optional<QString>& name);
    // One of seven colours, by the 32-bit FNV-1a hash of the name's UTF-16 code units.
    static QBrush FillFor(const std::optional<QString>& name);

    QSize sizeHint() const override { return {Size, Size}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> m_displayName;
};

} // namespace velmor
