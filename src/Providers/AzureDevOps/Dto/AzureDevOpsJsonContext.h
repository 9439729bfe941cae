#pragma once

#include "Foundation/Json.h"
#include "Providers/AzureDevOps/Dto/AdoAccount.h"
#include "Providers/AzureDevOps/Dto/AdoAutoCompleteRequest.h"
#include "Providers/AzureDevOps/Dto/AdoComment.h"
#include "Providers/AzureDevOps/Dto/AdoCommentRequest.h"
#include "Providers/AzureDevOps/Dto/AdoCommentUpdateRequest.h"
#include "Providers/AzureDevOps/Dto/AdoCommitRef.h"
#include "Providers/AzureDevOps/Dto/AdoConnectionData.h"
#include "Providers/AzureDevOps/Dto/AdoConnectionIdentity.h"
#include "Providers/AzureDevOps/Dto/AdoIdentity.h"
#include "Providers/AzureDevOps/Dto/AdoIdentityRef.h"
#include "Providers/AzureDevOps/Dto/AdoIteration.h"
#include "Providers/AzureDevOps/Dto/AdoIterationContext.h"
#include "Providers/AzureDevOps/Dto/AdoList.h"
#include "Providers/AzureDevOps/Dto/AdoPolicyConfiguration.h"
#include "Providers/AzureDevOps/Dto/AdoPolicyEvaluation.h"
#include "Providers/AzureDevOps/Dto/AdoPolicySettings.h"
#include "Providers/AzureDevOps/Dto/AdoPolicyType.h"
#include "Providers/AzureDevOps/Dto/AdoPosition.h"
#include "Providers/AzureDevOps/Dto/AdoProfile.h"
#include "Providers/AzureDevOps/Dto/AdoProject.h"
#include "Providers/AzureDevOps/Dto/AdoPullRequest.h"
#include "Providers/AzureDevOps/Dto/AdoPullRequestThreadContext.h"
#include "Providers/AzureDevOps/Dto/AdoRepository.h"
#include "Providers/AzureDevOps/Dto/AdoReviewer.h"
#include "Providers/AzureDevOps/Dto/AdoThread.h"
#include "Providers/AzureDevOps/Dto/AdoThreadContext.h"
#include "Providers/AzureDevOps/Dto/AdoThreadRequest.h"
#include "Providers/AzureDevOps/Dto/AdoThreadStatusRequest.h"
#include "Providers/AzureDevOps/Dto/AdoVoteRequest.h"

#include <QByteArray>

#include <vector>

namespace velmor {

// The JSON of every Azure DevOps wire record. Keys are the member names in camelCase
// ("pullRequestId"), matched ignoring case when read (of keys that differ only in case the
// last counts); members a record does not declare are skipped at any depth. A missing
// member takes its type's default (a null text, none, 0, false, the earliest point in
// time); a JSON null reads as absent for a text, a record or a list, and fails where a
// number, a boolean or a date belongs, as a number sent as a string does. Bodies are
// written compactly, members in declaration order, absent texts, records and lists left
// out, numbers, booleans and dates always written.
class AzureDevOpsJsonContext
{
public:
    // Objects and arrays nest at most this deep in an answer.
    static constexpr int MaxDepth = 64;

    // Parses an answer's UTF-8 text; fails with JsonException when it is not one JSON
    // value or nests deeper than `MaxDepth`.
    static Json Parse(const QByteArray& utf8);

    // The binding of T (see JsonBinding): the records above, their lists, and the list
    // envelopes of accounts, iterations, policy evaluations, pull requests, reviewers and
    // threads.
    template <typename T>
    static T Read(const Json& json);

    static Json Write(const AdoIdentity& value);
    static Json Write(const AdoIdentityRef& value);
    static Json Write(const AdoProject& value);
    static Json Write(const AdoRepository& value);
    static Json Write(const AdoReviewer& value);
    static Json Write(const AdoPullRequest& value);
    static Json Write(const AdoPosition& value);
    static Json Write(const AdoThreadContext& value);
    static Json Write(const AdoComment& value);
    static Json Write(const AdoThread& value);
    static Json Write(const AdoCommitRef& value);
    static Json Write(const AdoIteration& value);
    static Json Write(const AdoIterationContext& value);
    static Json Write(const AdoCommentRequest& value);
    static Json Write(const AdoCommentUpdateRequest& value);
    static Json Write(const AdoThreadStatusRequest& value);
    static Json Write(const AdoPullRequestThreadContext& value);
    static Json Write(const AdoThreadRequest& value);
    static Json Write(const AdoVoteRequest& value);
    static Json Write(const AdoAutoCompleteRequest& value);
    static Json Write(const AdoPolicySettings& value);
    static Json Write(const AdoPolicyType& value);
    static Json Write(const AdoPolicyConfiguration& value);
    static Json Write(const AdoPolicyEvaluation& value);
    static Json Write(const AdoConnectionIdentity& value);
    static Json Write(const AdoConnectionData& value);
    static Json Write(const AdoProfile& value);
    static Json Write(const AdoAccount& value);

    template <typename T>
    static Json Write(const std::vector<T>& values)
    {
        Json array = Json::array();
        for (const T& value : values)
            array.push_back(Write(value));
        return array;
    }

    template <typename T>
    static Json Write(const AdoList<T>& list)
    {
        Json object = Json::object();
        if (list.Value)
            object["value"] = Write(*list.Value);
        return object;
    }

    // `Write` as a function pointer, for content factories and the probe.
    template <typename T>
    static Json WriteAs(const T& value)
    {
        return Write(value);
    }
};

template <> AdoIdentity AzureDevOpsJsonContext::Read<AdoIdentity>(const Json& json);
template <> AdoIdentityRef AzureDevOpsJsonContext::Read<AdoIdentityRef>(const Json& json);
template <> AdoProject AzureDevOpsJsonContext::Read<AdoProject>(const Json& json);
template <> AdoRepository AzureDevOpsJsonContext::Read<AdoRepository>(const Json& json);
template <> AdoReviewer AzureDevOpsJsonContext::Read<AdoReviewer>(const Json& json);
template <> AdoPullRequest AzureDevOpsJsonContext::Read<AdoPullRequest>(const Json& json);
template <> AdoPosition AzureDevOpsJsonContext::Read<AdoPosition>(const Json& json);
template <> AdoThreadContext AzureDevOpsJsonContext::Read<AdoThreadContext>(const Json& json);
template <> AdoComment AzureDevOpsJsonContext::Read<AdoComment>(const Json& json);
template <> AdoThread AzureDevOpsJsonContext::Read<AdoThread>(const Json& json);
template <> AdoCommitRef AzureDevOpsJsonContext::Read<AdoCommitRef>(const Json& json);
template <> AdoIteration AzureDevOpsJsonContext::Read<AdoIteration>(const Json& json);
template <> AdoIterationContext AzureDevOpsJsonContext::Read<AdoIterationContext>(const Json& json);
template <> AdoPolicySettings AzureDevOpsJsonContext::Read<AdoPolicySettings>(const Json& json);
template <> AdoPolicyType AzureDevOpsJsonContext::Read<AdoPolicyType>(const Json& json);
template <> AdoPolicyConfiguration AzureDevOpsJsonContext::Read<AdoPolicyConfiguration>(const Json& json);
template <> AdoPolicyEvaluation AzureDevOpsJsonContext::Read<AdoPolicyEvaluation>(const Json& json);
template <> AdoConnectionIdentity AzureDevOpsJsonContext::Read<AdoConnectionIdentity>(const Json& json);
template <> AdoConnectionData AzureDevOpsJsonContext::Read<AdoConnectionData>(const Json& json);
template <> AdoProfile AzureDevOpsJsonContext::Read<AdoProfile>(const Json& json);
template <> AdoAccount AzureDevOpsJsonContext::Read<AdoAccount>(const Json& json);
template <> std::vector<AdoAccount> AzureDevOpsJsonContext::Read<std::vector<AdoAccount>>(const Json& json);
template <> std::vector<AdoPolicyEvaluation> AzureDevOpsJsonContext::Read<std::vector<AdoPolicyEvaluation>>(const Json& json);
template <> std::vector<AdoComment> AzureDevOpsJsonContext::Read<std::vector<AdoComment>>(const Json& json);
template <> std::vector<AdoIteration> AzureDevOpsJsonContext::Read<std::vector<AdoIteration>>(const Json& json);
template <> std::vector<AdoPullRequest> AzureDevOpsJsonContext::Read<std::vector<AdoPullRequest>>(const Json& json);
template <> std::vector<AdoReviewer> AzureDevOpsJsonContext::Read<std::vector<AdoReviewer>>(const Json& json);
template <> std::vector<AdoThread> AzureDevOpsJsonContext::Read<std::vector<AdoThread>>(const Json& json);
template <> AdoList<AdoAccount> AzureDevOpsJsonContext::Read<AdoList<AdoAccount>>(const Json& json);
template <> AdoList<AdoPolicyEvaluation> AzureDevOpsJsonContext::Read<AdoList<AdoPolicyEvaluation>>(const Json& json);
template <> AdoList<AdoIteration> AzureDevOpsJsonContext::Read<AdoList<AdoIteration>>(const Json& json);
template <> AdoList<AdoPullRequest> AzureDevOpsJsonContext::Read<AdoList<AdoPullRequest>>(const Json& json);
template <> AdoList<AdoReviewer> AzureDevOpsJsonContext::Read<AdoList<AdoReviewer>>(const Json& json);
template <> AdoList<AdoThread> AzureDevOpsJsonContext::Read<AdoList<AdoThread>>(const Json& json);

} // namespace velmor
