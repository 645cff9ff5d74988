// The workspace's side of the partner and after-game stores: the hooks it gives the partner
// store, the loader and writer of the feedback store, and the services through which its event
// handling reaches both.
#pragma once

#include "api/models/partner_records.h"
#include "state/partners/partners.h"
#include "state/store/workspace_services.h"

#include <QCoroTask>

#include <QDateTime>

#include <functional>
#include <memory>

namespace tarvolin {

class GameFeedback;
class Workspace;

PartnerHooks partnerHooks(Workspace &root);
// `now` gives the time games are open by; none: the system's.
std::unique_ptr<GameFeedback> makeFeedback(Workspace &root, std::function<QDateTime()> now = {});

// The services over the workspace's own stores; each is made on first use.
std::unique_ptr<PartnerService> ownPartnerService(Workspace &root);
std::unique_ptr<FeedbackService> ownFeedbackService(Workspace &root);

// Sends a play invite to the suggested player and opens its conversation; false when the
// suggestion was no longer the current one or the invite failed.
[[nodiscard]] QCoro::Task<bool> invitePlayer(Workspace &root, Suggestion suggestion, QString gameId,
                                             QString text);

} // namespace tarvolin
