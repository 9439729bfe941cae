#pragma once

#include "Http/HttpClientOptions.h"

#include <QString>

namespace velmor {

// One named client registered in the service container, handed to the HttpClientFactory
// when the container makes it.
struct HttpClientRegistration
{
    QString Name;
    HttpClientOptions Options;
};

} // namespace velmor
