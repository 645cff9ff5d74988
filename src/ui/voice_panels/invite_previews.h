// The previews of invite codes met in chat, one lookup per code for the whole process. Only the
// server's definite refusal is kept as a dead invite; a lookup that failed for a passing reason
// (no connection, a time-out, a server error) is forgotten, so that the next ask tries again.
#pragma once

#include "api/models/invite_preview.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>

#include <exception>
#include <optional>

namespace tarvolin {

class Workspace;

class InvitePreviews : public QObject
{
    Q_OBJECT

public:
    enum class State { Loading, Live, Dead };
    struct Result
    {
        State state = State::Loading;
        std::optional<InvitePreview> preview;   // set when live
    };

    // How long a look waits before asking again after a failure for a passing reason.
    static constexpr std::chrono::milliseconds kRetryAfter{10000};

    static InvitePreviews &shared();

    // The code's result so far; starts the lookup, on the store's own tasks, when nothing is
    // kept for it. `code` is taken as found in the text, case and all.
    Result ask(Workspace &workspace, const QString &code);

    // A refusal that no retry changes: the server's answer that the code is no invite (a 4xx
    // other than a time-out or too many requests) or an answer it cannot read.
    static bool isDefinite(std::exception_ptr failure);

Q_SIGNALS:
    // The code's lookup ended with a preview or for good.
    void settled(const QString &code);
    // The code's lookup failed for a passing reason; nothing is kept of it.
    void failedForNow(const QString &code);

private:
    InvitePreviews() = default;
    void look(Workspace &workspace, QString code);

    QHash<QString, Result> m_results;
};

} // namespace tarvolin
