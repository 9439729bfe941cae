#pragma once

#include <QObject>

namespace velmor {
namespace AccessTokenSchemeMeta {
Q_NAMESPACE

// How an access token goes into the Authorization header.
enum class AccessTokenScheme {
    Bearer = 0,
    Basic = 1, // an empty user name and the token as the password
};
Q_ENUM_NS(AccessTokenScheme)

} // namespace AccessTokenSchemeMeta
using AccessTokenSchemeMeta::AccessTokenScheme;
} // namespace velmor
