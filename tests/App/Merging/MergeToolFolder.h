#pragma once

#include "App/Launch/MergeTarget.h"
#include "App/Merging/MergeViewModel.h"
#include "common/Await.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace velmor::test {

// The files git's merge tool hands over, in a temporary folder: BASE, LOCAL, REMOTE and
// MERGED (which git fills with its conflict markers).
class MergeToolFolder
{
public:
    QString PathOf(const QString& name) const { return m_folder.filePath(name); }

    void Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(PathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray Read(const QString& name) const
    {
        QFile file(PathOf(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    // Writes the sides (no BASE file for none) and a MERGED with markers, and names them.
    MergeTarget Target(const std::optional<QByteArray>& base, const QByteArray& local, const QByteArray& remote)
    {
        if (base)
            Write(QStringLiteral("BASE"), *base);
        Write(QStringLiteral("LOCAL"), local);
        Write(QStringLiteral("REMOTE"), remote);
        Write(QStringLiteral("a.txt"), MergedMarkers);
        return MergeTarget{PathOf(QStringLiteral("BASE")), PathOf(QStringLiteral("LOCAL")), PathOf(QStringLiteral("REMOTE")),
                           PathOf(QStringLiteral("a.txt"))};
    }

    // A loaded merge-tool view model without a repository.
    std::unique_ptr<MergeViewModel> Load(const std::optional<QByteArray>& base, const QByteArray& local, const QByteArray& remote)
    {
        auto model = std::make_unique<MergeViewModel>(Target(base, local, remote), nullptr);
        Await(model->LoadAsync({}));
        return model;
    }

    static constexpr const char* MergedMarkers = "<<<<<<< LOCAL\nx\n=======\ny\n>>>>>>> REMOTE\n";

private:
    QTemporaryDir m_folder;
};

// The names of the PropertyChanged notifications that `action` raises, in order.
template <typename F>
QStringList Notifications(ObservableObject* model, F&& action)
{
    QStringList names;
    QSignalSpy spy(model, &ObservableObject::PropertyChanged);
    action();
    for (const QList<QVariant>& arguments : spy)
        names.append(arguments.value(0).toString());
    return names;
}

} // namespace velmor::test
