#pragma once

#include "Foundation/VelmorException.h"

#include <QString>

namespace velmor {

// The user's home folder: HOME when it is set and not empty, else the folder the password
// database gives for the user who runs the program. Qt's answer without HOME is "/",
// which would put the user's data, or an agent's skill, at the top of the file system.
class HomeFolder
{
public:
    // Fails with HomeFolderUnknownException when neither names a folder.
    static QString Path();
    // The user's account name from the password database, or an empty text when it has
    // none; the environment is not read.
    static QString AccountName();
};

// Neither HOME nor the password database names the user's home folder.
class HomeFolderUnknownException : public VelmorException
{
public:
    HomeFolderUnknownException();
};

} // namespace velmor
