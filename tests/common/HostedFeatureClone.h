#pragma once

#include "common/TestRepository.h"

#include <QString>

namespace velmor::test {

// A hosted repository whose main branch holds a.txt ("a") and b.txt ("b") and whose
// feature branch changes a.txt to "a 1" in one commit, and a clone of it that says its
// origin is https://fake.test/org/repo.git, checked out at main's commit: what a
// pull request of one iteration from feature into main needs.
struct HostedFeatureClone
{
    HostedFeatureClone();

    TestRepository Server;
    QString Base;  // main's commit, where the clone stands
    QString Head;  // the feature branch's commit
    QString Clone; // the clone's working tree
};

} // namespace velmor::test
