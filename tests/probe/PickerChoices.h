#pragma once

namespace velmor {
class DocumentViewModel;
class MainWindowViewModel;
}

namespace velmor::probe {

// Prints each choice a document's pickers raise: "SourceChosen TEXT" for the commit picker's
// source, "Chosen TEXT" for the pull-request picker's target. Pickers that the document's
// opening makes later are followed too.
void PrintPickerChoices(DocumentViewModel* document);
// The same for every tab the window has or opens.
void PrintPickerChoices(MainWindowViewModel& window);

} // namespace velmor::probe
