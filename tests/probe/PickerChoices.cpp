/*
 * Prints what the user picks in a document's pickers by connecting to their signals. A window's
 * document list leads to its documents, and each document to its pickers; row insertions, model
 * resets and property changes repeat the walk. A mark left on each object makes these repeats
 * harmless.
 */
#include "PickerChoices.h"

#include "ProbeArgs.h"

#include "App/Ui/ObjectListModel.h"
#include "App/ViewModels/CommitPickerViewModel.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "App/ViewModels/PullRequestPickerViewModel.h"

namespace velmor::probe {
namespace {

// Marks an object whose choices already print, so that none prints twice.
constexpr const char* PrintsChoices = "velmorProbePrintsChoices";

// Tests and marks in one step, so call it only when connecting follows. Null gives false, which
// covers a picker not made yet.
bool FirstTime(QObject* object)
{
    if (!object || object->property(PrintsChoices).toBool())
        return false;
    object->setProperty(PrintsChoices, true);
    return true;
}

// May run any number of times: a picker already followed is skipped, a replacement is a new object
// without the mark and gets connected.
void PrintChoicesOfPickers(DocumentViewModel* document)
{
    if (CommitPickerViewModel* picker = document->CommitPicker(); FirstTime(picker)) {
        QObject::connect(picker, &CommitPickerViewModel::SourceChosen,
                         [](const ChangeSource& source) { PrintLine(QStringLiteral("SourceChosen ") + source.ToString()); });
    }
    if (PullRequestPickerViewModel* picker = document->PullRequestPicker(); FirstTime(picker)) {
        QObject::connect(picker, &PullRequestPickerViewModel::Chosen,
                         [](const PullRequestTarget& target) { PrintLine(QStringLiteral("Chosen ") + target.ToString()); });
    }
}

} // namespace

void PrintPickerChoices(DocumentViewModel* document)
{
    if (!FirstTime(document))
        return;
    PrintChoicesOfPickers(document);
    QObject::connect(document, &ObservableObject::PropertyChanged, document, [document](const QString& name) {
        // An empty name is taken as "anything may have changed".
        if (name.isEmpty() || name == QLatin1String("CommitPicker") || name == QLatin1String("PullRequestPicker"))
            PrintChoicesOfPickers(document);
    });
}

void PrintPickerChoices(MainWindowViewModel& window)
{
    ObjectListModel* documents = window.Documents();
    // Walks all rows rather than just the inserted ones; FirstTime drops the documents already
    // followed.
    const auto followAll = [documents] {
        for (QObject* row : documents->Rows()) {
            if (auto* document = qobject_cast<DocumentViewModel*>(row))
                PrintPickerChoices(document);
        }
    };
    followAll();
    QObject::connect(documents, &QAbstractItemModel::rowsInserted, documents, followAll);
    QObject::connect(documents, &QAbstractItemModel::modelReset, documents, followAll);
}

} // namespace velmor::probe
