/*
 * Compares the recorded version with the running one first, so the list is loaded only when notes
 * may be due, and leaves the version unrecorded when it hands notes back.
 */
#include "state/updates/notes_to_show.h"

#include "state/state_logging.h"
#include "state/updates/updater.h"


#include <exception>

namespace tarvolin {

QCoro::Task<std::optional<VersionNotes>> notesToShow(QUrl site, std::function<void(const QString &)> markSeen,
                                                     std::optional<QString> seen, Changes *changes)
{
    const QString current = kAppVersion;
    if (seen == current)
        co_return std::nullopt;
    // An empty `seen` gets past this test and goes on to the load, while an absent one is recorded
    // at once.
    if (!seen || (!seen->isEmpty() && !isNewer(current, *seen))) {
        markSeen(current);
        co_return std::nullopt;
    }
    try {
        Changes &source = changes ? *changes : Changes::shared();
        const QList<VersionNotes> list = co_await source.load(std::move(site));
        for (const VersionNotes &entry : list) {
            if (entry.version != current)
                continue;
            for (const auto &language : entry.languages) {
                if (!language.second.forPlatform().isEmpty())
                    co_return entry;
            }
            break;
        }
    } catch (const std::exception &error) {
        qCDebug(lcUpdate).noquote() << "update: release notes failed:" << error.what();
        co_return std::nullopt;
    }
    // Reached when the list lacks the running version or has nothing for this platform; recording
    // it keeps the next start from loading again.
    markSeen(current);
    co_return std::nullopt;
}

} // namespace tarvolin
