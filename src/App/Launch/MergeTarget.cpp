/*
 * Supplies the shared target without paths, and a text form that adds the derived IsMergetool to
 * the four paths.
 */
#include "App/Launch/MergeTarget.h"

#include "Foundation/RecordText.h"

namespace velmor {

const MergeTarget& MergeTarget::AllConflicts()
{
    // MergedPath stays absent here, so IsMergetool() is false.
    static const MergeTarget target;
    return target;
}

QString MergeTarget::ToString() const
{
    return RecordText(QStringLiteral("MergeTarget"))
        .Add("BasePath", BasePath)
        .Add("LocalPath", LocalPath)
        .Add("RemotePath", RemotePath)
        .Add("MergedPath", MergedPath)
        .Add("IsMergetool", IsMergetool())
        .Text();
}

} // namespace velmor
