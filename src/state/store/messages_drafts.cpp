// The composer's drafts of each channel, kept in the account's part of the preferences.
#include "state/store/messages.h"

#include "api/errors.h"
#include "state/preferences/preferences.h"
#include "state/store/account.h"
#include "state/store/place.h"
#include "state/store/workspace.h"

namespace tarvolin {

namespace {

// The drafts that are stored: the most recently changed.
constexpr qsizetype kStoredDrafts = 50;

} // namespace

void Messages::keepDraft(const QString &channelId, Draft draft)
{
    const bool had = m_drafts.remove(channelId);
    const bool empty = draft.empty();
    if (!empty)
        m_drafts.insert(channelId, std::move(draft));   // at the end: the newest change
    if (!had && empty)
        return;
    if (m_root.isDisposed()) {
        // A composer that closes after the store keeps its last change too.
        storeDrafts();
        return;
    }
    m_draftTimer.start(m_root.timing().drafts);
}

bool Messages::hasDraft(const QString &channelId) const
{
    if (m_root.place().channelId() == channelId)
        return false;
    return m_drafts.contains(channelId) && m_root.channelById(channelId);
}

void Messages::storeDrafts()
{
    m_draftTimer.stop();
    QList<std::pair<QString, QByteArray>> stored;
    stored.reserve(std::min(m_drafts.size(), kStoredDrafts));
    for (auto entry = m_drafts.end(); entry != m_drafts.begin() && stored.size() < kStoredDrafts;) {
        --entry;
        stored.append({entry->first, entry->second.toJson()});
    }
    m_root.preferences().setDrafts(m_root.account().me().id, stored);
}

void Messages::loadDrafts()
{
    // Stored newest first, held oldest first.
    const auto stored = m_root.preferences().drafts(m_root.account().me().id);
    for (auto entry = stored.rbegin(); entry != stored.rend(); ++entry) {
        try {
            Draft draft = Draft::fromJson(entry->second);
            if (!draft.empty())
                m_drafts.insert(entry->first, std::move(draft));
        } catch (const FormatError &) {
            // Written by nothing of ours; left out.
        }
    }
}

} // namespace tarvolin
