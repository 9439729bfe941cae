/*
 * Holds one refusal reply, built on first use and shared by reference.
 */
#include "App/Agents/SuggestionDeliveryReply.h"

namespace velmor {

const SuggestionDeliveryReply& SuggestionDeliveryReply::NotShown()
{
    static const SuggestionDeliveryReply reply{false, {}};
    return reply;
}

} // namespace velmor
