#pragma once

#include "Git/LineStats.h"

#include <QByteArray>
#include <QString>

#include <map>

namespace velmor {

// Reads git's "--numstat -z" output: per path (the new path of a rename or copy) the
// lines added and deleted, both absent for a binary file.
class NumstatParser
{
public:
    static std::map<QString, LineStats> Parse(const QByteArray& output);
};

} // namespace velmor
