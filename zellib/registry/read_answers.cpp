/*
 * Keeps answers of batched procedure calls keyed by component and id: plan queues a call, run
 * sends the caller's calls followed by the queued ones in one pipelined round trip and stores the
 * queued answers, keep stores an answer got otherwise, and open replays a stored answer into the
 * component.
 */
#include "read_answers.h"

#include <algorithm>

namespace ZelLib {

void ReadAnswers::plan(zel::db::StoredProc& proc, const QString& idParameter, int32_t id)
{
    const Key key{&proc, id};
    if (answers_.contains(key) ||
        std::any_of(planned_.begin(), planned_.end(), [&](const auto& call) { return call.first == key; }))
        return;
    // The id is set on the component before pendingCall captures it, so the planned call carries
    // that id.
    proc.setValue(idParameter, id);
    planned_.emplace_back(key, proc.pendingCall());
}

std::vector<zel::db::CallOutcome> ReadAnswers::run(zel::db::Connection& connection,
                                                   std::vector<zel::db::PipelinedCall> first, int timeoutSeconds)
{
    const size_t given = first.size();
    std::vector<std::pair<Key, zel::db::PipelinedCall>> planned = std::move(planned_);
    planned_.clear();
    if (given == 0 && planned.empty())
        return {};
    for (const auto& call : planned)
        first.push_back(call.second);
    std::vector<zel::db::CallOutcome> answers = connection.runPipelined(first, timeoutSeconds);
    for (size_t i = 0; i < planned.size(); ++i) {
        zel::db::CallOutcome& answer = answers[given + i];
        const auto* error = std::get_if<zel::db::DbError>(&answer);
        // A call the server never ran is not kept, so open finds nothing and the call is made on
        // its own later; other errors are kept and rethrown by open.
        if (!error || error->kind() != zel::db::DbErrorKind::NotRun)
            answers_.insert(planned[i].first, std::move(answer));
    }
    answers.resize(given);
    return answers;
}

void ReadAnswers::keep(const zel::db::StoredProc& proc, int32_t id, const zel::db::CallOutcome& answer)
{
    answers_.insert({&proc, id}, answer);
}

bool ReadAnswers::open(zel::db::StoredProc& proc, int32_t id) const
{
    const auto it = answers_.constFind({&proc, id});
    if (it == answers_.cend())
        return false;
    proc.openWith(*it);
    return true;
}

}  // namespace ZelLib
