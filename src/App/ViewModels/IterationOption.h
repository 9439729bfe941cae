#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

namespace velmor {

// One choice of a pull request's iteration and base lists: an iteration, or the merge base
// (no number). Its text form is its label.
struct IterationOption
{
    Q_GADGET
    Q_PROPERTY(QString Label MEMBER Label)
    Q_PROPERTY(QVariant Number READ NumberValue)

public:
    QString Label;
    std::optional<int> Number;

    // The one option that compares an iteration with the merge base.
    static const IterationOption& MergeBase();

    bool operator==(const IterationOption&) const = default;

    Q_INVOKABLE QString ToString() const { return Label; }

private:
    QVariant NumberValue() const { return Number ? QVariant(*Number) : QVariant(); }
};

// One marker of the iteration strip.
struct IterationPip
{
    Q_GADGET
    Q_PROPERTY(int Number MEMBER Number)
    Q_PROPERTY(bool IsInRange MEMBER IsInRange)
    Q_PROPERTY(bool IsReviewed MEMBER IsReviewed)
    Q_PROPERTY(QString Tooltip READ Tooltip)

public:
    int Number = 0;
    bool IsInRange = false;
    bool IsReviewed = false;

    // "Iteration 3", with " · your vote" on the iteration of the user's last vote.
    QString Tooltip() const;

    bool operator==(const IterationPip&) const = default;

    Q_INVOKABLE QString ToString() const;
};

} // namespace velmor

Q_DECLARE_METATYPE(velmor::IterationOption)
Q_DECLARE_METATYPE(velmor::IterationPip)
