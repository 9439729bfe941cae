#pragma once

#include "common/TestRepository.h"

#include <QString>
#include <QStringList>

namespace velmor::test {

// A hosted repository whose main branch holds a.txt ("a") and b.txt ("b") and whose
// feature branch changes a.txt to "a 1" in one commit (then "a 2" … in one more commit
// each, when more iterations are asked for), and a clone of it that says its origin is
// https://fake.test/org/repo.git, checked out at main's commit: what a pull request of
// that many iterations from feature into main needs.
struct HostedFeatureClone
{
    explicit HostedFeatureClone(int iterations = 1);

    TestRepository Server;
    QString Base;      // main's commit, where the clone stands
    QString Head;      // the feature branch's last commit
    QStringList Heads; // the feature branch's commits, oldest first
    QString Clone;     // the clone's working tree
};

} // namespace velmor::test
